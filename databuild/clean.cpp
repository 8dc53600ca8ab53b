/*
 * Turns raw wiktionary-style wiki text into plain lines fit for display, or rejects it with an
 * empty optional when it can't be rescued. Every public cleaner for an English item, a Finnish
 * item or a definition first runs clean_common, which strips markup in a fixed order, and then
 * applies the rules of its own kind. The passes are small functions that take a view and, but for
 * a few helpers, return a new string, so their order lives entirely in the callers. Each caller
 * passes in a CleanStats that collects how often a rule fired; a local one named quiet swallows
 * the counts of mere follow-up tidying.
 */
#include "databuild/clean.hpp"

#include <algorithm>

#include "format/utf8.hpp"

namespace orvello {

namespace {

// Compares ranges directly, so a byte of a multi-byte UTF-8 character is simply not alphanumeric,
// whether char is signed or not.
bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Letters and digits of any script: enough to tell "word}}" from " }}".
bool is_word_byte(char c) { return is_ascii_alnum(c) || static_cast<unsigned char>(c) >= 0x80; }

// Covers zero-width spaces and joiners, direction marks and embeddings, the word joiner with its
// invisible operators, and the byte order mark. None of them stands for a space, so the letters on
// either side join up when one is removed.
bool is_invisible(char32_t c) {
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF;
}

std::string strip_characters(std::string_view text, CleanStats& stats) {
    std::string out;
    out.reserve(text.size());
    // Flags rather than counters: a rule is counted once per text, however many characters it
    // removed.
    bool controls = false, soft = false, invisible = false;
    for (Utf8Char ch : Utf8Chars(text)) {
        char32_t c = ch.value;
        if (c == 0x00AD) {
            soft = true;
        } else if (is_invisible(c)) {
            // Control characters that are also white space, such as a tab, pass through here.
            // collapse_whitespace later turns them into a space; removing them now would glue two
            // words together.
            invisible = true;
        } else if ((c < 0x20 && !is_white_space(c)) || (c >= 0x7F && c <= 0x9F && !is_white_space(c))) {
            controls = true;
        } else {
            // Copies the original bytes of the character instead of encoding its value again.
            out.append(text.substr(ch.offset, ch.length));
        }
    }
    if (soft) stats.count("soft hyphen removed");
    if (invisible) stats.count("invisible character removed");
    if (controls) stats.count("control character removed");
    return out;
}

// The name includes the ampersand and the semicolon, so a match is replaced whole.
struct Entity {
    std::string_view name, text;
};
constexpr Entity kEntities[] = {
    {"&ndash;", "–"}, {"&mdash;", "—"}, {"&amp;", "&"},  {"&quot;", "\""},
    {"&lt;", "<"},    {"&gt;", ">"},    {"&nbsp;", " "}, {"&apos;", "'"},
};

// Makes one pass and never reads its own output again: "&amp;lt;" becomes "&lt;" and stays that
// way. An ampersand that starts no known entity is copied as it is.
std::string decode_entities(std::string_view text, CleanStats& stats) {
    if (text.find('&') == std::string_view::npos) return std::string(text);
    std::string out;
    bool changed = false;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '&') {
            bool done = false;
            for (const Entity& e : kEntities) {
                if (text.substr(i).starts_with(e.name)) {
                    out += e.text;
                    i += e.name.size();
                    changed = done = true;
                    break;
                }
            }
            if (!done && text.substr(i).starts_with("&#")) {
                std::size_t semi = text.find(';', i);
                std::string_view num = semi == std::string_view::npos ? "" : text.substr(i + 2, semi - i - 2);
                char32_t value = 0;
                // Seven characters are enough for the largest code point in either notation,
                // 1114111 or x10FFFF. Longer numbers are refused here, so a value that wrapped
                // around in the loop below is never used.
                bool ok = !num.empty() && num.size() <= 7;
                bool hex = ok && (num[0] == 'x' || num[0] == 'X');
                for (char c : hex ? num.substr(1) : num) {
                    int d = (c >= '0' && c <= '9')          ? c - '0'
                            : hex && (c >= 'a' && c <= 'f') ? c - 'a' + 10
                            : hex && (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                            : -1;
                    if (d < 0) ok = false;
                    // A bad digit counts as 0 only to keep the arithmetic defined; ok is already
                    // false by then. For "&#x2013;" the digits 2, 0, 1, 3 in base 16 add up to
                    // 8211, an en dash.
                    value = value * (hex ? 16 : 10) + static_cast<char32_t>(d < 0 ? 0 : d);
                }
                // Refuses control codes below the space, surrogates and values beyond Unicode,
                // which have no valid UTF-8 form or no place in a text. A lone "&#x;" gives 0 and
                // is refused here too. Whatever is refused stays in the text as written.
                if (ok && value >= 0x20 && value < 0x110000 && !(value >= 0xD800 && value < 0xE000)) {
                    append_utf8(out, value);
                    i = semi + 1;
                    changed = done = true;
                }
            }
            if (done) continue;
        }
        out += text[i++];
    }
    if (changed) stats.count("HTML entity decoded");
    return out;
}

// Formatting tags of the wiki source: "B<sub>12</sub>-vitamiini" -> "B12-vitamiini".
std::string remove_html_tags(std::string_view text, CleanStats& stats) {
    static constexpr std::string_view kTags[] = {"sub", "sup", "i", "b", "small", "big", "u", "s", "br", "br/", "br /"};
    if (text.find('<') == std::string_view::npos) return std::string(text);
    std::string out;
    bool changed = false;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view name = text.substr(i + 1, close - i - 1);
                if (name.starts_with('/')) name.remove_prefix(1);
                // The name must match exactly once a leading slash is gone, so a tag with
                // attributes, or a sign as in "a < b", remains in the text.
                if (std::find(std::begin(kTags), std::end(kTags), name) != std::end(kTags)) {
                    i = close + 1;
                    changed = true;
                    continue;
                }
            }
        }
        out += text[i++];
    }
    if (changed) stats.count("HTML tag removed");
    return out;
}

