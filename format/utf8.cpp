/*
 * Checks, decodes, encodes and cuts UTF-8 text, keeping no state between calls. A single routine
 * judges one sequence at a given byte; check_utf8 steps through the text with it, is_valid_utf8
 * keeps only the yes or no, and sequence_length exposes it directly. The decoding, counting and
 * cutting functions take lead and continuation bits at face value instead, so their results are
 * only meaningful for text that has passed the check.
 */
#include "format/utf8.hpp"

#include <fmt/format.h>

namespace orvello {
namespace {

// Length of the valid sequence at `i`, or 0 with `error_len` set to the
// number of bytes that form the invalid part (0 when the input ends early).
std::size_t valid_sequence(Bytes s, std::size_t i, std::size_t& error_len) {
    const std::uint8_t b0 = s[i];
    error_len = 1;
    if (b0 < 0x80) return 1;
    std::size_t need;
    std::uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // C0 and C1 could only start overlong two-byte forms, so they end in the last branch with
    // stray continuation bytes and F5 to FF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 3;
        if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    for (std::size_t k = 1; k < need; ++k) {
        // Tested before the read and after the earlier bytes passed: E2 82 at the end of the input
        // is incomplete, while E2 41 has already failed as invalid at k = 1.
        if (i + k >= s.size()) {
            error_len = 0;
            return 0;
        }
        const std::uint8_t b = s[i + k];
        const std::uint8_t l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
        if (b < l || b > h) {
            // Only the k bytes before the bad one are invalid, as the bad one may start a sequence
            // of its own: E2 82 41 stops at k = 2, so two bytes are reported and 41 is not among
            // them.
            error_len = k;
            return 0;
        }
    }
    return need;
}

}  // namespace

Result<std::string_view> check_utf8(Bytes bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t error_len = 0;
        const std::size_t n = valid_sequence(bytes, i, error_len);
        if (n == 0) {
            if (error_len == 0) return fail(fmt::format("incomplete utf-8 byte sequence from index {}", i));
            return fail(fmt::format("invalid utf-8 sequence of {} bytes from index {}", error_len, i));
        }
        i += n;
    }
    return as_chars(bytes);
}

Result<std::string_view> check_utf8(std::string_view text) { return check_utf8(as_bytes(text)); }

bool is_valid_utf8(std::string_view text) { return check_utf8(text).has_value(); }

std::size_t sequence_length(std::string_view text, std::size_t i, std::size_t& invalid) {
    return valid_sequence(as_bytes(text), i, invalid);
}

std::size_t scalar_count(std::string_view text) {
    std::size_t n = 0;
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::optional<Utf8Char> decode_at(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return std::nullopt;
    const auto b0 = static_cast<unsigned char>(text[offset]);
    std::size_t len = b0 < 0x80 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
    if (offset + len > text.size()) len = text.size() - offset;  // only reachable with invalid text
    // The lead byte gives its payload bits and each later byte adds six: C3 A4 starts as 0x03 and
    // becomes (0x03 << 6) | 0x24 = 0xE4.
    char32_t v = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (std::size_t k = 1; k < len; ++k) v = (v << 6) | (static_cast<unsigned char>(text[offset + k]) & 0x3F);
    return Utf8Char{v, offset, len};
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string encode_utf8(char32_t c) {
    std::string s;
    append_utf8(s, c);
    return s;
}

std::size_t last_char_offset(std::string_view text) {
    std::size_t i = text.size();
    // Steps back over continuation bytes (10xxxxxx) to the nearest lead byte, so at most four
    // bytes are looked at in valid text.
    while (i > 0) {
        --i;
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return i;
    }
    return 0;
}

std::string_view first_chars(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    while (i < text.size() && count > 0) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        --count;
    }
    return text.substr(0, i);
}

}  // namespace orvello
