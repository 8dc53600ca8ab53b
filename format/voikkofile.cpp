// Reading mor.vfst. Every structural assumption the enumeration makes is
// checked here, so a changed voikko-fi stops the build with a precise reason
// instead of producing a quietly wrong index.
#include "format/voikkofile.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string_view>

#include "format/utf8.hpp"
#include "format/voikkotags.hpp"

namespace orvello {

namespace {

// Both are compared under each byte order, so a match also tells how the rest of the image is to
// be read.
constexpr std::uint32_t kMagic1 = 0x00013A6E;
constexpr std::uint32_t kMagic2 = 0x000351FA;

// The tags whose meaning the enumeration, STRUCTURE and BASEFORM depend on.
constexpr std::string_view kRequiredTags[] = {
    "[Bc]",  "[Bh]",  "[Bm]",  "[Xp]", "[Xj]",   "[Xr]", "[X]",   "[Ef]",  "[Fkin]", "[Fkaan]", "[Fko]", "[Ln]",
    "[Ll]",  "[Lnl]", "[Lt]",  "[Lu]", "[Lur]",  "[La]", "[Lee]", "[Les]", "[Lep]",  "[Lem]",   "[Dg]",  "[De]",
    "[Ica]", "[Icu]", "[Isf]", "[Sn]", "[Ssti]", "[Nm]", "[Ny]",  "[Tn4]", "[Cc]",   "[Cs]",    "[O1y]", "[O2y]",
    "[O1m]", "[O2m]", "[O3]",  "[Rv]", "[Ra]",   "[Ru]", "[Rt]",  "[Rm]",  "[Re]",
};

// Does no bounds check: the caller makes sure that four bytes exist at `at`. Bytes are widened
// before the shift because a byte of 0x80 or more shifted by 24 would not fit a signed int.
std::uint32_t rd32(std::span<const std::uint8_t> b, std::size_t at, bool big) {
    if (big)
        return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
               b[at + 3];
    return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
           (std::uint32_t{b[at + 3]} << 24);
}
std::uint16_t rd16(std::span<const std::uint8_t> b, std::size_t at, bool big) {
    if (big) return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Some fields are split by value: of the negative tags only [Ef] gets a kind of its own while [Et]
// and [Eb] stay Tag, and of the number tags only [Nm] does while [Ny] stays Tag.
SymbolKind tag_kind(std::string_view s) {
    const TagMeaning& m = tag_meaning(s);
    switch (m.field) {
        case TagField::CompoundBoundary: return SymbolKind::Bc;
        case TagField::HyphenBoundary: return SymbolKind::Bh;
        case TagField::LemmaGroup: return SymbolKind::Xp;
        case TagField::SuffixGroup: return SymbolKind::Xj;
        case TagField::StructureGroup: return SymbolKind::Xr;
        case TagField::SourceGroup: return SymbolKind::Xs;
        case TagField::GroupEnd: return SymbolKind::XEnd;
        case TagField::Negative:
            return m.value == static_cast<std::uint8_t>(Negative::NotConnegative) ? SymbolKind::Ef : SymbolKind::Tag;
        case TagField::Clitic: return SymbolKind::FocusTag;
        case TagField::Possessive: return SymbolKind::Possessive;
        case TagField::Comparison: return SymbolKind::Comparison;
        case TagField::Number:
            return m.value == static_cast<std::uint8_t>(Number::Plural) ? SymbolKind::Plural : SymbolKind::Tag;
        case TagField::Participle: return SymbolKind::Participle;
        case TagField::WordClass: return SymbolKind::ClassTag;
        default: return SymbolKind::Tag;
    }
}

// Needs valid UTF-8, which parse_vfst_symbols has checked for each symbol before parse_vfst calls
// this.
std::u32string to_u32(std::string_view s) {
    std::u32string out;
    for (Utf8Char c : Utf8Chars(s)) out.push_back(c.value);
    return out;
}

}  // namespace

// The count sits in the cell right after the state's first one. It is filled in only for states
// whose more-count is 255, and parse_vfst stores it before it asks for their transitions.
std::uint32_t Vfst::overflow_count(std::uint32_t state) const { return overflow[state + 1]; }

// A binary search that relies on char_map being sorted. Pairing `c` with 0 makes the key sort
// before any real entry for `c`, since ordinary symbols are numbered from 1 up; 0 is epsilon and
// can thus mean "none".
std::uint16_t Vfst::char_symbol(char32_t c) const {
    auto it = std::lower_bound(char_map.begin(), char_map.end(), std::pair<char32_t, std::uint16_t>{c, 0});
    if (it == char_map.end() || it->first != c) return 0;
    return it->second;
}

// Searches the tags alone, so the text of a flag or an ordinary character is not found here.
// Symbol 0 is epsilon and lies before the tags, which frees 0 to mean "absent".
std::uint16_t Vfst::tag(std::string_view name) const {
    for (std::size_t i = first_multichar; i < symbols.size(); ++i)
        if (symbols[i] == name) return static_cast<std::uint16_t>(i);
    return 0;
}

Result<VfstSymbols> parse_vfst_symbols(std::span<const std::uint8_t> b) {
    // The fixed reads below reach byte 17: the magic numbers at 0 and 4, the weight byte at 8 and
    // the symbol count at 16.
    if (b.size() < 18) return fail(fmt::format("the transducer is {} bytes, too short for a VFST header", b.size()));
    bool big = false;
    if (rd32(b, 0, false) == kMagic1 && rd32(b, 4, false) == kMagic2)
        big = false;
    else if (rd32(b, 0, true) == kMagic1 && rd32(b, 4, true) == kMagic2)
        big = true;
    else
        return fail("the transducer does not start with the VFST magic numbers");
    if (b[8] != 0)
        return fail(fmt::format(
            "the transducer is weighted (header byte 8 is {}); only unweighted morphologies are supported", b[8]));

    VfstSymbols v;
    v.big_endian = big;
    std::size_t n = rd16(b, 16, big);
    std::size_t p = 18;
    for (std::size_t i = 0; i < n; ++i) {
        // `p` never passes the end of the image, because it is set to one past a zero byte found
        // inside it. If it equals the end, the search covers nothing and the table is reported as
        // cut short.
        auto end = std::find(b.begin() + static_cast<std::ptrdiff_t>(p), b.end(), 0);
        if (end == b.end()) return fail(fmt::format("the symbol table ends inside symbol {} of {}", i, n));
        std::string s(reinterpret_cast<const char*>(b.data()) + p, static_cast<std::size_t>(end - b.begin()) - p);
        if (!is_valid_utf8(s)) return fail(fmt::format("symbol {} is not valid UTF-8", i));
        p = static_cast<std::size_t>(end - b.begin()) + 1;
        v.symbols.push_back(std::move(s));
    }
    // Epsilon must be number 0, since the lookups return 0 for "no such symbol" and the flags are
    // counted from 1.
    if (n == 0 || !v.symbols[0].empty()) return fail("symbol 0 of the transducer is not epsilon");

    // Classification by position, as the analyser does it.
    std::size_t f = 1;
    while (f < n && v.symbols[f].starts_with("@")) ++f;
    // The symbols now fall into three runs: flags in [1, f), ordinary characters in [f, m) and
    // tags in [m, n). The loop below refuses anything else after the first tag; strays in the
    // middle run are caught by the single-character check further down.
    std::size_t m = f;
    while (m < n && !v.symbols[m].starts_with("[")) ++m;
    for (std::size_t i = m; i < n; ++i)
        if (!v.symbols[i].starts_with("[") || !v.symbols[i].ends_with("]") || v.symbols[i].size() < 3)
            return fail(fmt::format("symbol {} (\"{}\") follows the tags but is not a tag", i, v.symbols[i]));
    // Neither cast loses anything, because f and m are at most n when there are symbols, and n was
    // read from 16 bits.
    v.first_normal = static_cast<std::uint16_t>(f);
    v.first_multichar = static_cast<std::uint16_t>(m);

    // Flag diacritics: @OP.FEATURE.VALUE@ or @OP.FEATURE@.
    std::map<std::string, std::uint8_t> features;
    // Value numbers are shared by all features. That does no harm, as pass_flag compares a value
    // only with what the same feature holds, so equal text needs just an equal number.
    std::map<std::string, std::uint16_t> values;
    v.flags.resize(n);
    for (std::size_t i = 1; i < f; ++i) {
        const std::string& s = v.symbols[i];
        // The shortest form is "@P.X@", five bytes, so the size test also covers the reads of s[1]
        // and s[2].
        if (s.size() < 5 || s.back() != '@' || s[2] != '.')
            return fail(fmt::format("flag diacritic {} (\"{}\") is not of the form @OP.FEATURE[.VALUE]@", i, s));
        FlagDiacritic fl;
        switch (s[1]) {
            case 'P': fl.op = FlagOp::Set; break;
            case 'C': fl.op = FlagOp::Clear; break;
            case 'U': fl.op = FlagOp::Unify; break;
            case 'R': fl.op = FlagOp::Require; break;
            case 'D': fl.op = FlagOp::Disallow; break;
            default: return fail(fmt::format("flag diacritic \"{}\" has the unknown operation {}", s, s[1]));
        }
        // Drops the three leading bytes and the closing "@": "@U.A.b@" has 7 bytes, so 3 are taken
        // from index 3, giving "A.b". The split at the first dot then yields feature "A" and value
        // "b".
        std::string body = s.substr(3, s.size() - 4);
        std::string feature = body, value;
        bool has_value = false;
        if (auto dot = body.find('.'); dot != std::string::npos) {
            feature = body.substr(0, dot);
            value = body.substr(dot + 1);
            has_value = true;
        }
        // The new number is worked out before the insertion, so features count from 0 in order of
        // appearance. The limit is tested after it, so a 65th feature fails while numbers 0 to 63
        // fit the walker's array.
        auto [fit, fnew] = features.try_emplace(feature, static_cast<std::uint8_t>(features.size()));
        if (features.size() > kMaxFeatures)
            return fail(fmt::format("the transducer has more than {} flag features", kMaxFeatures));
        fl.feature = fit->second;
        // "@R.A@" has no value and gets 1, "any"; "@U.A.@" has an empty one and gets 0, the same
        // as an unset feature. Named values start at 2, so the first distinct one gets 2 and the
        // next 3.
        if (!has_value)
            fl.value = 1;
        else if (value.empty())
            fl.value = 0;
        else
            fl.value = values.try_emplace(value, static_cast<std::uint16_t>(values.size() + 2)).first->second;
        v.flags[i] = fl;
    }
    v.feature_count = features.size();

    // parse_vfst takes the first code point of each of these as its key in char_map, so an empty
    // symbol or one of several characters would break the lookup.
    for (std::size_t i = f; i < m; ++i)
        if (scalar_count(v.symbols[i]) != 1)
            return fail(fmt::format("ordinary symbol {} (\"{}\") is not a single character", i, v.symbols[i]));

    // Collects every absent tag before failing, so that one message names them all.
    std::vector<std::string> missing;
    for (std::string_view t : kRequiredTags)
        if (std::find(v.symbols.begin() + static_cast<std::ptrdiff_t>(m), v.symbols.end(), t) == v.symbols.end())
            missing.emplace_back(t);
    if (!missing.empty())
        return fail(
            fmt::format("the transducer lacks the tag(s) {} that this build relies on", fmt::join(missing, " ")));

    // Padding to the cell size, then the table.
    constexpr std::size_t cell_size = 8;
    // Alignment is counted from the start of the image: a symbol table that ends at byte 21 is
    // followed by three zero bytes, and cell 0 starts at 24.
    while (p % cell_size) {
        if (p >= b.size() || b[p] != 0) return fail("the padding after the symbol table is not zero bytes");
        ++p;
    }
    if ((b.size() - p) % cell_size)
        return fail(fmt::format("the transition table is {} bytes, not a whole number of 8-byte cells", b.size() - p));
    std::size_t cells = (b.size() - p) / cell_size;
    // A cell stores its target in three bytes, so a larger table would hold cells that no
    // transition could name.
    if (cells == 0 || cells > 0xFFFFFF) return fail(fmt::format("the transition table has {} cells", cells));
    v.table_offset = p;
    v.cell_count = cells;
    return v;
}

// Takes the checked header from parse_vfst_symbols, decodes the cells into arrays, and then
// follows the transitions from cell 0. Cells that cannot be reached from there are decoded but not
// checked.
Result<Vfst> parse_vfst(std::span<const std::uint8_t> b) {
    Result<VfstSymbols> header = parse_vfst_symbols(b);
    if (!header) return fail(header.error());
    const bool big = header->big_endian;
    // The symbol count has to be taken here, before the symbols are moved out of the header below.
    const std::size_t n = header->symbols.size(), f = header->first_normal, m = header->first_multichar;
    const std::size_t p = header->table_offset, cells = header->cell_count;
    constexpr std::size_t cell_size = 8;

    Vfst v;
    v.symbols = std::move(header->symbols);
    v.flags = std::move(header->flags);
    v.feature_count = header->feature_count;
    v.first_normal = header->first_normal;
    v.first_multichar = header->first_multichar;
    v.kind.resize(n, SymbolKind::Tag);
    v.kind[0] = SymbolKind::Epsilon;
    for (std::size_t i = 1; i < f; ++i) v.kind[i] = SymbolKind::Flag;

    v.text.resize(n);
    for (std::size_t i = 0; i < n; ++i) v.text[i] = to_u32(v.symbols[i]);
    for (std::size_t i = f; i < m; ++i) {
        v.kind[i] = SymbolKind::Char;
        v.char_map.emplace_back(v.text[i][0], static_cast<std::uint16_t>(i));
    }
    // char_symbol searches this by code point, so it must be sorted before use.
    std::sort(v.char_map.begin(), v.char_map.end());
    for (std::size_t i = m; i < n; ++i) v.kind[i] = tag_kind(v.symbols[i]);

    v.cells.resize(cells);
    v.more.resize(cells);
    // Stays 0 until the walk below meets a state with an overflow cell. A cell alone does not show
    // whether it is a transition or a count; only the state before it does.
    v.overflow.assign(cells, 0);
    for (std::size_t i = 0; i < cells; ++i) {
        std::size_t at = p + i * cell_size;
        VfstCell& c = v.cells[i];
        c.in = rd16(b, at, big);
        c.out = rd16(b, at + 2, big);
        // A cell is 8 bytes: input symbol, output symbol, a three-byte target in the image's byte
        // order, and the more-count in byte 7 in either order.
        if (big)
            c.target = (std::uint32_t{b[at + 4]} << 16) | (std::uint32_t{b[at + 5]} << 8) | b[at + 6];
        else
            c.target = std::uint32_t{b[at + 4]} | (std::uint32_t{b[at + 5]} << 8) | (std::uint32_t{b[at + 6]} << 16);
        v.more[i] = b[at + 7];
    }
    // Walk every reachable state once to check the cells the walker will read.
    std::vector<bool> seen(cells, false);
    // A stack of states still to check. A state is marked as seen when it is pushed, not when it
    // is popped, so each is handled once and cycles come to an end.
    std::vector<std::uint32_t> todo{0};
    seen[0] = true;
    while (!todo.empty()) {
        std::uint32_t s = todo.back();
        todo.pop_back();
        // Must run before transitions(s), which reads this count. With a state at 10 and a count
        // of 300, cell 11 is the overflow cell and the other transitions are cells 12 to 311.
        if (v.more[s] == 255) {
            if (s + 1 >= cells) return fail(fmt::format("state {} has an overflow cell past the table", s));
            v.overflow[s + 1] = rd32(b, p + (s + 1) * cell_size, big);
        }
        auto r = v.transitions(s);
        if (r.rest_end > cells) return fail(fmt::format("state {} has transitions past the end of the table", s));
        auto visit = [&](std::uint32_t i) -> Result<void> {
            const VfstCell& c = v.cells[i];
            // Must come before the range check: the marker 0xFFFF is never below n, so a final
            // cell would otherwise be refused as naming an unknown symbol. Its target is not
            // followed.
            if (c.in == kFinalMarker) return {};
            if (c.in >= n || c.out >= n) return fail(fmt::format("cell {} names a symbol beyond the {} symbols", i, n));
            // Input symbols are thus limited to epsilon, flags and ordinary characters; tags may
            // appear only as output.
            if (c.in >= m) return fail(fmt::format("cell {} has the tag \"{}\" on its input side", i, v.symbols[c.in]));
            if (c.target >= cells) return fail(fmt::format("cell {} targets cell {} beyond the table", i, c.target));
            if (!seen[c.target]) {
                seen[c.target] = true;
                todo.push_back(c.target);
            }
            return {};
        };
        // The state's first cell is itself a transition, and the rest may start one or two cells
        // later, so it is visited apart.
        if (auto e = visit(r.first); !e) return fail(e.error());
        for (std::uint32_t i = r.rest_begin; i < r.rest_end; ++i)
            if (auto e = visit(i); !e) return fail(e.error());
    }
    return v;
}

Result<Vfst> load_vfst(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(fmt::format("cannot open {} (Debian package voikko-fi)", path.string()));
    // The extra parentheses keep this from being read as a function declaration. The bytes can go
    // when the function returns, since the parsed result holds its own copies.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto v = parse_vfst(bytes);
    if (!v) return fail(with_context(fmt::format("reading the morphology {}", path.string()), v.error()));
    return v;
}

}  // namespace orvello