// "[http://…]" references and bare URLs say nothing to a reader in a terminal.
std::string remove_urls(std::string_view text, CleanStats& stats) {
    std::string out;
    bool changed = false;
    for (std::size_t i = 0; i < text.size();) {
        std::string_view rest = text.substr(i);
        // The bracketed form is tested first, at its bracket, and takes the link's label with it.
        // With no closing bracket the rest of the text goes.
        if (rest.starts_with("[http://") || rest.starts_with("[https://")) {
            std::size_t close = text.find(']', i);
            i = close == std::string_view::npos ? text.size() : close + 1;
            changed = true;
            continue;
        }
        if (rest.starts_with("http://") || rest.starts_with("https://")) {
            while (i < text.size() && text[i] != ' ') ++i;
            changed = true;
            continue;
        }
        out += text[i++];
    }
    if (changed) stats.count("URL removed");
    return out;
}

// Template parameters left in front of a text, as in "k=fi}} asiaa".
std::string remove_template_prefix(std::string_view text, CleanStats& stats) {
    std::size_t i = 0;
    while (i < text.size() && is_ascii_alnum(text[i])) ++i;
    // Only a key at the very start counts, so white space must have been trimmed before. In
    // "k=fi}} asiaa" i stops at 1 and j at 4, and what follows the braces is returned with its
    // space, which the last collapse in clean_common removes.
    if (i == 0 || i >= text.size() || text[i] != '=') return std::string(text);
    std::size_t j = i + 1;
    while (j < text.size() && is_ascii_alnum(text[j])) ++j;
    if (!text.substr(j).starts_with("}}")) return std::string(text);
    stats.count("template residue removed");
    return std::string(text.substr(j + 2));
}

// [[target|shown]] -> shown, [[word]] -> word.
std::string resolve_wiki_links(std::string_view text, CleanStats& stats) {
    if (text.find("[[") == std::string_view::npos) return std::string(text);
    std::string out;
    bool changed = false;
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i).starts_with("[[")) {
            std::size_t close = text.find("]]", i + 2);
            std::size_t next_open = text.find("[[", i + 2);
            // Only a link with no other link opening inside it is resolved, so nested links are
            // taken from the inside. The brackets of the outer one are left for remove_residue.
            if (close != std::string_view::npos && (next_open == std::string_view::npos || close < next_open)) {
                std::string_view inner = text.substr(i + 2, close - i - 2);
                // The last bar counts: a link with several fields keeps only the final one, which
                // is the shown text.
                std::size_t bar = inner.rfind('|');
                out += bar == std::string_view::npos ? inner : inner.substr(bar + 1);
                i = close + 2;
                changed = true;
                continue;
            }
        }
        out += text[i++];
    }
    if (changed) stats.count("wiki link resolved");
    return out;
}

