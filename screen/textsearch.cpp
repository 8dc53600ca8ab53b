#include "screen/textsearch.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "format/englishkey.hpp"
#include "format/utf8.hpp"

namespace orvello {

namespace {

// A paragraph in lower case, with the text's byte of each of its bytes.
void fold_paragraph(std::string_view text, TextParagraph paragraph, std::string& folded,
                    std::vector<std::size_t>& origin) {
    folded.clear();
    origin.clear();
    const std::string_view part = text.substr(paragraph.start, paragraph.end - paragraph.start);
    for (std::size_t i = 0; i < part.size();) {
        const auto b = static_cast<unsigned char>(part[i]);
        if (b < 0x80) {  // most of a Finnish text, without a string per character
            folded += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 0x20 : b);
            origin.push_back(paragraph.start + i++);
            continue;
        }
        const Utf8Char c = *decode_at(part, i);
        const std::string lower = fold_case(part.substr(i, c.length));
        folded += lower;
        origin.insert(origin.end(), lower.size(), paragraph.start + i);
        i += c.length;
    }
}

}  // namespace

std::optional<TextHit> find_in_text(ReadText& text, std::string_view pattern, std::size_t paragraph, TextWord from,
                                    int direction) {
    const std::string needle = fold_case(pattern);
    if (needle.empty()) return std::nullopt;
    const std::size_t count = paragraph_count(text);
    if (count == 0) return std::nullopt;
    paragraph = std::min(paragraph, count - 1);
    std::string folded;
    std::vector<std::size_t> origin;
    // Every paragraph once from `from`'s on; the first pass takes what lies
    // beyond the word, the last (its paragraph again, after going round) what
    // lies before it.
    for (std::size_t k = 0; k <= count; ++k) {
        const std::size_t p = direction > 0 ? (paragraph + k) % count : (paragraph + count - k % count) % count;
        fold_paragraph(text.text, text.paragraphs[p], folded, origin);
        std::vector<std::size_t> hits;
        for (std::size_t at = folded.find(needle); at != std::string::npos; at = folded.find(needle, at + 1))
            hits.push_back(origin[at]);
        if (direction < 0) std::reverse(hits.begin(), hits.end());
        const bool first_pass = k == 0, last_pass = k == count;
        for (const std::size_t h : hits) {
            if (first_pass && (direction > 0 ? h < from.end : h >= from.start)) continue;
            if (last_pass && (direction > 0 ? h >= from.end : h < from.start)) continue;
            return TextHit{p, h};
        }
    }
    return std::nullopt;
}

}  // namespace orvello
