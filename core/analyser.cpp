// The analysis-direction search over the transducer, and the attributes of
// each path, both following libvoikko's Finnish analyser so that the two
// agree on every word.
#include "core/analyser.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include <fmt/format.h>

#include "format/utf8.hpp"
#include "format/voikkotext.hpp"

namespace orvello {

namespace {

// The limits of libvoikko's Finnish analyser: beyond them it gives up, and so
// do we, which also bounds the work a hostile word can cause.
constexpr std::size_t kMaxWordChars = 255;
constexpr std::size_t kMaxDepth = 2000;
constexpr std::uint32_t kMaxStepsPerAnalysis = 100000;
constexpr std::size_t kMaxPaths = 99;
constexpr char32_t kLatinEnd = 0x250;

struct Cell {
    std::uint16_t in;
    std::uint16_t out;
    std::uint32_t target;
    std::uint8_t more;
};

Cell read_cell(const Analyser& a, std::uint32_t index) {
    std::uint64_t raw;
    std::memcpy(&raw, a.cells.data() + std::size_t{index} * 8, 8);
    if constexpr (std::endian::native == std::endian::big) raw = std::byteswap(raw);
    return {static_cast<std::uint16_t>(raw), static_cast<std::uint16_t>(raw >> 16),
            static_cast<std::uint32_t>(raw >> 32) & 0xFFFFFF, static_cast<std::uint8_t>(raw >> 56)};
}

// One state on the search path: its transitions, the next one to try, and
// what the transition into it changed.
// Left uninitialised (the search sets every field it reads), so that the
// stack of frames costs nothing to set up.
struct Frame {
    std::uint32_t first;      // the state's first cell
    std::uint32_t count;      // its transitions
    std::uint32_t next;       // the next transition to try
    std::uint16_t out;        // output symbol of the transition into this state
    std::uint16_t pos;        // input consumed on arrival
    std::uint8_t overflow;    // 1 when cell first + 1 is the overflow cell
    std::uint8_t feature;     // flag feature changed on arrival (0xFF: none)
    std::uint16_t saved;      // its value before
};

// Sets up `f` for the state at `cell`; false when the table cannot hold it.
bool open_state(const Analyser& a, std::uint32_t cell, Frame& f) {
    if (cell >= a.cell_count) return false;
    const Cell c = read_cell(a, cell);
    std::uint64_t count = std::uint64_t{c.more} + 1;
    f.overflow = 0;
    if (c.more == 255) {
        if (std::uint64_t{cell} + 1 >= a.cell_count) return false;
        std::uint32_t x;
        std::memcpy(&x, a.cells.data() + (std::size_t{cell} + 1) * 8, 4);
        if constexpr (std::endian::native == std::endian::big) x = std::byteswap(x);
        count = std::uint64_t{x} + 1;
        f.overflow = 1;
    }
    if (std::uint64_t{cell} + count + f.overflow > a.cell_count) return false;
    f.first = cell;
    f.count = static_cast<std::uint32_t>(count);
    f.next = 0;
    return true;
}

bool pass_flag(const FlagDiacritic& f, std::uint16_t& cur) {
    switch (f.op) {
        case FlagOp::Set: cur = f.value; return true;
        case FlagOp::Clear: cur = 0; return true;
        case FlagOp::Unify:
            if (cur == 0) {
                cur = f.value;
                return true;
            }
            return cur == f.value;
        case FlagOp::Require: return f.value == 1 ? cur != 0 : cur == f.value;
        case FlagOp::Disallow: return f.value == 1 ? cur == 0 : cur != f.value;
    }
    return false;
}

std::uint16_t symbol_of(const Analyser& a, char32_t c) {
    if (c < kLatinEnd) return c < a.latin_symbol.size() ? a.latin_symbol[c] : 0;
    auto it = std::lower_bound(a.other_symbol.begin(), a.other_symbol.end(), std::pair<char32_t, std::uint16_t>{c, 0});
    return it != a.other_symbol.end() && it->first == c ? it->second : 0;
}

// Scratch space of one analyse_word call, reused for each of its paths.
struct Scratch {
    std::u32string out;
    std::u32string structure;
    std::u32string base;
    std::u32string part;
    std::vector<std::uint16_t> path;  // output symbols >= F
};

bool is_tag(const Analyser& a, std::uint16_t s) { return s >= a.first_multichar; }

template <class E>
E as(std::uint8_t v) { return static_cast<E>(v); }

// The untagged focus particles (-pA, -hAn, -pAhAn, -pAs): letters at the very
// end, after a tagged particle or before a closing [Ef].
std::uint8_t untagged_clitics(const Analyser& a, const std::vector<std::uint16_t>& path) {
    std::size_t end = path.size();
    bool closed = false;
    if (end > 0 && a.field[path[end - 1]] == TagField::Negative &&
        as<Negative>(a.value[path[end - 1]]) == Negative::NotConnegative) {
        --end;
        closed = true;
    }
    std::size_t begin = end;
    while (begin > 0 && !is_tag(a, path[begin - 1])) --begin;
    if (begin == end) return 0;
    if (!closed) {
        // After [Fko] or [Fkin][Ef]: the tagged particle's letters come first.
        std::size_t t = begin;
        if (t > 0 && a.field[path[t - 1]] == TagField::Negative) --t;
        if (t == 0 || a.field[path[t - 1]] != TagField::Clitic) return 0;
    }
    std::u32string letters;
    for (std::size_t i = begin; i < end; ++i) letters += a.text[path[i]];
    auto ends = [&](std::u32string_view back, std::u32string_view front) {
        return letters.ends_with(back) || letters.ends_with(front);
    };
    if (ends(U"pahan", U"pähän")) return CliticPa | CliticHan;
    if (ends(U"han", U"hän")) return CliticHan;
    if (ends(U"pas", U"päs")) return CliticPas;
    if (ends(U"pa", U"pä")) return CliticPa;
    return 0;
}

// The grammatical attributes, read from the tags right to left: for each the
// rightmost tag that applies wins.
void read_attributes(const Analyser& a, const std::vector<std::uint16_t>& path, WordAnalysis& w) {
    bool class_to_right = false, boundary_to_right = false;
    // A participle with a possessive suffix ends in a class tag of its own.
    const bool ends_as_noun = !path.empty() && a.text[path.back()] == U"[Ln]";
    for (std::size_t i = path.size(); i-- > 0;) {
        const std::uint16_t s = path[i];
        if (!is_tag(a, s)) continue;
        const std::uint8_t v = a.value[s];
        switch (a.field[s]) {
            case TagField::WordClass:
                if (w.word_class == WordClass::None) w.word_class = as<WordClass>(v);
                class_to_right = true;
                break;
            case TagField::Case:
                if (w.grammatical_case == Case::None && w.word_class != WordClass::Prefix && w.word_class != WordClass::Adverb)
                    w.grammatical_case = as<Case>(v);
                break;
            case TagField::Number:
                if (w.number == Number::None && w.word_class != WordClass::Prefix && w.word_class != WordClass::Adverb)
                    w.number = as<Number>(v);
                break;
            case TagField::Person:
                if (w.person == Person::None && w.voice == Voice::None) {
                    w.person = as<Person>(v);
                    w.voice = Voice::Active;
                }
                break;
            case TagField::Voice:
                if (w.person == Person::None && w.voice == Voice::None) w.voice = as<Voice>(v);
                break;
            case TagField::Tense:
                if (w.tense == Tense::None) w.tense = as<Tense>(v);
                break;
            case TagField::Mood:
                if (w.mood == Mood::None && !class_to_right) w.mood = as<Mood>(v);
                break;
            case TagField::Comparison:
                if (w.comparison == Comparison::None && !class_to_right) w.comparison = as<Comparison>(v);
                break;
            case TagField::Participle:
                if (w.participle == Participle::None && !boundary_to_right &&
                    (w.word_class == WordClass::None || w.word_class == WordClass::Adjective || ends_as_noun))
                    w.participle = as<Participle>(v);
                break;
            case TagField::Possessive:
                if (w.possessive == Possessive::None) w.possessive = as<Possessive>(v);
                break;
            case TagField::Negative:
                if (w.negative == Negative::None) w.negative = as<Negative>(v);
                break;
            case TagField::Clitic: w.clitics |= v; break;
            case TagField::CompoundBoundary: {
                boundary_to_right = true;
                // A part that ends in a hyphen with nothing after it is a prefix ("alku-").
                std::size_t j = i;
                if (j > 0 && a.field[path[j - 1]] == TagField::HyphenBoundary) --j;
                if (w.word_class == WordClass::None && !class_to_right && j > 0 && a.text[path[j - 1]] == U"-") {
                    w.word_class = WordClass::Prefix;
                    class_to_right = true;
                }
                break;
            }
            default: break;
        }
    }
    if (w.word_class == WordClass::NounAdjective) {
        const bool starts_numeral = !path.empty() && a.field[path[0]] == TagField::WordClass &&
                                    a.text[path[0]] == U"[Lu]";
        if (w.comparison == Comparison::Comparative || w.comparison == Comparison::Superlative ||
            w.grammatical_case == Case::StiAdverb || starts_numeral)
            w.word_class = WordClass::Adjective;
    }
    if (w.participle == Participle::PastPassive) w.word_class = WordClass::Adjective;
    // An adverb in -sti has no number, even where an earlier part has one.
    if (w.grammatical_case == Case::StiAdverb) w.number = Number::None;
    if ((w.word_class == WordClass::Adjective || w.word_class == WordClass::NounAdjective) &&
        w.comparison == Comparison::None)
        w.comparison = Comparison::Positive;
    if (w.word_class == WordClass::Noun) w.comparison = Comparison::None;
    w.clitics |= untagged_clitics(a, path);
}

std::string to_utf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size() + 4);
    for (char32_t c : s) append_utf8(out, c);
    return out;
}