// What is left of templates and links after the converter: "{{…}}" dropped
// whole, "word}}" loses the braces (or closes the parenthesis it ended), a
// lone "}}" in mid-text marks words that were lost, and so the text is too.
std::optional<std::string> remove_residue(std::string_view text, CleanStats& stats) {
    std::string out;
    bool changed = false;
    for (std::size_t i = 0; i < text.size();) {
        std::string_view rest = text.substr(i);
        if (rest.starts_with("{{")) {
            std::size_t close = text.find("}}", i + 2);
            // An opening without a partner loses just its braces and the words after it stay. The
            // first "}}" closes a template, so the tail of an outer one around it is handled as a
            // closing pair below.
            i = close == std::string_view::npos ? i + 2 : close + 2;
            changed = true;
            continue;
        }
        if (rest.starts_with("}}")) {
            std::size_t kept = out.find_last_not_of(' ');
            bool at_start = kept == std::string::npos;
            bool after_word = !out.empty() && is_word_byte(out.back());
            // Three cases: braces with nothing but spaces before them are dropped, braces right
            // after a word are dropped or turned into a parenthesis, and others, as in "on }}
            // kasvi", reject the whole text.
            if (!at_start && !after_word) {
                stats.count("text with lost words dropped");
                return std::nullopt;
            }
            // "(kuvaannollisesti}}" has one opening parenthesis and no closing one, so the braces
            // become ")".
            if (after_word && std::count(out.begin(), out.end(), '(') > std::count(out.begin(), out.end(), ')')) {
                out += ')';
            }
            i += 2;
            changed = true;
            continue;
        }
        if (rest.starts_with("[[") || rest.starts_with("]]")) {
            i += 2;
            changed = true;
            continue;
        }
        out += text[i++];
    }
    // A single bracket with no partner is debris too ("ekspressiivi]johdosten").
    auto opens = std::count(out.begin(), out.end(), '[');
    auto closes = std::count(out.begin(), out.end(), ']');
    // Equal numbers are left alone, so that remove_footnotes can still recognise "[1]" in a
    // definition. When they differ, every bracket goes, since counting can't tell which one lost
    // its partner.
    if (opens != closes) {
        std::erase_if(out, [](char c) { return c == '[' || c == ']'; });
        changed = true;
    }
    if (changed) stats.count("template residue removed");
    return out;
}

// Writes a run of white space as one space, and only when another character follows, which trims
// the end; the test for empty output trims the start. `rule` is the name counted when the text
// changed.
std::string collapse_whitespace(std::string_view text, CleanStats& stats, std::string_view rule) {
    std::string out;
    out.reserve(text.size());
    bool pending_space = false;
    for (Utf8Char ch : Utf8Chars(text)) {
        if (is_white_space(ch.value)) {
            pending_space = true;
            continue;
        }
        if (pending_space && !out.empty()) out += ' ';
        pending_space = false;
        out.append(text.substr(ch.offset, ch.length));
    }
    if (out != text) stats.count(rule);
    return out;
}

// Also removes the spaces before the pair, so "kasvi () on" becomes "kasvi on" with a single
// space.
std::string remove_empty_parentheses(std::string_view text, CleanStats& stats) {
    std::string out;
    bool changed = false;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = text.substr(i).starts_with("()") ? 2 : text.substr(i).starts_with("( )") ? 3 : 0;
        if (len) {
            while (!out.empty() && out.back() == ' ') out.pop_back();
            i += len;
            changed = true;
            continue;
        }
        out += text[i++];
    }
    if (changed) stats.count("empty parentheses removed");
    return out;
}

