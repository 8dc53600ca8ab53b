// The analysis-direction search over the transducer, and the attributes of
// each path, both following libvoikko's Finnish analyser so that the two
// agree on every word.
#include "core/analyser.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>

#include "format/utf8.hpp"
#include "format/voikkotext.hpp"

namespace orvello {

using namespace std::string_view_literals;

namespace {

// The limits of libvoikko's Finnish analyser: beyond them it gives up, and so
// do we, which also bounds the work a hostile word can cause.
constexpr std::size_t kMaxWordChars = 255;
constexpr std::size_t kMaxDepth = 2000;
constexpr std::uint32_t kMaxStepsPerAnalysis = 100000;
constexpr std::size_t kMaxPaths = 99;
constexpr char32_t kLatinEnd = 0x250;
constexpr std::uint32_t kNoCell = 0xFFFFFFFF;  // cell indices have 24 bits

// What a tag makes the output-string readers do: validity rules apply only
// with hyphen boundaries and proper names, capitals only with these tags.
constexpr std::uint8_t kMarkValidity = 1, kMarkCase = 2;

std::uint8_t tag_marks(TagField field, std::uint8_t value) {
    const auto cls = static_cast<WordClass>(value);
    const bool proper = field == TagField::WordClass && (cls == WordClass::FirstName || cls == WordClass::Surname ||
                                                         cls == WordClass::PlaceName || cls == WordClass::ProperName);
    const bool cased = proper || field == TagField::StructureGroup || field == TagField::Derivation ||
                       (field == TagField::WordClass && (cls == WordClass::Abbreviation || cls == WordClass::Numeral));
    return static_cast<std::uint8_t>(((proper || field == TagField::HyphenBoundary) ? kMarkValidity : 0) |
                                     (cased ? kMarkCase : 0));
}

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

std::uint16_t input_of(const std::uint8_t* table, std::uint32_t cell) {
    std::uint16_t in;
    std::memcpy(&in, table + std::size_t{cell} * 8, 2);
    if constexpr (std::endian::native == std::endian::big) in = std::byteswap(in);
    return in;
}

// The depth-first search of libvoikko's analyser over the paths whose input
// is the word, with one difference that changes nothing it finds: a run of
// states that each have a single transition (most of the transducer: its
// output tags come one state at a time) is followed inside one frame, and a
// state's characters are searched, not scanned. All its memory is fixed-size
// and lives on the stack.
class Search {
public:
    Search(const Analyser& a, const std::uint16_t* input, std::uint16_t length)
        : a_(a), table_(a.cells.data()), input_(input), length_(length) {}

    // Calls `found(path)` with the output symbols (>= F) of every path.
    template <class Found>
    void run(Found&& found) {
        std::size_t paths = 0;
        if (!enter(0, 0)) return;
        while (depth_ > 0) {
            Frame& f = frames_[depth_ - 1];
            if (f.cur == f.end) {
                leave(f);
                --depth_;
                continue;
            }
            if (f.cur == f.skip && ++f.cur == f.end) continue;
            const Cell c = read_cell(a_, f.cur);
            if (!f.narrowed && c.in >= a_.first_normal && c.in != kFinalMarker) {
                if (f.pos == length_)
                    f.cur = f.end;
                else {
                    narrow(f, input_[f.pos]);
                    prefetch_targets(f.cur + 1, f.end);
                }
                continue;
            }
            ++f.cur;
            if (++steps_ > kMaxStepsPerAnalysis) return;
            if (c.in == kFinalMarker) {
                if (f.pos != length_) continue;
                found(std::span<const std::uint16_t>(out_.data(), out_height_));
                steps_ = 0;
                if (++paths == kMaxPaths) return;
                continue;
            }
            const std::uint16_t pos = f.pos;
            const std::uint32_t out_base = out_height_, undo_base = undo_height_;
            if (!take(c, pos) || !enter(c.target, pos + (c.in >= a_.first_normal))) {
                rollback(out_base, undo_base);
                continue;
            }
            Frame& entered = frames_[depth_ - 1];
            entered.out_base = out_base;
            entered.undo_base = undo_base;
        }
    }

private:
    struct Frame {
        std::uint32_t cur;       // the next cell to try
        std::uint32_t end;       // one past the state's last cell
        std::uint32_t skip;      // the overflow cell of a large state, never a transition (kNoCell: none)
        std::uint32_t out_base;  // output and flag changes before the transition into this frame
        std::uint32_t undo_base;
        std::uint16_t pos;      // input consumed on arrival
        std::uint8_t narrowed;  // 1 once [cur, end) holds only cells with the next input character
    };

