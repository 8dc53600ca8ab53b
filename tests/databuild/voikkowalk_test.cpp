// The VFST reader, the flag diacritics and the analyser's derived attributes,
// on small hand-made transducers and on output strings the analyser itself
// produced.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "databuild/voikkowalk.hpp"
#include "format/utf8.hpp"
#include "format/voikkofile.hpp"
#include "format/voikkotext.hpp"

using namespace orvello;

namespace {

// Goes into each symbol table the tests build, since parse_vfst turns down a table that lacks a
// needed tag, as the case without "[Xj]" shows. A tag the reader starts to require must be added
// here too, or the images meant to be good stop parsing.
const std::vector<std::string> kTags = {
    "[Bc]",  "[Bh]",  "[Bm]", "[Cc]",   "[Cs]",  "[De]",  "[Dg]",  "[Ef]", "[Fkaan]", "[Fkin]", "[Fko]", "[Ica]",
    "[Icu]", "[Isf]", "[La]", "[Lee]",  "[Lem]", "[Lep]", "[Les]", "[Ll]", "[Ln]",    "[Lnl]",  "[Lt]",  "[Lu]",
    "[Lur]", "[Nm]",  "[Ny]", "[O1m]",  "[O1y]", "[O2m]", "[O2y]", "[O3]", "[Ra]",    "[Re]",   "[Rm]",  "[Rt]",
    "[Ru]",  "[Rv]",  "[Sn]", "[Ssti]", "[Tn4]", "[X]",   "[Xj]",  "[Xp]", "[Xr]",
};

// One transition of the table, 8 bytes once written out: two for in, two for out, three for
// target, one for more. The struct in memory is padded to a larger size, so make_vfst writes it
// byte by byte instead of copying it.
struct Cell {
    std::uint16_t in, out;
    // Index of the cell where the next state begins, not a state number. Only the low 24 bits
    // reach the image.
    std::uint32_t target;
    // On a state's first cell, how many further transitions follow it: 2 means three in all. 255
    // means that the next cell holds the count instead.
    std::uint8_t more;
};

std::vector<std::uint8_t> make_vfst(const std::vector<std::string>& symbols, const std::vector<Cell>& cells,
                                    std::uint8_t weighted = 0) {
    // Sixteen header bytes: eight of magic numbers, the weighted flag at offset 8, then zeros.
    std::vector<std::uint8_t> b = {0x6E, 0x3A, 0x01, 0x00, 0xFA, 0x51, 0x03, 0x00, weighted, 0, 0, 0, 0, 0, 0, 0};
    // The symbol count is 16 bits, low byte first, like the multi-byte fields of the cells.
    b.push_back(static_cast<std::uint8_t>(symbols.size()));
    b.push_back(static_cast<std::uint8_t>(symbols.size() >> 8));
    for (const std::string& s : symbols) {
        // Each name ends in a zero byte, so the empty symbol at index 0 is a lone zero.
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
    }
    while (b.size() % 8) b.push_back(0);
    // Zero padding has brought the size to a multiple of 8, so the first cell starts on an 8-byte
    // boundary whatever the names' lengths.
    for (const Cell& c : cells) {
        b.push_back(static_cast<std::uint8_t>(c.in));
        b.push_back(static_cast<std::uint8_t>(c.in >> 8));
        b.push_back(static_cast<std::uint8_t>(c.out));
        b.push_back(static_cast<std::uint8_t>(c.out >> 8));
        b.push_back(static_cast<std::uint8_t>(c.target));
        b.push_back(static_cast<std::uint8_t>(c.target >> 8));
        b.push_back(static_cast<std::uint8_t>(c.target >> 16));
        b.push_back(c.more);
    }
    return b;
}

// The tags go after the head, so the head's symbols keep the indexes that the cells use, and the
// first tag's index equals the head's size.
std::vector<std::string> symbols_with(std::vector<std::string> head) {
    for (const std::string& t : kTags) head.push_back(t);
    return head;
}

// Collects (input, output) of every completed path.
struct Collect {
    struct State {};
    const Vfst& v;
    // A multiset, because distinct paths may spell the same pair: the overflow test counts 300
    // equal ones.
    std::multiset<std::pair<std::string, std::string>> paths;
    // Both hooks let everything through, so whatever is missing from paths was stopped by the
    // walker itself, by a flag for instance.
    bool accept_input(const State&, std::uint16_t, std::uint16_t, std::size_t) { return true; }
    bool push_output(State&, std::uint16_t, const WalkPath&) { return true; }
    void complete(const State&, const WalkPath& p) {
        std::string in, out;
        for (auto s : p.in) in += v.symbols[s];
        for (auto s : p.out) out += v.symbols[s];
        paths.emplace(in, out);
    }
};

// Structures have one mark per character, so lengths must be counted in code points: "helsingissä"
// is 11 of them but 12 bytes in UTF-8.
std::u32string u32(std::string_view s) {
    std::u32string out;
    for (Utf8Char c : Utf8Chars(s)) out.push_back(c.value);
    return out;
}
std::string u8(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) append_utf8(out, c);
    return out;
}

}  // namespace