// "-suvun kasvi": the genus name before the hyphen was lost; the rest still
// reads correctly without the dangling genitive.
std::string remove_lost_genus(std::string_view text, CleanStats& stats) {
    static constexpr std::string_view kRanks[] = {"-suvun", "-suvut", "-suku", "-heimon", "-lahkon", "-lajin"};
    std::string out(text);
    bool changed = false;
    for (std::string_view rank : kRanks) {
        for (std::size_t pos = out.find(rank); pos != std::string::npos; pos = out.find(rank, pos)) {
            // The rank must stand alone as a word. In "Rosa-suvun kasvi" the letter before the
            // hyphen shows that the name is still there, and nothing is cut.
            bool starts_word = pos == 0 || out[pos - 1] == ' ' || out[pos - 1] == '(';
            std::size_t end = pos + rank.size();
            bool ends_word = end == out.size() || out[end] == ' ' || out[end] == ',' || out[end] == ')';
            if (!starts_word || !ends_word) {
                pos = end;
                continue;
            }
            if (end < out.size() && out[end] == ' ') ++end;
            // One following space goes with the rank, so "-suvun kasvi" becomes "kasvi". pos stays
            // put, because the text behind the cut has moved up to it.
            out.erase(pos, end - pos);
            changed = true;
        }
    }
    if (changed) stats.count("lost genus name removed");
    return out;
}

// Repairs the gaps that removals leave: "a, , b" becomes "a, b" and "a , b" becomes "a, b". Each
// search starts over from the front and each erase shortens the text, so chains such as ", , ,"
// are reduced completely and the loops end. A colon is trimmed only at the end.
std::string trim_edge_punctuation(std::string_view text, CleanStats& stats) {
    std::string out(text);
    for (std::size_t pos; (pos = out.find(", ,")) != std::string::npos;) out.erase(pos, 2);
    for (std::string_view stray : {" ,", " ;"})
        for (std::size_t pos; (pos = out.find(stray)) != std::string::npos;) out.erase(pos, 1);
    while (!out.empty() && (out.front() == ',' || out.front() == ';' || out.front() == ' ')) out.erase(0, 1);
    while (!out.empty() && (out.back() == ',' || out.back() == ';' || out.back() == ':' || out.back() == ' '))
        out.pop_back();
    if (out != text) stats.count("edge punctuation trimmed");
    return out;
}

// Takes a backslash before an ASCII letter, or "^{" and "_{", as LaTeX. A lone backslash, caret or
// underscore is ordinary text.
bool has_latex(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\\' &&
            ((text[i + 1] >= 'a' && text[i + 1] <= 'z') || (text[i + 1] >= 'A' && text[i + 1] <= 'Z')))
            return true;
        if ((text[i] == '^' || text[i] == '_') && text[i + 1] == '{') return true;
    }
    return false;
}

// Fails as soon as a parenthesis closes that was never opened, so ")(" is unbalanced although its
// counts agree.
bool balanced(std::string_view text) {
    int depth = 0;
    for (char c : text) {
        if (c == '(') ++depth;
        if (c == ')' && --depth < 0) return false;
    }
    return depth == 0;
}

// English grammar terms inside a Finnish item: "-n (genitive) arvoinen".
bool has_grammar_note(std::string_view text) {
    static constexpr std::string_view kTerms[] = {
        "genitive", "partitive", "nominative", "accusative",  "illative", "inessive", "elative",    "allative",
        "adessive", "ablative",  "essive",     "translative", "singular", "plural",   "infinitive", " case"};
    // Whole words only: "pluralismi" and "essiivinen" are words, not notes.
    auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
    };
    for (std::string_view term : kTerms) {
        for (std::size_t pos = text.find(term); pos != std::string_view::npos; pos = text.find(term, pos + 1)) {
            std::size_t end = pos + term.size();
            // The term " case" brings its own space as the word boundary, so the character before
            // it doesn't matter.
            bool starts = pos == 0 || !letter(text[pos - 1]) || term.front() == ' ';
            bool ends = end == text.size() || !letter(text[end]);
            if (starts && ends) return true;
        }
    }
    return false;
}

// The range is wider than Chinese, Japanese and Korean: it takes in everything from the CJK
// radicals to the full-width forms. Variation selectors are excepted, since they only alter the
// look of the character before them.
bool has_cjk(std::string_view text) {
    for (Utf8Char ch : Utf8Chars(text))
        if (ch.value >= 0x2E80 && ch.value <= 0xFFEF && !(ch.value >= 0xFE00 && ch.value <= 0xFE0F)) return true;
    return false;
}