    // Applies the transition's input side (a flag, or a character that must
    // be the next input) and appends its output; false when it cannot be taken.
    // Inlined: it is on the path of every transition the search tries.
    [[gnu::always_inline]] bool take(const Cell& c, std::uint16_t pos) {
        if (c.in == 0) {
        } else if (c.in < a_.first_normal) {
            const FlagDiacritic& flag = a_.flags[c.in];
            std::uint16_t& value = flags_[flag.feature];
            const std::uint16_t before = value;
            // A damaged transducer can chain flags without end; the stack of
            // their undo records is bounded like the output stack.
            if (!pass_flag(flag, value) || undo_height_ == kMaxDepth) {
                value = before;
                return false;
            }
            undo_[undo_height_++] = {flag.feature, before};
        } else if (c.in < a_.first_multichar) {
            if (input_[pos] != c.in) return false;
        } else {
            return false;  // a tag or no symbol at all on the input side: never matches
        }
        if (c.out >= a_.first_normal) {
            if (out_height_ == kMaxDepth) return false;
            out_[out_height_++] = c.out;
        }
        return true;
    }

    // Moves into the state at `cell` with `pos` characters consumed, through
    // any run of single-transition states; pushes a frame for the state where
    // the run ends. False when the path ends there without a way on.
    bool enter(std::uint32_t cell, std::uint16_t pos) {
        // In locals, which the stores into the output and undo stacks cannot alias.
        const std::uint32_t cell_count = a_.cell_count;
        const std::uint16_t first_normal = a_.first_normal;
        for (;;) {
            if (cell >= cell_count) return false;
            const Cell c = read_cell(a_, cell);
            if (c.more == 0) {
                if (++steps_ > kMaxStepsPerAnalysis) return false;
                if (c.in == 0) {  // an output tag on its own: by far the most common state
                    if (c.out >= first_normal) {
                        if (out_height_ == kMaxDepth) return false;
                        out_[out_height_++] = c.out;
                    }
                    cell = c.target;
                    continue;
                }
                if (c.in != kFinalMarker) {
                    if (!take(c, pos)) return false;
                    pos += c.in >= first_normal;
                    cell = c.target;
                    continue;
                }
            }
            if (depth_ == kMaxDepth) return false;
            Frame& f = frames_[depth_];
            std::uint64_t end = std::uint64_t{cell} + c.more + 1;
            f.skip = kNoCell;
            if (c.more == 255) {
                if (std::uint64_t{cell} + 1 >= cell_count) return false;
                std::uint32_t x;
                std::memcpy(&x, table_ + (std::size_t{cell} + 1) * 8, 4);
                if constexpr (std::endian::native == std::endian::big) x = std::byteswap(x);
                end = std::uint64_t{cell} + x + 2;
                f.skip = cell + 1;
            }
            if (end > cell_count) return false;
            f.cur = cell;
            f.end = static_cast<std::uint32_t>(end);
            f.narrowed = 0;
            f.pos = pos;
            Cell head = c;
            if (head.in == kFinalMarker && pos != length_) {
                // The path cannot end here: the state is what follows its final mark.
                ++f.cur;
                if (f.cur == f.skip) ++f.cur;
                if (f.cur == f.end) return false;
                head = read_cell(a_, f.cur);
            }
            // A state that starts with a character has nothing but characters.
            if (head.in >= first_normal && head.in != kFinalMarker) {
                if (pos == length_) return false;
                narrow(f, input_[pos]);
                if (f.cur == f.end) return false;
                if (f.end - f.cur == 1) {
                    // One way on, as from a single-transition state.
                    const Cell only = read_cell(a_, f.cur);
                    if (++steps_ > kMaxStepsPerAnalysis || !take(only, pos)) return false;
                    ++pos;
                    cell = only.target;
                    continue;
                }
            }
            prefetch_targets(f.cur + 1, f.end);
            ++depth_;
            return true;
        }
    }

