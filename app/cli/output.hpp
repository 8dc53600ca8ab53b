#pragma once
// Whether what a command-line run printed reached its reader, and what the
// user is told when it did not.

#include <cstdio>
#include <optional>

#include "app/cli/console.hpp"

namespace orvello::cli {

// The exit status of a run whose output could not be written (a full disk,
// a closed pipe whose signal is ignored).
inline constexpr int output_error_status = 3;

// Flushes `out`; the errno of a write that failed, now or earlier.
std::optional<int> output_failure(std::FILE* out);

// "orvello: cannot write output: CAUSE" on the error stream, except for a
// reader that went away (EPIPE), which ends quietly; output_error_status.
int report_output_failure(const Console& console, int error);

// Flushes the run's output and, when it failed, reports it instead of `status`.
int checked_output(const Console& console, int status);

}  // namespace orvello::cli