// Section anchors of the wiki pages the translations were taken from
// ("castle#Verbi", "#Englanti"); a '#' elsewhere ("C#") is content.
bool cut_wiki_anchors(std::string& item) {
    static constexpr std::string_view kAnchors[] = {"Englanti",     "englanti",   "Suomi",   "suomi", "Verbi",
                                                    "Substantiivi", "Adjektiivi", "Idiomit", "en"};
    bool changed = false;
    for (std::size_t hash = item.find('#'); hash != std::string::npos; hash = item.find('#', hash + 1)) {
        std::size_t word = hash + 1;
        while (word < item.size() && item[word] == ' ') ++word;
        std::size_t end = word;
        while (end < item.size() && is_word_byte(item[end])) ++end;
        std::string_view anchor = std::string_view(item).substr(word, end - word);
        // "C#" gives an empty anchor and stays. In "castle#Verbi" the anchor is "Verbi", and the
        // cut leaves "castle".
        if (std::find(std::begin(kAnchors), std::end(kAnchors), anchor) == std::end(kAnchors)) continue;
        if (end < item.size() && item[end] != ' ') continue;
        item.erase(hash, end - hash);
        changed = true;
        // The search resumes at hash + 1, so stepping back makes it look at the character that
        // moved into the gap. At 0 no step is needed, because what moved there can only be a space
        // or the end.
        if (hash > 0) --hash;
    }
    if (!changed) return false;
    CleanStats quiet;
    item = collapse_whitespace(item, quiet, "");
    return true;
}

// "[1]" footnote marks and the "thumb|caption" of an image lost their context.
std::string remove_footnotes(std::string_view text, CleanStats& stats) {
    std::string out(text);
    bool changed = false;
    if (std::size_t thumb = out.find("thumb|"); thumb != std::string::npos) {
        // Everything from the mark to the end of the text goes, caption included.
        out.erase(thumb);
        changed = true;
    }
    for (std::size_t open = out.find('['); open != std::string::npos; open = out.find('[', open + 1)) {
        std::size_t close = open + 1;
        while (close < out.size() && out[close] >= '0' && out[close] <= '9') ++close;
        // At least one digit is required here; "[a]" matches neither branch and is kept.
        if (close < out.size() && out[close] == ']' && close > open + 1) {
            out.erase(open, close + 1 - open);
            changed = true;
        } else if (close == open + 1 && close < out.size() && out[close] == ']') {
            out.erase(open, 2);  // "[]": the symbol it held was lost
            changed = true;
        }
    }
    if (!changed) return out;
    stats.count("footnote or image residue removed");
    CleanStats quiet;
    // A removed mark can leave a double space or a dangling comma, which is tidied without being
    // counted again.
    return trim_edge_punctuation(collapse_whitespace(out, quiet, ""), quiet);
}