TEST(Vfst, FlagsDecideWhichPathsComplete) {
    // 0 eps, 1 @P.F.ON@, 2 @R.F.ON@, 3 @D.F@, 4 a, 5 b
    auto symbols = symbols_with({"", "@P.F.ON@", "@R.F.ON@", "@D.F@", "a", "b"});
    // The start state fills cells 0 to 2, so the single-cell states after it are 3, 4, 5 and 6,
    // and the final one is 7. Setting F leads 0, 3, 6, 7 and gives b:b; the unset test leads 0, 5,
    // 7 and gives b:a; reading "a" stops at 4.
    std::vector<Cell> cells = {
        {1, 0, 3, 2},      {4, 4, 4, 0}, {3, 0, 5, 0},  // start: set F / read a / F must be unset
        {2, 0, 6, 0},                                   // F required: set on this path
        {2, 0, 6, 0},                                   // F required: never set after "a"
        {5, 4, 7, 0},                                   // b -> a
        {5, 5, 7, 0},                                   // b -> b
        {0xFFFF, 0, 0, 0},                              // final
    };
    auto v = parse_vfst(make_vfst(symbols, cells));
    ASSERT_TRUE(v) << v.error().message;
    // Index 0 and the three flags come before "a" at 4; "a" and "b" are the single characters, so
    // the tags begin at 6.
    EXPECT_EQ(v->first_normal, 4);
    EXPECT_EQ(v->first_multichar, 6);
    Collect c{*v, {}};
    Walker<Collect> w(*v, c);
    w.run({});
    std::multiset<std::pair<std::string, std::string>> want = {{"b", "b"}, {"b", "a"}};
    EXPECT_EQ(c.paths, want);
}

TEST(Vfst, StateWithOverflowCellHasAllItsTransitions) {
    auto symbols = symbols_with({"", "@P.F.ON@", "a"});
    std::vector<Cell> cells;
    const std::uint32_t n = 300;
    // The target is n + 1 = 301: this cell, the count cell and the 299 other transitions take
    // indexes 0 to 300.
    cells.push_back({2, 2, n + 1, 255});
    // The count excludes the first transition, so it is 299, with its low 16 bits in the in field
    // and its high bits in out. Taking 255 literally would give 256 transitions, and taking this
    // cell for a transition would shift the rest.
    cells.push_back({static_cast<std::uint16_t>((n - 1) & 0xFFFF), static_cast<std::uint16_t>((n - 1) >> 16), 0, 0});
    for (std::uint32_t i = 1; i < n; ++i) cells.push_back({2, 2, n + 1, 0});
    cells.push_back({0xFFFF, 0, 0, 0});
    auto v = parse_vfst(make_vfst(symbols, cells));
    ASSERT_TRUE(v) << v.error().message;
    Collect c{*v, {}};
    Walker<Collect> w(*v, c);
    EXPECT_EQ(w.start_transition_count(), n);
    w.run({});
    EXPECT_EQ(c.paths.size(), n);
}

