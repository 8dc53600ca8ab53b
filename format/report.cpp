/*
 * Builds the text of an error report: the message, then its causes if there are any. A single
 * cause is indented without a number; several are numbered from 0 in the order the error gives
 * them.
 */
#include "format/report.hpp"

#include <fmt/format.h>

#include <string_view>

namespace orvello {

namespace {

// Writes `text` after `first_prefix`, starting each further line of it at
// the same column.
void append_indented(std::string& out, std::string_view first_prefix, std::string_view text) {
    // As wide as the prefix, so later lines line up under the first.
    const std::string continuation(first_prefix.size(), ' ');
    out += first_prefix;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string_view::npos; start = nl + 1) {
        out.append(text.substr(start, nl + 1 - start));
        out += continuation;
    }
    out.append(text.substr(start));
    out += '\n';
}

}  // namespace

std::string format_report(const Error& error) {
    std::string out = fmt::format("orvello: {}\n", error.message);
    const std::vector<std::string> causes = error.causes();
    if (causes.empty()) return out;
    out += "\nCaused by:\n";
    if (causes.size() == 1) {
        append_indented(out, "    ", causes[0]);
        return out;
    }
    // The prefix is 7 columns wide for indexes of up to five digits, as in "    0: ".
    for (std::size_t i = 0; i < causes.size(); ++i) append_indented(out, fmt::format("{:>5}: ", i), causes[i]);
    return out;
}

}  // namespace orvello