// Accepts only digits and '-', because any other character would index outside the table. Callers
// check with all_digits first.
std::string superscript(std::string_view digits) {
    static constexpr std::string_view kSup[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string out;
    for (char c : digits) out += c == '-' ? std::string_view("⁻") : kSup[c - '0'];
    return out;
}

bool all_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The converter flattened powers: "10-18 joulea, tunnus aJ" was 10⁻¹⁸ and
// "230 bytes" was 2³⁰. Only the unit definitions, recognisable by their unit
// symbol or byte count, are rewritten; other numbers stay as they are.
std::string restore_exponents(std::string_view text, CleanStats& stats) {
    std::string out(text);
    std::size_t space = out.find(' ');
    if (space == std::string::npos) return out;
    std::string_view number = std::string_view(out).substr(0, space);
    // The unit symbol or byte count is looked for in the whole text, but the number must be its
    // first word.
    bool unit = out.find(", tunnus ") != std::string::npos;
    bool bytes = out.ends_with(" bytes");
    std::string_view exponent;
    std::string_view base;
    if (unit && number.starts_with("10")) {
        base = "10";
        exponent = number.substr(2);
    } else if (bytes && number.starts_with("2") && number.size() == 3 && number.back() == '0') {  // kibi = 2¹⁰ …
        base = "2";
        exponent = number.substr(1);
    } else {
        return out;
    }
    std::string_view magnitude = exponent.starts_with('-') ? exponent.substr(1) : exponent;
    // Rejects an empty exponent, more than two digits and a leading zero, so "10 metriä, tunnus
    // dam" and "100 metriä, tunnus hm" keep their plain numbers. "10-18" has the magnitude 18 and
    // passes.
    if (!all_digits(magnitude) || magnitude.size() > 2 || magnitude.starts_with('0')) return out;
    // number and exponent are views into out. The right-hand side is complete before the
    // assignment, but neither view may be read after it.
    out = std::string(base) + superscript(exponent) + out.substr(space);
    if (bytes) {
        // "260 or 1018 bytes"
        std::size_t pos = out.find(" or 10");
        if (pos != std::string::npos) {
            // A space is found after the number, because the text ends in " bytes". For "260 or
            // 1018 bytes" e is "18", and the result is "2⁶⁰ or 10¹⁸ bytes".
            std::size_t end = out.find(' ', pos + 4);
            std::string_view e = std::string_view(out).substr(pos + 6, end - pos - 6);
            if (all_digits(e) && e.size() <= 2) out = out.substr(0, pos + 6) + superscript(e) + out.substr(end);
        }
    }
    stats.count("lost exponent restored");
    return out;
}

}  // namespace

// Splits at a comma followed by a space, outside parentheses and wiki links: "a (b, c), d" gives
// "a (b, c)" and "d", while "1,5" stays whole. A parenthesis that never closes keeps the rest in
// one item. The result has at least one item, which may be empty.
std::vector<std::string> split_items(std::string_view line) {
    std::vector<std::string> items;
    int paren = 0, link = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '(')
            ++paren;
        else if (c == ')' && paren > 0)
            --paren;
        else if (c == '[' && i + 1 < line.size() && line[i + 1] == '[')
            ++link, ++i;
        else if (c == ']' && i + 1 < line.size() && line[i + 1] == ']' && link > 0)
            --link, ++i;
        else if (c == ',' && paren == 0 && link == 0 && i + 1 < line.size() && line[i + 1] == ' ') {
            items.emplace_back(line.substr(start, i - start));
            start = i + 2;
            ++i;
        }
    }
    items.emplace_back(line.substr(start));
    return items;
}

// The order matters. Entities are decoded before tags, so "&lt;sub&gt;" goes as a tag. White space
// is collapsed before the template prefix, which is matched only at the start. Links are resolved
// before remove_residue, which would delete their brackets and leave target and bar behind. An
// empty optional means that words were lost; an empty string is possible too, and callers must
// test for it.
std::optional<std::string> clean_common(std::string_view text, CleanStats& stats) {
    std::string s = strip_characters(text, stats);
    s = decode_entities(s, stats);
    s = remove_urls(s, stats);
    s = remove_html_tags(s, stats);
    s = collapse_whitespace(s, stats, "whitespace normalised");
    s = remove_template_prefix(s, stats);
    s = resolve_wiki_links(s, stats);
    auto r = remove_residue(s, stats);
    if (!r) return std::nullopt;
    CleanStats quiet;  // the earlier passes already counted what made spaces double
    return collapse_whitespace(*r, quiet, "");
}

std::optional<std::string> clean_english_item(std::string_view item, CleanStats& stats) {
    auto s = clean_common(item, stats);
    if (!s) return std::nullopt;
    // Matches "w:", two bytes of language code and a colon, as in "w:fi:Helsinki". The length test
    // keeps index 4 in range and leaves at least one character after the cut.
    if (s->size() > 5 && s->starts_with("w:") && (*s)[4] == ':') {
        s->erase(0, 5);
        stats.count("interwiki prefix removed");
    }
    if (cut_wiki_anchors(*s)) {
        // An item that was only an anchor, such as "#Englanti", has nothing left to show.
        if (s->empty()) {
            stats.count("bare wiki anchor dropped");
            return std::nullopt;
        }
        stats.count("wiki anchor cut");
    }
    if (s->empty()) return std::nullopt;
    return s;
}