    // These cells' targets will be entered after the paths through the cell
    // before them: start fetching those that lie far away. Eight, not four:
    // a narrowed run of one character often has more, and the search walks
    // a chain of dependent reads meanwhile.
    void prefetch_targets(std::uint32_t from, std::uint32_t end) {
        for (std::uint32_t k = from, stop = std::min(end, from + 8); k < stop; ++k) {
            const Cell other = read_cell(a_, k);
            if (other.target >= a_.cell_count || other.target - k + 8 <= 16) continue;
            __builtin_prefetch(table_ + std::size_t{other.target} * 8);
        }
    }

    // A state's cells hold epsilon and flag inputs first, then its characters
    // in ascending order: from the first character on, only the run of cells
    // with the next input character can be taken, and a search finds it.
    void narrow(Frame& f, std::uint16_t wanted) {
        f.narrowed = 1;
        if (f.skip != kNoCell && f.cur <= f.skip) {
            if (f.cur != f.skip) return;  // the first cell of a large state is a character: try them one by one
            ++f.cur;
        }
        std::uint32_t lo = f.cur, hi = f.end;
        while (hi - lo > 8) {
            const std::uint32_t mid = lo + (hi - lo) / 2;
            if (input_of(table_, mid) < wanted)
                lo = mid + 1;
            else
                hi = mid;
        }
        while (lo < hi && input_of(table_, lo) < wanted) ++lo;
        std::uint32_t end = lo;
        while (end < f.end && input_of(table_, end) == wanted) ++end;
        f.cur = lo;
        f.end = end;
    }

    void rollback(std::uint32_t out_base, std::uint32_t undo_base) {
        out_height_ = out_base;
        while (undo_height_ > undo_base) {
            const Undo& u = undo_[--undo_height_];
            flags_[u.feature] = u.value;
        }
    }

    void leave(const Frame& f) { rollback(f.out_base, f.undo_base); }

    struct Undo {
        std::uint8_t feature;
        std::uint16_t value;
    };

