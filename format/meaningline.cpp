/*
 * Converts between one line of meaning text and its translations, notes and definitions. Composing
 * first rewrites characters in each part that the line uses as syntax, then joins the parts that
 * are not empty. Splitting finds the Finnish part first, then looks for notes at the end of what
 * precedes it, and cuts the rest into items. Both directions must agree on parentheses, quotes and
 * separators, so a change to one side needs its counterpart on the other. Split parts are views
 * into the meaning, which must outlive them.
 */
#include "format/meaningline.hpp"

#include <algorithm>

namespace orvello {

namespace {

constexpr std::string_view kOpenQuote = "\u201C";
constexpr std::string_view kCloseQuote = "\u201D";
// The Finnish separator without its first space, for a line in which nothing stands before the
// definitions.
constexpr std::string_view kLeadingFinnish = "— ";

// The search resumes after the inserted text, so a replacement is not itself searched again.
// `from` must not be empty, since an empty string matches at every position and the loop would not
// end.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}

// What every part must not hold: the brackets of the notes and the two
// separators between parts.
std::string neutral(std::string_view text) {
    std::string out(text);
    replace_all(out, kNotesOpen, "(");
    replace_all(out, kNotesClose, ")");
    replace_all(out, kFinnishSeparator, " – ");
    replace_all(out, kPartSeparator, "; ");
    // At the start of a part the dash has no space before it, so the separator replacement above
    // does not match it. The length less 1 covers the dash's bytes and keeps the space.
    if (out.starts_with(kLeadingFinnish)) out.replace(0, kLeadingFinnish.size() - 1, "–");
    return out;
}

// A closing parenthesis before its opening one fails at once, so ")(" is unbalanced although the
// counts agree.
bool parentheses_balanced(std::string_view text) {
    int depth = 0;
    for (char c : text) {
        if (c == '(') ++depth;
        if (c == ')' && --depth < 0) return false;
    }
    return depth == 0;
}

// Follows the depth rule of split_items: a separator inside parentheses does not count. "house
// (home, flat)" has none at the top level, "easy come, easy go" has one.
bool has_top_level_separator(std::string_view item) {
    int depth = 0;
    for (std::size_t i = 0; i < item.size(); ++i) {
        if (item[i] == '(')
            ++depth;
        else if (item[i] == ')' && depth > 0)
            --depth;
        else if (depth == 0 && item.substr(i).starts_with(kItemSeparator))
            return true;
    }
    return false;
}

std::string translation_item(std::string_view raw) {
    std::string item = neutral(raw);
    // Quotes belong to the item syntax; one inside an item becomes a plain one.
    replace_all(item, kOpenQuote, "\"");
    replace_all(item, kCloseQuote, "\"");
    // An opening parenthesis left unclosed would hide every later separator of the line from
    // split_items, so an unbalanced item loses all its parentheses.
    if (!parentheses_balanced(item)) {
        std::erase(item, '(');
        std::erase(item, ')');
    }
    // Comes after the parentheses are dropped, because that can expose a separator: "a (b, c"
    // becomes "a b, c" and now needs quotes.
    if (has_top_level_separator(item)) item = std::string(kOpenQuote) + item + std::string(kCloseQuote);
    return item;
}

// `first` follows what was written, not the position in the list, so {"", "a", "", "b"} joined
// with ", " gives "a, b".
void append_joined(std::string& out, const std::vector<std::string>& parts, std::string_view separator) {
    bool first = true;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!first) out += separator;
        out += part;
        first = false;
    }
}

std::vector<std::string> neutral_all(const std::vector<std::string>& parts) {
    std::vector<std::string> out;
    for (const std::string& part : parts) out.push_back(neutral(part));
    return out;
}

void split_parts(std::string_view meaning, std::size_t begin, std::size_t end, std::vector<MeaningPart>& out) {
    while (begin < end) {
        // Cutting the text at `end` but not at `begin` keeps positions relative to the whole
        // meaning, and a separator that crosses `end` is not found.
        std::size_t sep = meaning.substr(0, end).find(kPartSeparator, begin);
        std::size_t stop = sep == std::string_view::npos ? end : sep;
        if (stop > begin) out.push_back({meaning.substr(begin, stop - begin), begin});
        if (sep == std::string_view::npos) break;
        begin = sep + kPartSeparator.size();
    }
}