TEST(Vfst, ImagesItDoesNotUnderstandFailNamingWhatDiffers) {
    auto symbols = symbols_with({"", "@P.F.ON@", "a"});
    // The smallest good image, "a" to "a" and then final. Each case departs from it in one
    // respect, so the message can be tied to that difference.
    std::vector<Cell> ok = {{2, 2, 1, 0}, {0xFFFF, 0, 0, 0}};
    auto bad_magic = make_vfst(symbols, ok);
    bad_magic[0] = 0x6F;
    auto no_xj = symbols;
    std::erase(no_xj, "[Xj]");
    auto tag_input = symbols;
    // The last symbol is the tag "[Xr]", here placed on the input side.
    std::vector<Cell> tag_in = {{static_cast<std::uint16_t>(symbols.size() - 1), 2, 1, 0}, {0xFFFF, 0, 0, 0}};
    // The table has only cells 0 and 1, so target 9 lies outside it.
    std::vector<Cell> far = {{2, 2, 9, 0}, {0xFFFF, 0, 0, 0}};
    struct Case {
        std::vector<std::uint8_t> image;
        std::string fragment;
    } cases[] = {
        {bad_magic, "magic"},
        {make_vfst(symbols, ok, 1), "weighted"},
        {make_vfst(no_xj, ok), "[Xj]"},
        {make_vfst(symbols_with({"", "@Q.F@", "a"}), ok), "unknown operation"},
        {make_vfst(symbols_with({"", "@P.F.ON@", "ab"}), ok), "not a single character"},
        {make_vfst(tag_input, tag_in), "input side"},
        {make_vfst(symbols, far), "beyond the table"},
    };
    for (const Case& c : cases) {
        auto v = parse_vfst(c.image);
        ASSERT_FALSE(v) << c.fragment;
        EXPECT_NE(v.error().message.find(c.fragment), std::string::npos) << v.error().message;
    }
}

