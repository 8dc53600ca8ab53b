#pragma once
// UTF-8 helpers: validation with a precise error, scalar counting, iteration,
// and the fixed White_Space set used to cut text into words.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "format/bytes.hpp"
#include "format/error.hpp"

namespace orvello {

// The text of `bytes` when it is valid UTF-8; otherwise an error that says
// what was wrong and at which byte index, e.g.
// "invalid utf-8 sequence of 1 bytes from index 3" or
// "incomplete utf-8 byte sequence from index 7".
Result<std::string_view> check_utf8(Bytes bytes);
Result<std::string_view> check_utf8(std::string_view text);
bool is_valid_utf8(std::string_view text);

// The length (1 to 4) of the valid UTF-8 sequence at byte `i` of `text`, or 0
// when there is none: then `invalid` is the number of bytes that form the
// invalid part, or 0 when the text ends inside a sequence that may yet be valid.
std::size_t sequence_length(std::string_view text, std::size_t i, std::size_t& invalid);

// Number of Unicode scalar values in valid UTF-8 text.
std::size_t scalar_count(std::string_view text);

struct Utf8Char {
    char32_t value;
    std::size_t offset;  // byte offset of the character in the text
    std::size_t length;  // its length in bytes, 1 to 4
};

// Decodes the character starting at byte `offset` of valid UTF-8 text;
// nothing at the end of the text.
std::optional<Utf8Char> decode_at(std::string_view text, std::size_t offset);

// Iterates the characters of valid UTF-8 text: for (Utf8Char c : Utf8Chars(text)).
class Utf8Chars {
public:
    explicit Utf8Chars(std::string_view text) : text_(text) {}
    class iterator {
    public:
        iterator(std::string_view text, std::size_t offset) : text_(text), offset_(offset) {}
        Utf8Char operator*() const { return *decode_at(text_, offset_); }
        iterator& operator++() {
            offset_ += (*decode_at(text_, offset_)).length;
            return *this;
        }
        bool operator==(const iterator& other) const { return offset_ == other.offset_; }

    private:
        std::string_view text_;
        std::size_t offset_;
    };
    iterator begin() const { return iterator(text_, 0); }
    iterator end() const { return iterator(text_, text_.size()); }

private:
    std::string_view text_;
};

// The Unicode White_Space property: tab, line feed, vertical tab, form feed,
// carriage return, space, U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028,
// U+2029, U+202F, U+205F, U+3000.
bool is_white_space(char32_t c);

void append_utf8(std::string& out, char32_t c);
std::string encode_utf8(char32_t c);

// Byte offset where the last character of valid UTF-8 text starts (0 for empty text).
std::size_t last_char_offset(std::string_view text);

// The first `count` characters of valid UTF-8 text (all of it when shorter).
std::string_view first_chars(std::string_view text, std::size_t count);

}  // namespace orvello