// Surface characters of an output string: everything outside tags and groups.
std::size_t surface_length(std::u32string_view o) {
    std::size_t n = 0;
    bool tag = false, group = false;
    for (std::size_t i = 0; i < o.size(); ++i) {
        const char32_t c = o[i];
        if (c == U'[') {
            tag = true;
            if (i + 3 < o.size() && o[i + 1] == U'X' && o[i + 2] != U']' && o[i + 3] == U']') group = true;
            else if (o.substr(i, 3) == U"[X]") group = false;
            continue;
        }
        if (tag) {
            if (c == U']') tag = false;
            continue;
        }
        if (!group) ++n;
    }
    return n;
}

// Each part of a productive compound in its own base form.
void read_parts(const Analyser& a, const std::vector<std::uint16_t>& path, Scratch& s, WordAnalysis& w) {
    std::size_t begin = 0;
    bool compound = false;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        const bool boundary = i < path.size() && a.field[path[i]] == TagField::CompoundBoundary;
        if (!boundary && i < path.size()) continue;
        compound |= boundary;
        std::size_t end = i;
        // The boundary's own hyphen and [Bh] belong to neither part.
        if (end > begin && a.field[path[end - 1]] == TagField::HyphenBoundary) --end;
        if (end > begin && a.text[path[end - 1]] == U"-") --end;
        s.part.clear();
        for (std::size_t j = begin; j < end; ++j) s.part += a.text[path[j]];
        begin = i + 1;
        if (!compound) return;  // no boundary at all: not a compound
        if (s.part.empty()) continue;
        structure_into(s.part, surface_length(s.part), s.structure);
        if (baseform_into(s.part, s.structure, s.base)) w.parts.push_back(to_utf8(s.base));
    }
    if (w.parts.size() < 2) w.parts.clear();
}

