/*
 * Turns an embedded document into styled lines and draws the part that the scroll position shows.
 * draw_overlay picks the document from the state, and document_lines finds its headings and passes
 * each source line to wrap_document for the current width. This is done again on every draw, so
 * the lines follow a resize. The scroll in AppState is corrected while drawing, because only then
 * are the line count and the height of the box known.
 */
#include "screen/overlay.hpp"

#include <algorithm>

#include "embedded/legal_texts.hpp"
#include "format/utf8.hpp"
#include "screen/help.hpp"
#include "screen/layout.hpp"
#include "screen/view.hpp"

namespace orvello {

namespace {

std::string_view as_text(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

std::string_view overlay_label(OverlayDoc doc) {
    switch (doc) {
        case OverlayDoc::License: return "License";
        case OverlayDoc::Privacy: return "Privacy";
        case OverlayDoc::Sources: return "Sources";
        case OverlayDoc::Verify: return "Verify";
        case OverlayDoc::Help: return "Help";
    }
    // Reached only by a value that is no enumerator; the switch has no default, so compilers can
    // warn about an unhandled one.
    return "License";
}

std::string_view overlay_title(OverlayDoc doc) {
    switch (doc) {
        case OverlayDoc::License: return "Orvello License Agreement";
        case OverlayDoc::Privacy: return "Privacy Policy";
        case OverlayDoc::Sources: return "Attribution and Data Sources";
        case OverlayDoc::Verify: return "Verifying Your Download";
        case OverlayDoc::Help: return "Help";
    }
    return "Orvello License Agreement";
}

std::string_view overlay_text(OverlayDoc doc) {
    switch (doc) {
        case OverlayDoc::License: return as_text(embedded::license());
        case OverlayDoc::Privacy: return as_text(embedded::privacy());
        case OverlayDoc::Sources: return as_text(embedded::sources());
        case OverlayDoc::Verify: return as_text(embedded::verify());
        case OverlayDoc::Help: return help_text();
    }
    return as_text(embedded::license());
}

// Ordered from longest to shortest, since choose_title takes the first that fits.
std::vector<std::string> overlay_titles(OverlayDoc doc) {
    const std::string title(overlay_title(doc));
    if (doc == OverlayDoc::Help)
        return {" Help  ·  Ctrl+L: legal documents  ·  Esc: close ", " Help  ·  Esc: close ", " Help "};
    return {
        " " + title + "  ·  Tab: next document  ·  Esc: close ",
        " " + title + "  ·  Tab  ·  Esc ",
        " " + std::string(overlay_label(doc)) + " ",
    };
}

namespace {

// A Markdown underline row: "====" or "----" under a heading.
bool is_underline(std::string_view line) {
    // Three marks are the least, so a lone "-" or "--" stays text.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line.size() >= 3 && (line.find_first_not_of('=') == std::string_view::npos ||
                                line.find_first_not_of('-') == std::string_view::npos);
}

}  // namespace

std::vector<DocumentLine> document_lines(std::string_view text, std::uint16_t width) {
    std::vector<DocumentLine> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // On a last line without a newline find gives npos; min turns that into the end of the
        // text, and pos = eol + 1 then ends the loop.
        const std::size_t eol = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        bool heading = false;
        if (pos < text.size()) {
            const std::size_t next_end = std::min(text.find('\n', pos), text.size());
            if (!line.empty() && is_underline(text.substr(pos, next_end - pos))) {
                heading = true;
                pos = next_end + 1;
            }
        }
        // "# Heading" is a heading too, without its marks.
        if (line.starts_with("#")) {
            // "## Terms" becomes "Terms", while "#tag" has no space after its mark and is left as
            // it is.
            const std::size_t start = line.find_first_not_of('#');
            if (start != std::string_view::npos && line[start] == ' ') {
                line.remove_prefix(start + 1);
                heading = true;
            }
        }
        if (line.empty() || line == "\r") out.push_back({});
        for (std::string& wrapped : wrap_document(line, width)) out.push_back({std::move(wrapped), heading});
    }
    return out;
}

void draw_overlay(AppState& state, ui::Frame& frame) {
    const OverlayDoc doc = state.overlay_doc.value_or(OverlayDoc::License);
    const ui::Rect area = frame.area();
    // Kept in a local, since choose_title returns a view into one of these strings.
    const auto titles = overlay_titles(doc);
    const ui::Rect inner = ui::draw_box(frame, area, choose_title(titles, area.width), ui::Style{}, ui::Style{});
    const std::uint16_t width = std::max<std::uint16_t>(inner.width, 1);
    const std::vector<DocumentLine> lines = document_lines(overlay_text(doc), width);
    // The largest scroll that still fills the box: 50 lines in 20 rows give 30, so a stored 45
    // drops to 30.
    const std::size_t fit = lines.size() > inner.height ? lines.size() - inner.height : 0;
    if (state.overlay_scroll > fit) state.overlay_scroll = static_cast<std::uint16_t>(fit);
    for (std::size_t i = state.overlay_scroll; i < lines.size() && i - state.overlay_scroll < inner.height; ++i) {
        const auto row = static_cast<std::uint16_t>(inner.y + (i - state.overlay_scroll));
        ui::draw_text(frame, inner, inner.x, row, lines[i].text,
                      lines[i].heading ? ui::Style{}.with_bold() : ui::Style{});
    }
    ui::draw_footer(frame, area, more_below(lines.size(), state.overlay_scroll, inner.height), ui::Style{});
}

// Fills lines greedily with words, counting characters rather than bytes. At width 9, "- one two
// three" gives "- one two" and then "three" indented by two spaces. An empty text gives no lines,
// but a blank line within a text gives one empty string.
std::vector<std::string> wrap_document(std::string_view text, std::uint16_t width) {
    // Below one column nothing could ever be placed; treat it as one.
    const std::size_t w = std::max<std::uint16_t>(width, 1);
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t eol = text.find('\n', pos);
        std::string_view line = text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
        pos = eol == std::string_view::npos ? text.size() : eol + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        // Leading White_Space is the indent; the rest is cut into words.
        std::size_t indent_bytes = 0, indent_len = 0;
        while (auto ch = decode_at(line, indent_bytes)) {
            if (!is_white_space(ch->value)) break;
            indent_bytes += ch->length;
            ++indent_len;
        }
        const std::string_view rest = line.substr(indent_bytes);
        if (rest.empty()) {
            out.emplace_back();
            continue;
        }
        std::string_view indent = line.substr(0, indent_bytes);
        // An indent is kept only when it leaves at least two columns for text, and the hang below
        // follows the same rule. So w - k is never 0 when a long word is cut further down.
        if (indent_len + 1 >= w) {
            indent = {};
            indent_len = 0;
        }
        // A list item's lines after the first hang under its text, past the marker.
        std::string hang(indent);
        if (rest.starts_with("- ") || rest.starts_with("* ") || rest.starts_with("\u2022 ")) {
            if (indent_len + 3 < w) hang += "  ";
        }
        // k is the length of the current line's prefix and c that of the line so far, so c > k
        // means that it already holds a word.
        std::size_t k = indent_len;
        const std::size_t k_hang = scalar_count(hang);

        std::string current(indent);
        std::size_t c = k;
        std::vector<std::string_view> words;
        {
            // The words are views into the text; a run of white space between two of them comes
            // back as a single space when they are joined.
            std::size_t i = 0, start = 0;
            bool in_word = false;
            while (auto ch = decode_at(rest, i)) {
                if (is_white_space(ch->value)) {
                    if (in_word) words.push_back(rest.substr(start, i - start));
                    in_word = false;
                } else if (!in_word) {
                    start = i;
                    in_word = true;
                }
                i += ch->length;
            }
            if (in_word) words.push_back(rest.substr(start));
        }
        for (std::string_view word : words) {
            std::size_t n = scalar_count(word);
            if (c > k) {
                if (c + 1 + n <= w) {
                    current += ' ';
                    current += word;
                    c += 1 + n;
                    continue;
                }
                out.push_back(std::move(current));
                // A moved-from string has no specified content, so assign sets the next line's
                // prefix afresh.
                current.assign(hang);
                c = k = k_hang;
            }
            if (k + n <= w) {
                current += word;
                c = k + n;
                continue;
            }
            // A word too long for a line is cut to the room after the prefix: at width 5 with a
            // hang of 2, "abcdefgh" goes out as "abc" and "def", and "gh" stays in current so that
            // later words can join it.
            while (k + n > w) {
                const std::string_view piece = first_chars(word, w - k);
                current += piece;
                out.push_back(std::move(current));
                current.assign(hang);
                word.remove_prefix(piece.size());
                n -= w - k;
                k = k_hang;
            }
            current += word;
            c = k + n;
        }
        // rest starts with a character that is not white space, so there was at least one word and
        // this line is not empty.
        out.push_back(std::move(current));
    }
    return out;
}

}  // namespace orvello