std::vector<std::string> clean_english_items(std::string_view line, CleanStats& stats) {
    std::vector<std::string> items;
    // Splitting comes before cleaning, while the link brackets that protect inner commas are still
    // there.
    for (const std::string& raw : split_items(line)) {
        auto item = clean_english_item(raw, stats);
        if (!item) continue;
        // Compares cleaned items, so "[[cat]], cat" gives one entry, at the place of the first.
        if (std::find(items.begin(), items.end(), *item) != items.end()) {
            stats.count("repeated translation dropped");
            continue;
        }
        items.push_back(std::move(*item));
    }
    return items;
}

std::optional<std::string> clean_definition(std::string_view text, CleanStats& stats) {
    auto s = clean_common(text, stats);
    if (!s) return std::nullopt;
    // Formulas are not repaired; the definition is given up before any further pass touches it.
    if (has_latex(*s)) {
        stats.count("definition with LaTeX markup dropped");
        return std::nullopt;
    }
    // Translation-table notes are about the source, not a meaning.
    if (s->starts_with("Note:")) {
        stats.count("translation-table note dropped");
        return std::nullopt;
    }
    if (std::size_t note = s->find(" - Note:"); note != std::string::npos) {
        s->erase(note);
        stats.count("translation-table note dropped");
    }
    std::string t = remove_footnotes(*s, stats);
    t = restore_exponents(t, stats);
    // Must run before the empty parentheses are removed, since "(-suvun)" becomes "()" here. The
    // punctuation trim follows both, to catch the commas they leave bare.
    t = remove_lost_genus(t, stats);
    t = remove_empty_parentheses(t, stats);
    t = trim_edge_punctuation(t, stats);
    CleanStats quiet;
    t = collapse_whitespace(t, quiet, "");
    if (t.empty()) return std::nullopt;
    return t;
}

// "vaa’an" becomes "vaa'an". Going byte by byte is fine, because in valid UTF-8 the sequence of
// one character never begins inside another.
std::string normalize_apostrophes(std::string_view word, CleanStats& stats) {
    static constexpr std::string_view kRightQuote = "\u2019";
    std::string out;
    out.reserve(word.size());
    bool changed = false;
    for (std::size_t i = 0; i < word.size();) {
        if (word.substr(i).starts_with(kRightQuote)) {
            out += '\'';
            i += kRightQuote.size();
            changed = true;
        } else {
            out += word[i++];
        }
    }
    if (changed) stats.count("typographic apostrophe in a Finnish word made ASCII");
    return out;
}

std::optional<std::string> clean_finnish_item(std::string_view item, CleanStats& stats) {
    auto s = clean_common(item, stats);
    if (!s) return std::nullopt;
    std::string word = normalize_apostrophes(*s, stats);
    if (word.empty()) {
        stats.count("empty Finnish item dropped");
        return std::nullopt;
    }
    // "viedä (+ genitive) huomio", "verb + -pas": grammar notes, not words;
    // a plus inside a word (C++) is part of it.
    if (word.find(" +") != std::string::npos || word.find("(+") != std::string::npos ||
        word.find("+ ") != std::string::npos) {
        stats.count("Finnish item that is a grammar note dropped");
        return std::nullopt;
    }
    if (has_grammar_note(word)) {
        stats.count("Finnish item that is a grammar note dropped");
        return std::nullopt;
    }
    // This check also guards the step for a leading parenthesis below, which takes for granted
    // that a closing one exists.
    if (!balanced(word)) {
        stats.count("Finnish item with unbalanced parentheses dropped");
        return std::nullopt;
    }
    if (has_cjk(word)) {
        stats.count("Finnish item in another script dropped");
        return std::nullopt;
    }
    // "(aaltojen) kohina": an optional qualifier in front would hide the word
    // from everyone who types it; the English side keeps the sense.
    if (word.starts_with('(')) {
        std::size_t close = word.find(')');
        std::string rest = word.substr(close + 1);
        while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
        // "(aaltojen) kohina" becomes "kohina". The word stays as it is when nothing follows the
        // parenthesis, or when more parentheses do, which also covers nested ones, where the first
        // ")" is not the partner of the first "(".
        if (!rest.empty() && rest.find_first_of("()") == std::string::npos) {
            word = rest;
            stats.count("leading optional part of a Finnish item removed");
        }
    }
    return word;
}

}  // namespace orvello