// A compound whose last part may be written capitalised as an organisation's name.
bool ends_in_organisation_part(const Analyser& a, const std::vector<std::uint16_t>& path) {
    bool compound = false, organisation = false;
    for (std::uint16_t sym : path) {
        if (a.field[sym] == TagField::CompoundBoundary) {
            compound = true;
            organisation = false;
        } else if (a.text[sym] == U"[Ion]") {
            organisation = true;
        }
    }
    return compound && organisation;
}

void add_unique(std::vector<WordAnalysis>& out, WordAnalysis&& w) {
    if (std::find(out.begin(), out.end(), w) == out.end()) out.push_back(std::move(w));
}

// One completed path: dropped when libvoikko would drop it, otherwise read.
void complete_path(const Analyser& a, std::size_t word_length, Scratch& s, std::vector<WordAnalysis>& out) {
    s.out.clear();
    for (std::uint16_t sym : s.path) s.out += a.text[sym];
    if (!valid_analysis(s.out)) return;
    structure_into(s.out, word_length, s.structure);
    WordAnalysis w;
    if (baseform_into(s.out, s.structure, s.base)) w.base = to_utf8(s.base);
    read_attributes(a, s.path, w);
    read_parts(a, s.path, s, w);
    if (w.word_class == WordClass::Noun && ends_in_organisation_part(a, s.path)) {
        // A compound that may also be written as an organisation's name.
        WordAnalysis name = w;
        name.word_class = WordClass::ProperName;
        if (!name.base.empty()) {
            const Utf8Char first = *decode_at(name.base, 0);
            name.base.replace(0, first.length, encode_utf8(fi_upper(first.value)));
        }
        add_unique(out, std::move(w));
        add_unique(out, std::move(name));
        return;
    }
    add_unique(out, std::move(w));
}

}  // namespace

