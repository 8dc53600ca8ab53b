#pragma once
// The words and the wrapped lines of a text's paragraphs, made when first
// asked for and kept for the paragraphs looked at lately, so that opening or
// moving in a large text touches only the paragraphs on screen.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "screen/readtext.hpp"

namespace orvello {

// A word as bytes of the whole text.
struct TextWord {
    std::size_t start = 0;
    std::size_t end = 0;
    bool operator==(const TextWord&) const = default;
};

// A run of a line's characters drawn from `column` on.
struct LinePiece {
    std::size_t start = 0;
    std::size_t end = 0;
    std::uint16_t column = 0;
    bool operator==(const LinePiece&) const = default;
};

// One screen line of a paragraph: its bytes (from its first piece to its last)
// and its pieces. A blank paragraph has one line without pieces.
struct WrappedLine {
    std::size_t start = 0;
    std::size_t end = 0;
    std::vector<LinePiece> pieces;
};

// Columns a character takes on the screen: 2 for East Asian wide ones.
std::uint16_t char_columns(char32_t c);

// The words of a paragraph, as the glossary cuts a text into words.
std::vector<TextWord> paragraph_words(std::string_view text, TextParagraph paragraph);

// Greedy wrapping at `width` columns. The paragraph's indentation is kept on
// every line (up to half the width); spaces inside a line are kept, those at
// a break dropped; a word wider than the width is broken between characters.
std::vector<WrappedLine> wrap_paragraph(std::string_view text, TextParagraph paragraph, std::uint16_t width);

// The column where byte `at` of a line is drawn; for a byte not drawn (a
// space between pieces, the line's end) the column after the piece before it.
std::uint16_t column_of(std::string_view text, const WrappedLine& line, std::size_t at);
// The byte of the line drawn at `column`, if a character is drawn there.
std::optional<std::size_t> byte_at_column(std::string_view text, const WrappedLine& line, std::uint16_t column);

class TextLayout {
public:
    // References stay valid until the next `forget_some`.
    const std::vector<TextWord>& words(const ReadText& text, std::size_t paragraph);
    const std::vector<WrappedLine>& lines(const ReadText& text, std::size_t paragraph, std::uint16_t width);
    // Drops the caches when they have grown large; call between operations.
    void forget_some();

private:
    std::unordered_map<std::size_t, std::vector<TextWord>> words_;
    std::unordered_map<std::size_t, std::vector<WrappedLine>> lines_;
    std::uint16_t width_ = 0;
};

}  // namespace orvello
