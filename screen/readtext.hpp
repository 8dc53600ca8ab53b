#pragma once
// A text opened for reading beside the dictionary: held once as valid UTF-8
// and cut into paragraphs when opened. Words and wrapping come later, and
// only for the paragraphs on screen (screen/textlayout).

#include <cstddef>
#include <string>
#include <vector>

#include "format/error.hpp"

namespace orvello {

// A paragraph as bytes of the text; an empty one stands for a blank line.
// Inside a paragraph a newline is a soft break, wrapped like a space.
struct TextParagraph {
    std::size_t start = 0;
    std::size_t end = 0;
    bool operator==(const TextParagraph&) const = default;
};

// Where finding paragraphs goes on: they are found as far as they are asked
// for, so opening a large text does not cut all of it at once.
struct ParagraphScan {
    std::size_t next = 0;       // the byte where the next line starts
    bool blank_before = false;  // a blank line came after the last paragraph
    bool done = false;
};

struct ReadText {
    std::string name;                       // the file's name, or "standard input"
    std::string text;                       // valid UTF-8, line ends as "\n"
    std::size_t replaced = 0;               // stretches of invalid UTF-8 shown as U+FFFD
    std::vector<TextParagraph> paragraphs;  // those found so far
    ParagraphScan scan;
};

// Whether the text has paragraph `index`, finding paragraphs up to it.
bool has_paragraph(ReadText& text, std::size_t index);
// All of them found: the number of paragraphs.
std::size_t paragraph_count(ReadText& text);

// Paragraphs longer than this are cut at a space before it (or in a word
// when there is none), so that no paragraph on screen costs more to split
// and wrap than this many bytes: a text of one 10 MB line stays quick.
inline constexpr std::size_t max_paragraph_bytes = 8192;

// The text of `bytes`: invalid UTF-8 and control characters other than tab
// and newline shown as U+FFFD, CR LF as LF, a leading byte-order mark
// dropped. A file that holds NUL bytes, or mostly non-text, is refused.
Result<ReadText> open_text(std::string name, std::string bytes);

// All the paragraphs of valid text at once. Lines are joined into one paragraph when the
// line break looks like the wrapping of whoever wrote the file: the next
// line starts with a letter or digit (no indentation, no list mark) and its
// first word would not have fitted on the line before at the width of the
// lines around. Blank lines end paragraphs; a run of them is one blank line.
std::vector<TextParagraph> split_paragraphs(std::string_view text);

}  // namespace orvello