void split_items(std::string_view meaning, std::size_t end, std::vector<MeaningPart>& out) {
    auto push = [&](std::size_t begin, std::size_t stop) {
        std::string_view item = meaning.substr(begin, stop - begin);
        if (item.size() >= kOpenQuote.size() + kCloseQuote.size() && item.starts_with(kOpenQuote) &&
            item.ends_with(kCloseQuote)) {
            // The start moves along with the stripped text, so that it still names the first byte
            // of the item proper.
            begin += kOpenQuote.size();
            item = item.substr(kOpenQuote.size(), item.size() - kOpenQuote.size() - kCloseQuote.size());
        }
        if (!item.empty()) out.push_back({item, begin});
    };
    int depth = 0;
    bool quoted = false;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < end; ++i) {
        const std::string_view rest = meaning.substr(i, end - i);
        if (rest.starts_with(kOpenQuote))
            quoted = true;
        else if (rest.starts_with(kCloseQuote))
            quoted = false;
        else if (meaning[i] == '(')
            ++depth;
        else if (meaning[i] == ')' && depth > 0)
            --depth;
        else if (depth == 0 && !quoted && rest.starts_with(kItemSeparator)) {
            push(begin, i);
            begin = i + kItemSeparator.size();
            // The loop's own increment then lands on the new item's first byte. In "house, home"
            // the separator is at 5, `begin` becomes 7 and `i` becomes 6.
            i = begin - 1;
        }
    }
    push(begin, end);
}

}  // namespace

// In "house, home [dwelling] — talo" the head ends at byte 22 and the Finnish part starts at 27.
// The bracket opens at 12, so the note is bytes 13 to 21 and the translations end at 11, before
// the space.
MeaningParts split_meaning(std::string_view meaning) {
    MeaningParts parts;
    std::size_t head_end = meaning.size();
    std::size_t finnish = std::string_view::npos;
    if (meaning.starts_with(kLeadingFinnish)) {
        head_end = 0;
        finnish = kLeadingFinnish.size();
    } else if (std::size_t sep = meaning.find(kFinnishSeparator); sep != std::string_view::npos) {
        head_end = sep;
        finnish = sep + kFinnishSeparator.size();
    }
    const std::string_view head = meaning.substr(0, head_end);
    std::size_t translations_end = head_end;
    // Brackets count as notes only when they close the head and open at its start or after a
    // space; "a[b]" stays a translation.
    if (head.ends_with(kNotesClose)) {
        const std::size_t open = head.find(kNotesOpen);
        if (open == 0 || (open != std::string_view::npos && head[open - 1] == ' ')) {
            split_parts(meaning, open + kNotesOpen.size(), head_end - kNotesClose.size(), parts.notes);
            translations_end = open == 0 ? 0 : open - 1;
        }
    }
    split_items(meaning, translations_end, parts.translations);
    if (finnish != std::string_view::npos) split_parts(meaning, finnish, meaning.size(), parts.definitions);
    return parts;
}

std::vector<MeaningPart> finnish_parts(std::string_view meaning) { return split_meaning(meaning).definitions; }

std::string compose_meaning(const MeaningText& parts) {
    std::vector<std::string> items;
    for (const std::string& raw : parts.translations) items.push_back(translation_item(raw));
    std::string out;
    append_joined(out, items, kItemSeparator);
    const std::vector<std::string> notes = neutral_all(parts.notes);
    // Without this test a list of empty notes would leave a bare "[]" in the line.
    if (std::any_of(notes.begin(), notes.end(), [](const std::string& n) { return !n.empty(); })) {
        if (!out.empty()) out += ' ';
        out += kNotesOpen;
        append_joined(out, notes, kPartSeparator);
        out += kNotesClose;
    }
    const std::vector<std::string> definitions = neutral_all(parts.definitions);
    if (std::any_of(definitions.begin(), definitions.end(), [](const std::string& d) { return !d.empty(); })) {
        out += out.empty() ? kLeadingFinnish : kFinnishSeparator;
        append_joined(out, definitions, kPartSeparator);
    }
    return out;
}

}  // namespace orvello
