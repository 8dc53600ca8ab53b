#include "core/readtext.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <fmt/format.h>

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

std::vector<TextLine> lines_of(std::string_view text) {
    std::vector<TextLine> lines;
    lines.reserve(text.size() / 64);  // about a line per 64 bytes in prose
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        const bool blank = line.empty() || (is_space_byte(line.front()) && std::all_of(line.begin(), line.end(), is_space_byte));
        lines.push_back({at, end, blank ? 0 : scalar_count(line), blank});
        at = end + 1;
    }
    return lines;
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

// Whether the break after lines[i] (both it and the next line are not blank)
// is the wrapping of whoever wrote the text.
bool soft_break(std::string_view text, const std::vector<TextLine>& lines, std::size_t i) {
    const TextLine& line = lines[i];
    const TextLine& next = lines[i + 1];
    const std::string_view next_text = text.substr(next.start, next.end - next.start);
    if (next_text.empty() || is_space_byte(next_text.front()) || starts_list_item(next_text)) return false;
    if (line.chars > longest_wrapped_line) return false;
    std::size_t width = 0;
    const std::size_t from = i > 0 ? i - 1 : 0;
    for (std::size_t k = from; k < std::min(lines.size(), i + 3); ++k)
        if (!lines[k].blank) width = std::max(width, lines[k].chars);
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

}  // namespace

std::vector<TextParagraph> split_paragraphs(std::string_view text) {
    const std::vector<TextLine> lines = lines_of(text);
    std::vector<TextParagraph> out;
    std::size_t i = 0;
    while (i < lines.size()) {
        if (lines[i].blank) {
            // One blank line for a run of them, and none before the first paragraph.
            if (!out.empty() && out.back().start != out.back().end) out.push_back({lines[i].start, lines[i].start});
            ++i;
            continue;
        }
        std::size_t last = i;
        while (last + 1 < lines.size() && !lines[last + 1].blank && soft_break(text, lines, last)) ++last;
        add_paragraph(text, lines[i].start, lines[last].end, out);
        i = last + 1;
    }
    while (!out.empty() && out.back().start == out.back().end) out.pop_back();
    return out;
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
        out.paragraphs = split_paragraphs(out.text);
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
            while (j < in.size() && static_cast<unsigned char>(in[j]) >= 0x20 && static_cast<unsigned char>(in[j]) < 0x7F) ++j;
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
            if (b == '\n' || b == '\t') out.text.push_back(static_cast<char>(b));
            else if (b == '\r') {
                if (i + 1 == in.size() || in[i + 1] != '\n') out.text.push_back('\n');  // CR LF: the LF ends the line
            }
            else if (b == '\f' || b == '\v') out.text.push_back('\n');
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
    out.paragraphs = split_paragraphs(out.text);
    return out;
}

}  // namespace orvello