// Output strings and the attributes the analyser gave them.
TEST(VoikkoText, StructureAndBaseformAgreeWithTheAnalyser) {
    // In a structure "=" opens a word part, "i" stands for a capital and "p" for a small letter,
    // "j" and "q" for abbreviation letters in capitals and in small ones; hyphens and colons stand
    // for themselves. "linja-autolla" gives "=ppppp-=ppppppp": five letters, the hyphen, seven
    // letters.
    struct Case {
        const char *surface, *out, *structure, *baseform;
    } cases[] = {
        {"talossa", "[Ln][Ica][Xp]talo[X]talo[Sine][Ny]ssa", "=ppppppp", "talo"},
        {"sanoisimme", "[Lt][Xp]sanoa[X]sano[Te][Ap][P1][Nm][Ef]isimme", "=pppppppppp", "sanoa"},
        {"helsingissä", "[Lep][Xp]Helsinki[X]helsingi[Sine][Ny]ssä", "=ipppppppppp", "Helsinki"},
        {"kolmannella", "[Lu][Xp]kolmas[X]kolma[Sade][Ny]nnella", "=ppppppppppp", "kolmas"},
        {"sanakirjoissani", "[Ln][Ivj][Xp]sana[X]san[Sn][Ny]a[Bh][Bc][Ln][Xp]kirja[X]kirjo[Sine][Nm]issa[O1y]ni",
         "=pppp=ppppppppppp", "sanakirja"},
        {"linja-autolla", "[Ln][Xp]linja[X]linj[Sn][Ny]a-[Bh][Bc][Ln][Xp]auto[X]auto[Sade][Ny]lla", "=ppppp-=ppppppp",
         "linja-auto"},
        {"linja-autolla", "[Ln][Xp]linja[X]linj[Sn][Ny]a-[Bc][Les][Xp]Autto[X]auto[Sade][Ny]lla", "=ppppp-=ipppppp",
         "linja-Autto"},
        {"isolla-britannialla", "[Lnl][De][Xp]iso[X]iso[Sade][Ny]lla-[Bc][Lep][Xp]Britannia[X]britannia[Sade][Ny]lla",
         "=ippppp-=ippppppppppp", "Iso-Britannia"},
        {"kirjallisuutta", "[Ln][Xp]kirja[X]kirja[Ll]lli[Xj]nen[X]su[Ln][Xj]us[X]u[Sp][Ny]tta", "=pppppppppppppp",
         "kirjallisuus"},
        {"xxix:een", "[Lur][Xr]jjjj[X]xxix[Xp][X][Sn][Ny][Sill][Ny]:een", "=jjjj:ppp", "XXIX"},
        {"dvd:hen", "[La][Xr]jjj[X][Xp]DVD[X]dvd[Sill][Ny]:hen", "=jjj:ppp", "DVD"},
        {"dvd:hen", "[La][Xp]dvd[X]dvd[Sill][Ny]:hen", "=qqq:ppp", "dvd"},
    };
    for (const Case& c : cases) {
        std::u32string out = u32(c.out), surface = u32(c.surface);
        // The structure comes first because baseform_of takes it as well: the output has "iso",
        // and the "i" in the structure accounts for the capital of "Iso-Britannia".
        std::u32string st = structure_of(out, surface.size());
        EXPECT_EQ(u8(st), c.structure) << c.out;
        auto b = baseform_of(out, st);
        ASSERT_TRUE(b) << c.out;
        EXPECT_EQ(u8(*b), c.baseform) << c.out;
        EXPECT_TRUE(valid_analysis(out)) << c.out;
    }
    // "=" uses up no character of the surface, while ":" does. In the second call the three "j"
    // raise "dvd", the colon passes, and "hen" stays small.
    EXPECT_EQ(u8(cased_surface(U"helsingissä", U"=ipppppppppp")), "Helsingissä");
    EXPECT_EQ(u8(cased_surface(U"dvd:hen", U"=jjj:ppp")), "DVD:hen");
}

TEST(VoikkoText, ValidityFilterRejectsWhatTheAnalyserDrops) {
    // The cases come in pairs that differ in one detail, the hyphen or the "[Ica]" tag, so a wrong
    // verdict points to the rule for that detail.
    struct Case {
        const char* out;
        bool valid;
    } cases[] = {
        // a|a needs a hyphen, a|k does not take one
        {"[Ln][Xp]linja[X]linj[Sn][Ny]a[Bh][Bc][Ln][Xp]auto[X]auto[Sn][Ny]", false},
        {"[Ln][Xp]linja[X]linj[Sn][Ny]a-[Bh][Bc][Ln][Xp]auto[X]auto[Sn][Ny]", true},
        {"[Ln][Xp]sana[X]san[Sn][Ny]a-[Bh][Bc][Ln][Xp]kirja[X]kirja[Sn][Ny]", false},
        {"[Ln][Xp]sana[X]san[Sn][Ny]a[Bh][Bc][Ln][Xp]kirja[X]kirja[Sn][Ny]", true},
        // a proper name continued by a plain noun part
        {"[Lep][Xp]Helsinki[X]helsinki[Bc][Ln][Xp]talo[X]talo[Sn][Ny]", false},
        {"[Lep][Xp]Helsinki[X]helsinki[Bc][Ln][Ica][Xp]talo[X]talo[Sn][Ny]", true},
    };
    for (const Case& c : cases) EXPECT_EQ(valid_analysis(u32(c.out)), c.valid) << c.out;
}
