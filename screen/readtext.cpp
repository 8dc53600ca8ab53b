#include "screen/readtext.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "format/utf8.hpp"

namespace orvello {

namespace {

constexpr std::string_view replacement = "\uFFFD";
// How much of a file's start decides whether it is text.
constexpr std::size_t sniff_bytes = 1 << 16;
// Lines this long are paragraphs of their own, never a writer's wrapping.
constexpr std::size_t longest_wrapped_line = 100;
// Shorter lines than this around a break are verse, addresses or lists.
constexpr std::size_t narrowest_wrapping = 40;

struct TextLine {
    std::size_t start = 0;
    std::size_t end = 0;    // before the newline
    std::size_t chars = 0;  // scalar values
    bool blank = false;
};

bool is_space_byte(char c) { return c == ' ' || c == '\t'; }

// The line that starts at `start` (< text size).
TextLine line_from(std::string_view text, std::size_t start) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    const bool blank =
        line.empty() || (is_space_byte(line.front()) && std::all_of(line.begin(), line.end(), is_space_byte));
    return {start, end, blank ? 0 : scalar_count(line), blank};
}

std::optional<TextLine> line_after(std::string_view text, const TextLine& line) {
    if (line.end + 1 >= text.size()) return std::nullopt;
    return line_from(text, line.end + 1);
}

std::optional<TextLine> line_before(std::string_view text, const TextLine& line) {
    if (line.start == 0) return std::nullopt;
    const std::size_t newline = line.start - 1;  // the end of the line before
    std::size_t start = 0;
    if (newline > 0)
        if (const std::size_t p = text.rfind('\n', newline - 1); p != std::string_view::npos) start = p + 1;
    return line_from(text, start);
}

// "- item", "* item", "• item", "1. item", "2) item".
bool starts_list_item(std::string_view line) {
    for (std::string_view mark : {"- ", "* ", "\u2022 ", "\u2013 ", "\u2014 "})
        if (line.starts_with(mark)) return true;
    std::size_t digits = 0;
    while (digits < line.size() && digits < 4 && line[digits] >= '0' && line[digits] <= '9') ++digits;
    return digits > 0 && digits + 1 < line.size() && (line[digits] == '.' || line[digits] == ')') &&
           line[digits + 1] == ' ';
}

std::size_t first_word_chars(std::string_view line) {
    std::size_t end = 0;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    return scalar_count(line.substr(0, end));
}

// Whether the break after `line` (the next line is not blank) is the
// wrapping of whoever wrote the text: judged from the line, the one before
// it and the two after it.
bool soft_break(std::string_view text, const TextLine& line, const TextLine& next) {
    const std::string_view next_text = text.substr(next.start, next.end - next.start);
    if (next_text.empty() || is_space_byte(next_text.front()) || starts_list_item(next_text)) return false;
    if (line.chars > longest_wrapped_line) return false;
    std::size_t width = std::max(line.chars, next.chars);
    if (const auto before = line_before(text, line)) width = std::max(width, before->chars);
    if (const auto after = line_after(text, next)) width = std::max(width, after->chars);
    if (width < narrowest_wrapping) return false;
    return line.chars + 1 + first_word_chars(next_text) > width;
}

// Cuts [start, end) into pieces of at most max_paragraph_bytes, at a space
// where there is one.
void add_paragraph(std::string_view text, std::size_t start, std::size_t end, std::vector<TextParagraph>& out) {
    while (end - start > max_paragraph_bytes) {
        std::size_t cut = start + max_paragraph_bytes;
        const std::size_t space = text.substr(start, max_paragraph_bytes).find_last_of(" \n");
        if (space != std::string_view::npos && space > max_paragraph_bytes / 2) {
            cut = start + space;
        } else {
            while (cut > start && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        }
        out.push_back({start, cut});
        start = cut;
        while (start < end && (text[start] == ' ' || text[start] == '\n')) ++start;
    }
    if (start < end) out.push_back({start, end});
}

// Whether the text can be kept as it is: valid UTF-8 with no control
// character but tab and newline. Most texts are; they are then not copied.
bool is_clean(std::string_view in) {
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const std::size_t n = in.size();
    std::size_t i = 0;
    while (i < n) {
        // Eight printable ASCII bytes at a time: no high bit, none below 0x20, no DEL.
        if (i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            constexpr std::uint64_t high = 0x8080808080808080ull, ones = 0x0101010101010101ull;
            const std::uint64_t below_space = (w - 0x20 * ones) & ~w & high;
            const std::uint64_t del = ((w ^ (0x7F * ones)) - ones) & ~(w ^ (0x7F * ones)) & high;
            if (((w & high) | below_space | del) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char b = p[i];
        if ((b >= 0x20 && b < 0x7F) || b == '\n' || b == '\t') {
            ++i;
            continue;
        }
        if (b < 0x80) return false;
        std::size_t invalid = 0;
        const std::size_t len = sequence_length(in, i, invalid);
        if (len == 0 || (b == 0xC2 && p[i + 1] < 0xA0)) return false;  // C1 controls too
        i += len;
    }
    return true;
}

// Finds the next paragraph (or several, when a long one is cut); false at the text's end.
bool find_more(ReadText& r) {
    ParagraphScan& scan = r.scan;
    const std::string_view text = r.text;
    while (!scan.done) {
        if (scan.next >= text.size()) {
            scan.done = true;
            break;
        }
        const TextLine first = line_from(text, scan.next);
        if (first.blank) {
            // One blank line for a run of them, and none before the first paragraph or after the last.
            scan.blank_before = !r.paragraphs.empty();
            scan.next = first.end + 1;
            continue;
        }
        TextLine last = first;
        for (auto next = line_after(text, last); next && !next->blank && soft_break(text, last, *next);
             next = line_after(text, last))
            last = *next;
        if (scan.blank_before) r.paragraphs.push_back({first.start, first.start});
        scan.blank_before = false;
        add_paragraph(text, first.start, last.end, r.paragraphs);
        scan.next = last.end + 1;
        return true;
    }
    return false;
}

}  // namespace

bool has_paragraph(ReadText& text, std::size_t index) {
    while (index >= text.paragraphs.size())
        if (!find_more(text)) return false;
    return true;
}

std::size_t paragraph_count(ReadText& text) {
    while (find_more(text)) {}
    return text.paragraphs.size();
}

std::vector<TextParagraph> split_paragraphs(std::string_view text) {
    ReadText r;
    r.text = std::string(text);
    paragraph_count(r);
    return std::move(r.paragraphs);
}

Result<ReadText> open_text(std::string name, std::string bytes) {
    // Text has no NUL bytes, and little that is neither text nor a line end.
    if (bytes.find('\0') != std::string::npos)
        return fail(fmt::format("{} is not a text file (it holds binary data)", name));
    if (std::string_view(bytes).starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    ReadText out;
    out.name = std::move(name);
    if (is_clean(bytes)) {
        out.text = std::move(bytes);
        return out;
    }
    const std::string_view in = bytes;
    out.text.reserve(in.size());
    std::size_t odd_in_sniff = 0, sniffed = 0;
    bool last_invalid = false;
    std::size_t i = 0;
    while (i < in.size()) {
        const auto b = static_cast<unsigned char>(in[i]);
        if (b >= 0x20 && b < 0x7F) {
            // Plain ASCII runs are copied whole: most of any Finnish text.
            std::size_t j = i + 1;
            while (j < in.size() && static_cast<unsigned char>(in[j]) >= 0x20 &&
                   static_cast<unsigned char>(in[j]) < 0x7F)
                ++j;
            out.text.append(in.substr(i, j - i));
            if (i < sniff_bytes) sniffed += std::min(j, sniff_bytes) - i;
            last_invalid = false;
            i = j;
            continue;
        }
        const bool in_sniff = i < sniff_bytes;
        if (in_sniff) ++sniffed;
        if (b < 0x80) {
            last_invalid = false;
            if (b == '\n' || b == '\t')
                out.text.push_back(static_cast<char>(b));
            else if (b == '\r') {
                if (i + 1 == in.size() || in[i + 1] != '\n') out.text.push_back('\n');  // CR LF: the LF ends the line
            } else if (b == '\f' || b == '\v')
                out.text.push_back('\n');
            else {
                out.text.append(replacement);
                if (in_sniff) ++odd_in_sniff;
            }
            ++i;
            continue;
        }
        std::size_t invalid = 0;
        std::size_t n = sequence_length(in, i, invalid);
        if (n == 0) {
            if (invalid == 0) invalid = in.size() - i;
            out.text.append(replacement);
            if (!last_invalid) ++out.replaced;
            last_invalid = true;
            if (in_sniff) ++odd_in_sniff;
            i += invalid;
            continue;
        }
        last_invalid = false;
        const char32_t c = decode_at(in, i)->value;
        if (c >= 0x80 && c < 0xA0) {  // C1 controls
            out.text.append(replacement);
            if (in_sniff) ++odd_in_sniff;
        } else {
            out.text.append(in.substr(i, n));
        }
        i += n;
    }
    // Latin-1 Finnish has an odd byte in every ten or so; binary data in every other.
    if (sniffed > 0 && odd_in_sniff * 10 > sniffed * 3)
        return fail(fmt::format("{} is not a text file (it holds binary data)", out.name));
    return out;
}

}  // namespace orvello
