/*
 * Copies text character by character for use in a message, writing control characters and invalid
 * bytes as visible escapes.
 */
#include "app/cli/shown.hpp"

#include <fmt/format.h>

#include "format/utf8.hpp"

namespace orvello::cli {

std::string shown(std::string_view text, std::size_t limit) {
    std::string out;
    std::size_t characters = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // Tested before the next character is taken, so a text of exactly `limit` characters gets
        // no "…". An escape such as \x1f counts as one character.
        if (characters == limit) return out + "…";
        ++characters;
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t invalid = 0;
        const std::size_t n = b < 0x80 ? 1 : sequence_length(text, i, invalid);
        // Zero marks a byte that starts no valid sequence. Only that byte is skipped, so valid
        // text right after it is still read.
        if (n == 0) {
            out += fmt::format("\\x{:02x}", b);
            ++i;
            continue;
        }
        const char32_t c = n == 1 ? b : decode_at(text, i)->value;
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            switch (c) {
                case U'\x1b': out += "\\e"; break;
                case U'\t': out += "\\t"; break;
                case U'\n': out += "\\n"; break;
                case U'\r': out += "\\r"; break;
                default:
                    out += c < 0x80 ? fmt::format("\\x{:02x}", static_cast<unsigned>(c))
                                    : fmt::format("\\u{:04x}", static_cast<unsigned>(c));
            }
        } else {
            out += text.substr(i, n);
        }
        i += n;
    }
    return out;
}

}  // namespace orvello::cli
