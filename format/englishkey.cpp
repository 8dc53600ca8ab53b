/*
 * Turns English translations and typed queries into the text the English index is searched by. For
 * a translation, english_keys folds case first, so that "To run" is recognised by its "to ", then
 * trims the edges and adds the variants. A query goes through the same fold_case but keeps its
 * punctuation. The link functions fold nothing: they join the form and key as given, so both must
 * already be folded.
 */
#include "format/englishkey.hpp"

#include <algorithm>
#include <optional>

#include "format/utf8.hpp"

namespace orvello {

namespace {

char32_t lower(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c >= 0x100 && c <= 0x17F) {
        // The + 1 rule below would turn this dotted capital into U+0131, the dotless i, which is
        // another letter.
        if (c == 0x130) return U'i';
        if (c == 0x178) return 0xFF;
        // Capitals here come just before their small letters, but on even code points in some runs
        // and odd ones in others: U+0160 gives U+0161, U+0179 gives U+017A.
        const bool even_upper = (c <= 0x137) || (c >= 0x14A && c <= 0x177);
        const bool odd_upper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if ((even_upper && c % 2 == 0) || (odd_upper && c % 2 == 1)) return c + 1;
        return c;
    }
    if (c >= 0x386 && c <= 0x3A9) {
        // U+03A2 is unassigned. The accented capitals below lie at other distances from their
        // small letters, hence the separate cases.
        if (c >= 0x391 && c != 0x3A2) return c + 0x20;
        if (c == 0x386) return 0x3AC;
        if (c >= 0x388 && c <= 0x38A) return c + 0x25;
        if (c == 0x38C) return 0x3CC;
        if (c == 0x38E || c == 0x38F) return c + 0x3F;
        return c;
    }
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

bool is_edge_punctuation(char32_t c) {
    switch (c) {
        case U'"':
        case U'.':
        case U',':
        case U';':
        case U':':
        case U'!':
        case U'?':
        case U'*':
        case U'\u00A1':
        case U'\u00BF':
        case U'\u00AB':
        case U'\u00BB':
        case U'\u2026':
        case U'\u201C':
        case U'\u201D':
        case U'\u201E':
        case U'\u2018':
        case U'\u2019': return true;
        default: return is_white_space(c);
    }
}

// Both ends trimmed of punctuation; an apostrophe only when it stands at both
// ends (a quoted word), since "'tis" and "goin'" carry theirs; brackets
// only when they enclose the whole text.
std::string_view trim_edges(std::string_view s) {
    // Repeats until a pass removes nothing, because taking off one layer can expose another:
    // "(run!)" loses its brackets in the first pass and the exclamation mark in the second.
    for (;;) {
        const std::size_t before = s.size();
        while (!s.empty()) {
            const auto c = decode_at(s, 0);
            if (!c || !is_edge_punctuation(c->value)) break;
            s.remove_prefix(c->length);
        }
        while (!s.empty()) {
            const auto c = decode_at(s, last_char_offset(s));
            if (!c || !is_edge_punctuation(c->value)) break;
            s.remove_suffix(c->length);
        }
        if (s.size() >= 2 && s.front() == '\'' && s.back() == '\'') s = s.substr(1, s.size() - 2);
        if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
            // "(a) or (b)" is not enclosed: the first bracket closes early.
            int depth = 0;
            bool enclosed = true;
            // Going byte by byte is enough, as a bracket's byte never occurs inside a longer UTF-8
            // sequence.
            for (std::size_t i = 0; i < s.size(); ++i) {
                if (s[i] == '(')
                    ++depth;
                else if (s[i] == ')' && --depth == 0 && i + 1 < s.size())
                    enclosed = false;
            }
            if (enclosed) s = s.substr(1, s.size() - 2);
        }
        if (s.size() == before) return s;
    }
}

// The text without a bracketed qualifier at its end or its start; nothing
// when it has none, or nothing else.
std::optional<std::string_view> without_qualifier(std::string_view s) {
    if (s.size() > 2 && s.back() == ')') {
        int depth = 0;
        // Scans backwards for the bracket that matches the last one, so a nested qualifier goes as
        // a whole: "run (a (b))" gives "run".
        for (std::size_t i = s.size(); i-- > 0;) {
            if (s[i] == ')')
                ++depth;
            else if (s[i] == '(' && --depth == 0) {
                // The brackets enclose the whole text, and cutting them off would leave nothing.
                if (i == 0) break;
                return trim_edges(s.substr(0, i));
            }
        }
    }
    if (s.size() > 2 && s.front() == '(') {
        int depth = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '(')
                ++depth;
            else if (s[i] == ')' && --depth == 0) {
                if (i + 1 == s.size()) break;
                // Reached only when no qualifier was cut from the end, so one call removes one
                // qualifier: "(a) run (b)" gives "(a) run".
                return trim_edges(s.substr(i + 1));
            }
        }
    }
    return std::nullopt;
}

void add_key(std::vector<std::string>& keys, std::string_view key) {
    // A linear search will do, since one item yields four keys at most; appending keeps the item
    // itself first.
    if (key.empty() || std::find(keys.begin(), keys.end(), key) != keys.end()) return;
    keys.emplace_back(key);
}

void add_with_verb_form(std::vector<std::string>& keys, std::string_view key, bool verb) {
    add_key(keys, key);
    if (key.starts_with("to "))
        add_key(keys, trim_edges(key.substr(3)));
    else if (verb && !key.empty())
        add_key(keys, "to " + std::string(key));
}

}  // namespace

std::string fold_case(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 0x20 : b);
            ++i;
            continue;
        }
        const auto c = decode_at(text, i);
        // Text from the first malformed sequence on is dropped. That matters for queries, which
        // are not validated beforehand as items are.
        if (!c) break;
        append_utf8(out, lower(c->value));
        i += c->length;
    }
    return out;
}

std::vector<std::string> english_keys(std::string_view item, bool verb) {
    std::vector<std::string> keys;
    if (!is_valid_utf8(item)) return keys;
    const std::string folded = fold_case(item);
    // This view points into `folded`, which has to live until add_key has copied the keys out.
    const std::string_view key = trim_edges(folded);
    add_with_verb_form(keys, key, verb);
    // In a verb section "run (fast)" yields "run (fast)", "to run (fast)", "run" and "to run", in
    // that order.
    if (auto bare = without_qualifier(key)) add_with_verb_form(keys, *bare, verb);
    return keys;
}

std::string english_link_prefix(std::string_view form) {
    std::string key(1, english_link_mark);
    key += form;
    // Closes the form, so that the prefix for "file" does not also match the links of "files".
    key += english_link_separator;
    return key;
}

std::string english_link_key(std::string_view form, std::string_view key) {
    return english_link_prefix(form) + std::string(key);
}

std::string english_query(std::string_view typed) {
    while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
    return fold_case(typed);
}

}  // namespace orvello