Result<Analyser> load_analyser(Bytes image) {
    Result<VfstSymbols> header = parse_vfst_symbols(image);
    if (!header) return fail(with_context("reading the morphology", header.error()));
    if (header->big_endian) return fail("the morphology is a big-endian VFST file; only little-endian ones are read in place");
    Analyser a;
    a.cells = image.subspan(header->table_offset, header->cell_count * 8);
    a.cell_count = static_cast<std::uint32_t>(header->cell_count);
    a.symbol_count = static_cast<std::uint16_t>(header->symbols.size());
    a.first_normal = header->first_normal;
    a.first_multichar = header->first_multichar;
    a.flags = std::move(header->flags);
    a.text.resize(a.symbol_count);
    a.field.assign(a.symbol_count, TagField::None);
    a.value.assign(a.symbol_count, 0);
    a.latin_symbol.assign(kLatinEnd, 0);
    for (std::size_t i = 0; i < a.symbol_count; ++i) {
        const std::string& sym = header->symbols[i];
        if (i < a.first_normal) continue;  // epsilon and flags add nothing to the output
        for (Utf8Char c : Utf8Chars(sym)) a.text[i].push_back(c.value);
        if (i >= a.first_multichar) {
            const TagMeaning& m = tag_meaning(sym);
            a.field[i] = m.field;
            a.value[i] = m.value;
        } else {
            const char32_t c = a.text[i][0];
            if (c < kLatinEnd) a.latin_symbol[c] = static_cast<std::uint16_t>(i);
            else a.other_symbol.emplace_back(c, static_cast<std::uint16_t>(i));
        }
    }
    std::sort(a.other_symbol.begin(), a.other_symbol.end());
    Frame start;
    if (!open_state(a, 0, start)) return fail("the morphology's start state lies outside its transition table");
    return a;
}

void analyse_word(const Analyser& a, std::string_view word, std::vector<WordAnalysis>& out) {
    out.clear();
    if (word.empty() || word.size() > kMaxWordChars * 4 || !is_valid_utf8(word)) return;
    std::array<std::uint16_t, kMaxWordChars> input;
    std::size_t length = 0;
    for (Utf8Char c : Utf8Chars(word)) {
        if (length == kMaxWordChars) return;
        const std::uint16_t sym = symbol_of(a, fi_lower(c.value));
        if (sym == 0) return;
        input[length++] = sym;
    }

    Scratch scratch;
    std::array<std::uint16_t, 64> flags{};
    std::array<Frame, kMaxDepth> frames;
    std::size_t depth = 1, paths = 0;
    if (!open_state(a, 0, frames[0])) return;
    frames[0].out = 0;
    frames[0].pos = 0;
    frames[0].feature = 0xFF;
    std::uint32_t steps = 0;
    while (depth > 0) {
        Frame& f = frames[depth - 1];
        if (f.next == f.count) {
            if (f.feature != 0xFF) flags[f.feature] = f.saved;
            --depth;
            continue;
        }
        const std::uint32_t index = f.next == 0 ? f.first : f.first + f.next + f.overflow;
        ++f.next;
        if (++steps > kMaxStepsPerAnalysis) break;
        const Cell c = read_cell(a, index);
        if (c.in == kFinalMarker) {
            if (f.pos != length) continue;
            scratch.path.clear();
            for (std::size_t d = 1; d < depth; ++d)
                if (frames[d].out >= a.first_normal) scratch.path.push_back(frames[d].out);
            complete_path(a, length, scratch, out);
            steps = 0;
            if (++paths == kMaxPaths) break;
            continue;
        }
        if (c.out >= a.symbol_count) continue;
        std::uint16_t pos = f.pos;
        std::uint8_t feature = 0xFF;
        std::uint16_t saved = 0;
        if (c.in == 0) {
        } else if (c.in < a.first_normal) {
            const FlagDiacritic& flag = a.flags[c.in];
            saved = flags[flag.feature];
            if (!pass_flag(flag, flags[flag.feature])) {
                flags[flag.feature] = saved;
                continue;
            }
            feature = flag.feature;
        } else if (c.in < a.first_multichar) {
            if (pos == length || input[pos] != c.in) continue;
            ++pos;
        } else {
            continue;  // a tag or no symbol at all on the input side: never matches
        }
        if (depth == kMaxDepth || !open_state(a, c.target, frames[depth])) {
            if (feature != 0xFF) flags[feature] = saved;
            continue;
        }
        Frame& next = frames[depth];
        next.out = c.out;
        next.pos = pos;
        next.feature = feature;
        next.saved = saved;
        ++depth;
    }
}

}  // namespace orvello
