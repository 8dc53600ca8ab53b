/*
 * Splits paragraphs of a read text into words and into screen lines of a given width, and converts
 * between a byte of the text and the column it is drawn at. Wrapping measures each run of
 * non-space characters, lets a line builder place it as a piece with its own column, and the two
 * conversions later walk those pieces. Positions are byte offsets into the whole text, not into
 * the paragraph. The layout class makes both results on first request and keeps them by paragraph
 * number, so one layout object must serve one text.
 */
#include "screen/textlayout.hpp"

#include <algorithm>

#include "core/textwords.hpp"
#include "format/utf8.hpp"

namespace orvello {

namespace {

constexpr std::uint16_t tab_stop = 4;
// Paragraphs kept wrapped and split: several screens' worth.
constexpr std::size_t kept_paragraphs = 2048;

// Columns from here to the next tab stop: column 5 gives 3, and a column already on a stop gives a
// full 4, so a tab is never empty.
std::uint16_t tab_gap(std::uint32_t column) { return static_cast<std::uint16_t>(tab_stop - column % tab_stop); }

// `length` is set for non-spaces too, because the wrapping loop steps over a token's characters
// with it. `i` must be at the start of a character within the text.
bool is_space_at(std::string_view text, std::size_t i, std::size_t& length) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
        length = 1;
        return b == ' ' || b == '\t' || b == '\n';
    }
    const Utf8Char c = *decode_at(text, i);
    length = c.length;
    return is_white_space(c.value);
}

// Collects one line at a time; every line starts at the hanging column, and a line reaches `out`
// only through `finish`.
class LineBuilder {
public:
    LineBuilder(std::vector<WrappedLine>& out, std::uint16_t width, std::uint16_t hang)
        : out_(out), width_(std::max<std::uint16_t>(width, 1)), hang_(hang), column_(hang) {}

    std::uint32_t column() const { return column_; }
    bool at_start() const { return current_.pieces.empty(); }
    // Zero once the column is at or past the width, as the unsigned subtraction would otherwise
    // wrap to a huge number.
    std::uint32_t room() const { return column_ >= width_ ? 0 : width_ - column_; }

    void skip(std::uint32_t columns) { column_ += columns; }
    void place(std::size_t start, std::size_t end, std::uint32_t columns) {
        if (current_.pieces.empty()) current_.start = start;
        current_.pieces.push_back({start, end, static_cast<std::uint16_t>(std::min<std::uint32_t>(column_, 0xFFFF))});
        current_.end = end;
        column_ += columns;
    }
    void finish(std::size_t at) {
        // A line without pieces has no bytes of its own, so it takes `at` as both start and end.
        if (current_.pieces.empty()) current_.start = current_.end = at;
        out_.push_back(std::move(current_));
        current_ = WrappedLine{};
        column_ = hang_;
    }

private:
    std::vector<WrappedLine>& out_;
    std::uint32_t width_;
    std::uint32_t hang_;
    std::uint32_t column_;
    WrappedLine current_;
};

std::uint32_t columns_of(std::string_view text) {
    std::uint32_t n = 0;
    for (Utf8Char c : Utf8Chars(text)) n += char_columns(c.value);
    return n;
}

}  // namespace

