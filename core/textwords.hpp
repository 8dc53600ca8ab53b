#pragma once
// Cutting a running text into words, chunk by chunk, so that a text of any
// size is read in bounded memory. A word is a run of letters, with a hyphen,
// an apostrophe or a colon inside it kept ("linja-auto", "vaa'an", "EU:n").
// Bytes that are not UTF-8 end a word and are reported, never taken as text.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace orvello {

// Words longer than this are not words (a run of base64, a damaged file);
// they are skipped, and reported by their start when the caller asks.
inline constexpr std::size_t max_word_bytes = 256;

class TextWords {
public:
    using WordFn = std::function<void(std::string_view word)>;
    // A word with the byte offset of its first byte in the whole text: a word
    // is always one run of the text's bytes.
    using WordAtFn = std::function<void(std::string_view word, std::uint64_t offset)>;
    // A stretch of invalid UTF-8: its byte offset in the whole text and its length.
    using InvalidFn = std::function<void(std::uint64_t offset, std::size_t length)>;

    // The first characters of a word longer than max_word_bytes, at most that many bytes.
    using OverlongFn = std::function<void(std::string_view start)>;

    TextWords(WordAtFn word, InvalidFn invalid, OverlongFn overlong = {})
        : word_(std::move(word)), invalid_(std::move(invalid)), overlong_word_(std::move(overlong)) {}
    TextWords(WordFn word, InvalidFn invalid, OverlongFn overlong = {})
        : TextWords([word = std::move(word)](std::string_view w, std::uint64_t) { word(w); }, std::move(invalid),
                    std::move(overlong)) {}

    // The next bytes of the text; `last` after the final chunk (which may be empty).
    void feed(std::string_view chunk, bool last);

private:
    void letter(std::string_view bytes, std::uint64_t offset);
    void joiner(std::string_view bytes);
    void end_word();

    WordAtFn word_;
    InvalidFn invalid_;
    OverlongFn overlong_word_;
    std::string buffer_;        // a character cut at the end of the last chunk, then this chunk
    std::uint64_t offset_ = 0;  // of buffer_'s first byte in the text
    std::string current_;       // the word being read
    std::uint64_t start_ = 0;   // its offset in the text
    std::string joiner_;        // a joiner after it, kept once a letter follows
    bool overlong_ = false;     // the word being read is skipped; current_ holds its start
};

// Whether the character is part of a word's letters.
bool is_word_letter(char32_t c);

}  // namespace orvello