    const Analyser& a_;
    const std::uint8_t* table_;
    const std::uint16_t* input_;
    const std::uint16_t length_;
    std::uint32_t steps_ = 0;
    std::size_t depth_ = 0;
    std::uint32_t out_height_ = 0, undo_height_ = 0;
    std::array<std::uint16_t, kMaxFeatures> flags_{};
    std::array<Frame, kMaxDepth> frames_;
    std::array<std::uint16_t, kMaxDepth> out_;
    std::array<Undo, kMaxDepth> undo_;
};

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
};

bool is_tag(const Analyser& a, std::uint16_t s) { return s >= a.first_multichar; }

template <class E>
E as(std::uint8_t v) {
    return static_cast<E>(v);
}

// The untagged focus particles (-pA, -hAn, -pAhAn, -pAs): letters at the very
// end, after a tagged particle or before a closing [Ef].
std::uint8_t untagged_clitics(const Analyser& a, std::span<const std::uint16_t> path) {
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
    // The letters are single characters, so the path ends in a particle when
    // its last symbols spell it.
    auto ends = [&](std::u32string_view back, std::u32string_view front) {
        if (end - begin < back.size()) return false;
        bool b = true, f = true;
        for (std::size_t k = 0; k < back.size(); ++k) {
            const char32_t c = a.text[path[end - back.size() + k]][0];
            b &= c == back[k];
            f &= c == front[k];
        }
        return b || f;
    };
    if (ends(U"pahan"sv, U"pähän"sv)) return CliticPa | CliticHan;
    if (ends(U"han"sv, U"hän"sv)) return CliticHan;
    if (ends(U"pas"sv, U"päs"sv)) return CliticPas;
    if (ends(U"pa"sv, U"pä"sv)) return CliticPa;
    return 0;
}

// The grammatical attributes, read from the tags right to left: for each the
// rightmost tag that applies wins.
void read_attributes(const Analyser& a, std::span<const std::uint16_t> path, WordAnalysis& w) {
    w.clitics = untagged_clitics(a, path);
    // The [Ef] that closes an untagged particle marks the particle, not the form.
    if (w.clitics && a.field[path.back()] == TagField::Negative) path = path.first(path.size() - 1);
    bool class_to_right = false, boundary_to_right = false;
    // A participle with a possessive suffix ends in a class tag of its own.
    const bool ends_as_noun = !path.empty() && path.back() == a.noun;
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
                if (w.grammatical_case == Case::None && w.word_class != WordClass::Prefix &&
                    w.word_class != WordClass::Adverb)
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
                // An [Ef] after a particle's tag belongs to the particle.
                if (w.negative == Negative::None && !(i > 0 && a.field[path[i - 1]] == TagField::Clitic))
                    w.negative = as<Negative>(v);
                break;
            case TagField::Clitic: w.clitics |= v; break;
            case TagField::CompoundBoundary: {
                boundary_to_right = true;
                // A part that ends in a hyphen with nothing after it is a prefix ("alku-").
                std::size_t j = i;
                if (j > 0 && a.field[path[j - 1]] == TagField::HyphenBoundary) --j;
                if (w.word_class == WordClass::None && !class_to_right && j > 0 && path[j - 1] == a.hyphen) {
                    w.word_class = WordClass::Prefix;
                    class_to_right = true;
                }
                break;
            }
            default: break;
        }
    }
    if (w.word_class == WordClass::NounAdjective) {
        const bool starts_numeral = !path.empty() && path[0] == a.numeral;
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
            if (i + 3 < o.size() && o[i + 1] == U'X' && o[i + 2] != U']' && o[i + 3] == U']')
                group = true;
            else if (o.substr(i, 3) == U"[X]")
                group = false;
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
void read_parts(const Analyser& a, std::span<const std::uint16_t> path, Scratch& s, WordAnalysis& w) {
    if (std::none_of(path.begin(), path.end(),
                     [&](std::uint16_t sym) { return a.field[sym] == TagField::CompoundBoundary; }))
        return;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && a.field[path[i]] != TagField::CompoundBoundary) continue;
        std::size_t end = i;
        // The boundary's own hyphen and [Bh] belong to neither part.
        if (end > begin && a.field[path[end - 1]] == TagField::HyphenBoundary) --end;
        if (end > begin && path[end - 1] == a.hyphen) --end;
        s.part.clear();
        std::uint8_t marks = 0;
        for (std::size_t j = begin; j < end; ++j) {
            s.part += a.text[path[j]];
            marks |= a.marks[path[j]];
        }
        begin = i + 1;
        if (s.part.empty()) continue;
        if (marks & kMarkCase)
            structure_into(s.part, surface_length(s.part), s.structure);
        else
            s.structure.clear();
        if (baseform_into(s.part, s.structure, s.base)) w.parts.push_back(to_utf8(s.base));
    }
    if (w.parts.size() < 2) w.parts.clear();
}

// The lemma of the last part when a derivation follows it: in
// "[Lt][Xp]tulostaa[X]tulost[Ln][Xj]us[X]u..." it is tulostaa. Only a word
// that is not a compound has one.
std::string derivation_root(std::u32string_view o) {
    const std::size_t lemma = o.rfind(U"[Xp]");
    if (lemma == std::u32string_view::npos || o.find(U"[Bc]") != std::u32string_view::npos) return {};
    const std::size_t close = o.find(U"[X]", lemma);
    if (close == std::u32string_view::npos || o.find(U"[Xj]", close) == std::u32string_view::npos) return {};
    std::u32string root;
    for (char32_t c : o.substr(lemma + 4, close - lemma - 4))
        if (c != U'=') root.push_back(c);
    return to_utf8(root);
}

// A compound whose last part may be written capitalised as an organisation's name.
bool ends_in_organisation_part(const Analyser& a, std::span<const std::uint16_t> path) {
    bool compound = false, organisation = false;
    for (std::uint16_t sym : path) {
        if (a.field[sym] == TagField::CompoundBoundary) {
            compound = true;
            organisation = false;
        } else if (sym == a.organisation) {
            organisation = true;
        }
    }
    return compound && organisation;
}

