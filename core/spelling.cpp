#include "core/spelling.hpp"

#include "format/utf8.hpp"

namespace orvello {

namespace {

// Simple case pairs of the Latin letters Finnish text meets: ASCII, Latin-1
// and Latin Extended-A (š, ž, ...), where upper and lower case lie side by side.
std::optional<char32_t> other_case(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    const auto pair = [&](char32_t first, char32_t last, bool upper_even) -> std::optional<char32_t> {
        if (c < first || c > last) return std::nullopt;
        const bool upper = ((c - first) % 2 == 0) == upper_even;
        return upper ? c + 1 : c - 1;
    };
    if (auto o = pair(0x100, 0x137, true)) return o;
    if (auto o = pair(0x139, 0x148, true)) return o;
    if (auto o = pair(0x14A, 0x177, true)) return o;
    if (auto o = pair(0x179, 0x17E, true)) return o;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> other_case_spelling(std::string_view text) {
    if (text.empty() || !is_valid_utf8(text)) return std::nullopt;
    const Utf8Char first = *decode_at(text, 0);
    const auto flipped = other_case(first.value);
    if (!flipped) return std::nullopt;
    std::string out = encode_utf8(*flipped);
    out += text.substr(first.length);
    return out;
}

}  // namespace orvello
