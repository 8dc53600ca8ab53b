#include "app/cli/output.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

namespace orvello::cli {

std::optional<int> output_failure(std::FILE* out) {
    errno = 0;
    const bool flushed = std::fflush(out) == 0;
    if (flushed && !std::ferror(out)) return std::nullopt;
    // stdio keeps what it could not write, so a failed write fails again at
    // the flush with its cause; EIO only when none was left to retry.
    return errno != 0 ? errno : EIO;
}

int report_output_failure(const Console& console, int error) {
    if (error != EPIPE) put(console.err, fmt::format("orvello: cannot write output: {}\n", std::strerror(error)));
    std::fflush(console.err);
    return output_error_status;
}

int checked_output(const Console& console, int status) {
    if (const std::optional<int> error = output_failure(console.out)) return report_output_failure(console, *error);
    return status;
}

}  // namespace orvello::cli