// The result is never 0: a combining accent such as U+0301 counts as 1 too.
std::uint16_t char_columns(char32_t c) {
    if (c < 0x1100) return 1;
    const bool wide = (c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
                      (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
                      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
                      (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
                      (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

std::vector<TextWord> paragraph_words(std::string_view text, TextParagraph paragraph) {
    std::vector<TextWord> out;
    TextWords words(
        [&](std::string_view word, std::uint64_t offset) {
            // Word offsets count from the start of the paragraph, so its start is added.
            const std::size_t start = paragraph.start + static_cast<std::size_t>(offset);
            out.push_back({start, start + word.size()});
        },
        [](std::uint64_t, std::size_t) {});  // the text is valid UTF-8
    words.feed(text.substr(paragraph.start, paragraph.end - paragraph.start), true);
    return out;
}

std::vector<WrappedLine> wrap_paragraph(std::string_view text, TextParagraph paragraph, std::uint16_t width) {
    std::vector<WrappedLine> out;
    std::size_t i = paragraph.start;
    const std::size_t end = paragraph.end;
    // The indentation: spaces and tabs at the start, at most half the width.
    std::uint32_t indent = 0;
    for (; i < end && (text[i] == ' ' || text[i] == '\t'); ++i) indent += text[i] == '\t' ? tab_gap(indent) : 1;
    // Capping at half the width leaves at least one free column on a fresh line, even at width 1:
    // an indentation of 30 at width 20 hangs at 10.
    LineBuilder line(out, width, static_cast<std::uint16_t>(std::min<std::uint32_t>(indent, width / 2)));
    while (i < end) {
        // The spaces before the next run of non-space characters.
        std::uint32_t gap = 0;
        std::size_t len = 0;
        bool joined = false;  // the spaces hold a line break the paragraph joined
        while (i < end && is_space_at(text, i, len)) {
            joined |= text[i] == '\n';
            gap += text[i] == '\t' ? tab_gap(line.column() + gap) : 1;
            i += len;
        }
        if (joined) gap = 1;  // trailing spaces of the line before are not the writer's spacing
        if (i >= end) break;
        std::size_t token_end = i;
        while (token_end < end && !is_space_at(text, token_end, len)) token_end += len;
        const std::uint32_t columns = columns_of(text.substr(i, token_end - i));
        // At width 10 with two spaces of indentation, "abc" fills columns 2 to 4 and leaves room
        // for 5; a gap of 1 plus "defghij" needs 8, so a new line begins. A line still empty is
        // not finished, which would leave a blank one.
        if (!line.at_start() && gap + columns > line.room()) line.finish(i);
        // Tested again because the line may just have been finished; the gap at a break is then
        // dropped.
        if (!line.at_start()) line.skip(gap);
        if (columns <= line.room()) {
            line.place(i, token_end, columns);
            i = token_end;
            continue;
        }
        // Wider than a line: as many characters as fit on each, at least one.
        while (i < token_end) {
            std::size_t cut = i;
            std::uint32_t used = 0;
            while (cut < token_end) {
                const Utf8Char c = *decode_at(text, cut);
                // The first character is taken whatever its width; otherwise a two-column
                // character in a one-column line would loop forever.
                if (cut > i && used + char_columns(c.value) > line.room()) break;
                used += char_columns(c.value);
                cut += c.length;
            }
            line.place(i, cut, used);
            i = cut;
            // The last part stays open so that the next word can follow it: 10 columns at width 4
            // give 4, 4 and 2, with room for 2 more.
            if (i < token_end) line.finish(i);
        }
    }
    // Closes the open line; for a paragraph of spaces alone it adds the single line without
    // pieces.
    line.finish(paragraph.start);
    return out;
}

// With pieces at bytes 0-3 (column 0) and 4-7 (column 4), byte 3 gives column 3 and byte 4 gives
// column 4.
std::uint16_t column_of(std::string_view text, const WrappedLine& line, std::size_t at) {
    std::uint32_t after = line.pieces.empty() ? 0 : line.pieces.front().column;
    for (const LinePiece& piece : line.pieces) {
        if (at < piece.start) break;  // a space between pieces: just after the one before
        const std::size_t upto = std::min(at, piece.end);
        after = piece.column + columns_of(text.substr(piece.start, upto - piece.start));
        if (at < piece.end) break;
    }
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(after, 0xFFFF));
}

std::optional<std::size_t> byte_at_column(std::string_view text, const WrappedLine& line, std::uint16_t column) {
    for (const LinePiece& piece : line.pieces) {
        std::uint32_t c = piece.column;
        // Pieces run from left to right, so a column before this one lies in a gap or the
        // indentation.
        if (column < c) return std::nullopt;
        for (std::size_t at = piece.start; at < piece.end;) {
            const Utf8Char ch = *decode_at(text, at);
            const std::uint32_t next = c + char_columns(ch.value);
            // Both columns of a wide character give its first byte.
            if (column < next) return at;
            c = next;
            at += ch.length;
        }
    }
    return std::nullopt;
}

const std::vector<TextWord>& TextLayout::words(const ReadText& text, std::size_t paragraph) {
    auto found = words_.find(paragraph);
    if (found != words_.end()) return found->second;
    return words_.emplace(paragraph, paragraph_words(text.text, text.paragraphs[paragraph])).first->second;
}

const std::vector<WrappedLine>& TextLayout::lines(const ReadText& text, std::size_t paragraph, std::uint16_t width) {
    // Wrapped lines hold for one width only, while the words do not depend on it and stay.
    if (width != width_) {
        lines_.clear();
        width_ = width;
    }
    auto found = lines_.find(paragraph);
    if (found != lines_.end()) return found->second;
    return lines_.emplace(paragraph, wrap_paragraph(text.text, text.paragraphs[paragraph], width)).first->second;
}

void TextLayout::forget_some() {
    if (words_.size() > kept_paragraphs) words_.clear();
    if (lines_.size() > kept_paragraphs) lines_.clear();
}

}  // namespace orvello
