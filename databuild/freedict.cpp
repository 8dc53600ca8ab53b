/*
 * Reads a dictionary in two stages: the index lines give spans of the text, and each distinct span
 * is then parsed as one entry. Bad lines and bad entries are tallied under a reason and skipped,
 * so one of them does not stop the rest. The spans are sorted and freed of duplicates in between,
 * which makes the result follow the text and not the index.
 */
#include "databuild/freedict.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "format/utf8.hpp"

namespace orvello {

// Each digit adds six bits, so the limit of ten digits (60 bits) keeps the value from overflowing.
// "Bk" is 1 * 64 + 36 = 100.
std::optional<std::uint64_t> decode_index_number(std::string_view digits) {
    if (digits.empty() || digits.size() > 10) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        int d;
        if (c >= 'A' && c <= 'Z')
            d = c - 'A';
        else if (c >= 'a' && c <= 'z')
            d = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            d = c - '0' + 52;
        else if (c == '+')
            d = 62;
        else if (c == '/')
            d = 63;
        else
            return std::nullopt;
        value = value * 64 + static_cast<std::uint64_t>(d);
    }
    return value;
}

namespace {

// The views point into `text`, which must outlive them. Empty lines inside are kept, but a final
// line feed adds no empty line: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string sense_number(std::size_t n) { return fmt::format("{}. ", n); }

// The dot and space are part of the match, so sense 1 is not found in "10. ".
bool starts_with_number(std::string_view line, std::size_t n) { return line.starts_with(sense_number(n)); }

}  // namespace

Result<DictEntry> parse_entry(std::string_view text) {
    if (text.empty() || text.back() != '\n') return fail("entry does not end with a line feed");
    if (!is_valid_utf8(text)) return fail("entry is not valid UTF-8");
    auto lines = split_lines(text.substr(0, text.size() - 1));
    if (lines.empty() || lines[0].empty()) return fail("empty header line");

    DictEntry entry;
    std::string_view header = lines[0];
    // The tag is cut off first, from the last " <". In "talo /t/ <n>" that is at 8 of 12
    // characters, so the tag is the 12 - 8 - 3 = 1 character from position 10.
    if (header.ends_with('>')) {
        std::size_t open = header.rfind(" <");
        if (open != std::string_view::npos) {
            entry.tag = std::string(header.substr(open + 2, header.size() - open - 3));
            header = header.substr(0, open);
        }
    }
    // Everything from the first " /" on is pronunciation and is discarded.
    std::size_t pron = header.find(" /");
    entry.headword = std::string(pron == std::string_view::npos ? header : header.substr(0, pron));
    if (entry.headword.empty()) return fail("empty headword");

    std::span<const std::string_view> body(lines.begin() + 1, lines.end());
    if (body.empty()) return fail("entry without senses");

    // Numbered only with both a "1. " first line and a later "2. " line: a
    // translation that merely begins with "1. " is content.
    bool numbered = body[0].starts_with("1. ") &&
                    std::any_of(body.begin() + 1, body.end(), [](std::string_view l) { return l.starts_with("2. "); });

    std::size_t i = 0;
    std::size_t number = 1;
    while (i < body.size()) {
        std::string_view trans = body[i];
        if (numbered) {
            // Numbers must run 1, 2, 3 without a gap; a skipped or repeated one rejects the whole
            // entry.
            if (!starts_with_number(trans, number)) return fail("sense numbers out of sequence");
            trans.remove_prefix(sense_number(number).size());
        } else if (i != 0) {
            return fail("unexpected line after the sense");
        }
        ++i;
        DictSense sense;
        // Only a translation line carries the " 2." marker of further definitions.
        if (trans.ends_with(" 2.")) {
            // The marker announces more than one definition: the first follows on the next line,
            // and each further one comes after a line holding only its number. "koira 2.", "a", "
            // 3.", "b" gives the translation "koira" with the definitions "a" and "b".
            trans.remove_suffix(3);
            if (i >= body.size()) return fail("definition missing after a sense marker");
            sense.definitions.emplace_back(body[i++]);
            for (std::size_t inner = 3; i < body.size() && body[i] == fmt::format(" {}.", inner); ++inner) {
                ++i;
                if (i >= body.size()) return fail("definition missing after a sense marker");
                sense.definitions.emplace_back(body[i++]);
            }
        } else if (i < body.size() && !(numbered && starts_with_number(body[i], number + 1))) {
            // Without the marker a sense takes at most one definition line. In an unnumbered
            // entry, a line left after it brings the loop round with i != 0 and fails there.
            sense.definitions.emplace_back(body[i++]);
        }
        sense.translations = std::string(trans);
        entry.senses.push_back(std::move(sense));
        ++number;
    }
    return entry;
}

Result<DictParse> parse_freedict(std::string_view index, std::string_view text) {
    struct Span {
        std::uint64_t offset, length;
    };
    DictParse parse;
    std::vector<Span> spans;
    std::uint64_t lines_seen = 0;
    for (std::string_view line : split_lines(index)) {
        ++lines_seen;
        std::size_t t1 = line.find('\t');
        std::size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
        if (t2 == std::string_view::npos || line.find('\t', t2 + 1) != std::string_view::npos) {
            ++parse.malformed["index line without three fields"];
            continue;
        }
        std::string_view key = line.substr(0, t1);
        auto offset = decode_index_number(line.substr(t1 + 1, t2 - t1 - 1));
        auto length = decode_index_number(line.substr(t2 + 1));
        if (!offset || !length) {
            ++parse.malformed["index line with a bad number"];
            continue;
        }
        // The offset is tested first, so the subtraction cannot wrap, as adding offset and length
        // could.
        if (*offset > text.size() || *length > text.size() - *offset) {
            ++parse.malformed["index span outside the text"];
            continue;
        }
        if (key.starts_with("00database")) {
            ++parse.meta_spans;
            continue;
        }
        spans.push_back({*offset, *length});
    }
    // Metadata spans do not count as usable, so an index holding nothing else fails too.
    if (spans.empty()) return fail(fmt::format("no usable entries among {} index lines", lines_seen));
    // Text order keeps a headword's entries together and is independent of keys.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
        return a.offset != b.offset ? a.offset < b.offset : a.length < b.length;
    });
    // Sorting has put equal spans side by side, so comparing neighbours finds each repeat; three
    // equal spans count as two. Keys play no part: two keys for the same span are one entry.
    spans.erase(std::unique(spans.begin(), spans.end(),
                            [&](const Span& a, const Span& b) {
                                if (a.offset == b.offset && a.length == b.length) {
                                    ++parse.malformed["entry listed twice in the index"];
                                    return true;
                                }
                                return false;
                            }),
                spans.end());
    parse.entries.reserve(spans.size());
    for (const Span& span : spans) {
        auto entry = parse_entry(text.substr(span.offset, span.length));
        if (!entry) {
            // The parser's error text is itself the reason under which the entry is counted.
            ++parse.malformed[entry.error().message];
            continue;
        }
        parse.entries.push_back(std::move(*entry));
    }
    return parse;
}

}  // namespace orvello
