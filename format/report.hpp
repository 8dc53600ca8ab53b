#pragma once
// The error report written to standard error when an error reaches the top.

#include <string>

#include "format/error.hpp"

namespace orvello {

// "orvello: " and the message (the one style of every message); then a blank line, "Caused by:" and the causes.
std::string format_report(const Error& error);

}  // namespace orvello