void add_unique(std::vector<WordAnalysis>& out, WordAnalysis&& w) {
    if (std::find(out.begin(), out.end(), w) == out.end()) out.push_back(std::move(w));
}

// One completed path: dropped when libvoikko would drop it, otherwise read.
void complete_path(const Analyser& a, std::size_t word_length, std::span<const std::uint16_t> path, Scratch& s,
                   std::vector<WordAnalysis>& out) {
    std::uint8_t marks = 0;
    std::size_t length = 0;
    for (std::uint16_t sym : path) {
        if (sym >= a.symbol_count) return;  // a damaged table names no such symbol
        length += a.text[sym].size();
        marks |= a.marks[sym];
    }
    s.out.resize_and_overwrite(length, [&](char32_t* o, std::size_t) {
        for (std::uint16_t sym : path) o = std::copy(a.text[sym].begin(), a.text[sym].end(), o);
        return length;
    });
    // Without the tags they act on, the filter keeps every path and STRUCTURE
    // capitalises nothing: both are skipped.
    if ((marks & kMarkValidity) && !valid_analysis(s.out)) return;
    if (marks & kMarkCase)
        structure_into(s.out, word_length, s.structure);
    else
        s.structure.clear();
    WordAnalysis w;
    if (baseform_into(s.out, s.structure, s.base)) w.base = to_utf8(s.base);
    read_attributes(a, path, w);
    read_parts(a, path, s, w);
    w.root = derivation_root(s.out);
    if (w.root == w.base) w.root.clear();
    if (w.word_class == WordClass::Noun && ends_in_organisation_part(a, path)) {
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
    if (header->big_endian)
        return fail("the morphology is a big-endian VFST file; only little-endian ones are read in place");
    Analyser a;
    a.cells = image.subspan(header->table_offset, header->cell_count * 8);
    a.cell_count = static_cast<std::uint32_t>(header->cell_count);
    a.symbol_count = static_cast<std::uint16_t>(header->symbols.size());
    a.first_normal = header->first_normal;
    a.first_multichar = header->first_multichar;
    a.flags = std::move(header->flags);
    a.text.resize(a.symbol_count);
    a.field.assign(a.symbol_count, TagField::None);
    a.marks.assign(a.symbol_count, 0);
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
            if (c < kLatinEnd)
                a.latin_symbol[c] = static_cast<std::uint16_t>(i);
            else
                a.other_symbol.emplace_back(c, static_cast<std::uint16_t>(i));
        }
    }
    std::sort(a.other_symbol.begin(), a.other_symbol.end());
    auto find = [&](std::string_view text) {
        const auto it = std::find(header->symbols.begin() + a.first_normal, header->symbols.end(), text);
        return static_cast<std::uint16_t>(it == header->symbols.end() ? 0 : it - header->symbols.begin());
    };
    for (std::size_t i = a.first_multichar; i < a.symbol_count; ++i) a.marks[i] = tag_marks(a.field[i], a.value[i]);
    a.hyphen = find("-");
    a.noun = find("[Ln]");
    a.numeral = find("[Lu]");
    a.organisation = find("[Ion]");
    return a;
}

void analyse_word(const Analyser& a, std::string_view word, std::vector<WordAnalysis>& out) {
    out.clear();
    if (word.empty() || word.size() > kMaxWordChars * 4 || !is_valid_utf8(word)) return;
    std::array<std::uint16_t, kMaxWordChars + 1> input;
    std::size_t length = 0;
    for (Utf8Char c : Utf8Chars(word)) {
        if (length == kMaxWordChars) return;
        const std::uint16_t sym = symbol_of(a, fi_lower(c.value));
        if (sym == 0) return;
        input[length++] = sym;
    }

    input[length] = 0;  // no character: the input is consumed

    Scratch scratch;
    scratch.out.reserve(512);
    Search search(a, input.data(), static_cast<std::uint16_t>(length));
    search.run([&](std::span<const std::uint16_t> path) { complete_path(a, length, path, scratch, out); });
}

}  // namespace orvello
