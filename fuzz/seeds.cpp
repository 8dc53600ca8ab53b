// Writes the seed corpora of the fuzz targets: small, valid inputs made by the
// image writers, so that fuzzing starts from deep inside each format rather
// than from its magic bytes. Usage: orvello-fuzz-seeds <directory>
#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "format/bytes.hpp"
#include "format/write/commonnesswriter.hpp"
#include "format/write/fstwriter.hpp"
#include "format/write/glosseswriter.hpp"
#include "format/write/multiwriter.hpp"
#include "format/write/vfstwriter.hpp"
#include "fuzz/checks.hpp"
#include "screen/layoutconfig.hpp"

namespace fs = std::filesystem;
using namespace orvello;

namespace {

using Bytes8 = std::vector<std::uint8_t>;
using Items = std::vector<std::pair<std::string, std::uint64_t>>;

// `n` is the caller's and goes up with each file, so the seeds of one target are seed00, seed01
// and so on.
void write(const fs::path& dir, int& n, const Bytes8& bytes) {
    std::ofstream out(dir / fmt::format("seed{:02}", n++), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The layout check_fst takes apart: "ta" becomes 2, 't', 'a' and then the image. The prefix has to
// stay under 32 bytes, as the check takes the length mod 32.
Bytes8 fst_input(std::string_view prefix, const Bytes8& image) {
    Bytes8 out{static_cast<std::uint8_t>(prefix.size())};
    out.insert(out.end(), prefix.begin(), prefix.end());
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

// The same nodes under the 16-byte footer of versions 1 and 2.
Bytes8 as_version(Bytes8 image, std::uint8_t version) {
    // Takes off the 4 bytes that follow the root in version 3, so that the root is in the last 8
    // bytes, where check_fst looks for it in the older versions.
    image.resize(image.size() - 4);
    image[0] = version;
    return image;
}

bool fst_seeds(const fs::path& dir) {
    int n = 0;
    // The keys of a set are in byte order: "ä" starts 0xC3 0xA4, "öljy" 0xC3 0xB6 and "”" 0xE2.
    const std::vector<Items> sets = {
        {{"a", 1}, {"ab", 2}, {"abc", 3}, {"b", 0}, {"talo", 5}, {"taloa", 6}, {"talossa", 7}},
        {{"'", 0},
         {"'auhelawa", 417},
         {"kissa", 0xffff'ffff'ffffull},
         {"koira", 1ull << 40},
         {"ä", 9},
         {"öljy", 10},
         {"”", 11}},
        {{"", 4}, {"x", 5}, {"x y", 6}, {"xyz", 7}},
    };
    for (const Items& items : sets) {
        auto image = build_fst(items);
        if (!image) return false;
        // Some prefixes match no key, such as "x" in the first set, and so lead to an empty
        // stream.
        for (std::string_view prefix : {"", "a", "ta", "x"}) write(dir, n, fst_input(prefix, *image));
        write(dir, n, fst_input("a", as_version(*image, 1)));
        write(dir, n, fst_input("t", as_version(*image, 2)));
    }
    // A root with more than 32 transitions is searched through an input index.
    Items wide;
    // 40 different first bytes, '!' to 'H', give the root its 40 transitions. The prefixes "5e"
    // and "(" below each lead to one key.
    for (int c = 0x21; c < 0x21 + 40; ++c) wide.emplace_back(std::string(1, static_cast<char>(c)) + "end", c);
    if (auto image = build_fst(wide)) {
        write(dir, n, fst_input("", *image));
        write(dir, n, fst_input("5e", *image));
        write(dir, n, fst_input("(", as_version(*image, 2)));
    } else {
        return false;
    }
    if (auto empty = build_fst({})) write(dir, n, fst_input("", *empty));
    return true;
}

bool glosses_seeds(const fs::path& dir) {
    int n = 0;
    const std::vector<std::string> names = {"noun", "verb", "adj", "symbol", "devlog"};
    // The numbers index `names`. A record is also a seed alone, and check_glosses then reads it
    // under its fixed names, where 4 is "adv" and not "devlog"; the round trip holds because the
    // number is what is stored.
    const std::vector<std::vector<SectionInput>> records = {
        {{0, {"house", "building"}}},
        {{1, {"to live"}}, {0, {"life", ""}}},
        {},
        {{4, {"line one\nline two [bracketed]"}}, {3, {"ä ö ”"}}},
    };
    Bytes8 payload;
    HeadwordOffsets headwords;
    for (const auto& r : records) {
        auto bytes = encode_record(r);
        if (!bytes) return false;
        write(dir, n, *bytes);
        // Has to come before the insert: the payload's size is then the offset at which this
        // record starts.
        headwords.emplace_back(std::string(1, static_cast<char>('a' + headwords.size())), payload.size());
        payload.insert(payload.end(), bytes->begin(), bytes->end());
    }
    write(dir, n, payload);
    // One block, and a block per record.
    for (std::size_t block_size : {4096, 8}) {
        auto file = encode_glosses(names, payload, headwords, 19, GlossBlocking{block_size, 0});
        if (!file) return false;
        write(dir, n, *file);
    }
    // The same payload under an empty name table, where its section numbers 0, 1, 3 and 4 name
    // nothing.
    auto no_names = encode_glosses({}, payload, headwords, 1);
    if (!no_names) return false;
    write(dir, n, *no_names);
    return true;
}

bool multi_seeds(const fs::path& dir) {
    int n = 0;
    // check_multi has the base words 0 to 39, so 39 is the last id with a word, while 40 and
    // 4000000000 have none.
    const std::vector<std::vector<MultiEntry>> tables = {
        {{1, 2}, {3, 4, 5}, {0, 39}},
        {},
        {{7}, {}, {38, 39, 40, 4000000000u}},
    };
    for (const auto& t : tables) {
        auto bytes = encode_multi_table(t);
        if (!bytes) return false;
        write(dir, n, *bytes);
        // Trailing bytes are ignored by the reader; the check resolves them as values.
        for (std::uint8_t b : {0x05, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00}) bytes->push_back(b);
        // Little-endian, the added value is 0x80000005, and no table here has an entry 5.
        write(dir, n, *bytes);
    }
    return true;
}

bool commonness_seeds(const fs::path& dir) {
    int n = 0;
    CommonnessCounts counts;
    counts.scale = 100;
    // In byte order, which puts the capital of "Maa" before the small letters.
    counts.bases = {{"Maa", {900, 900}}, {"kuin", {5000, 4000}}, {"kuu", {300, 100}}, {"talo", {700, 700}}};
    ReadingKindKey noun{};
    noun[0] = 1;
    ReadingKindKey conj{};
    conj[0] = 14;
    counts.kinds = {{noun, 800}, {conj, 5000}};
    counts.class_medians[1] = 200;
    auto bytes = encode_commonness(counts);
    if (!bytes) return false;
    write(dir, n, *bytes);
    // Without base records check_commonness falls back on "talo" for its readings.
    auto empty = encode_commonness({});
    if (!empty) return false;
    write(dir, n, *empty);
    return true;
}

bool layout_seeds(const fs::path& dir) {
    int n = 0;
    // In TOML 0x20 is 32, 0o70 is 56 and 1_0 is 10. Other texts hold a number past 16 bits, a
    // value of another type, a key that belongs to a table, or one key twice.
    const std::vector<std::string> texts = {
        format_layout(40, 60),
        format_layout(10, 90),
        "left_pct = 55\n",
        "matches_pct = 0x20\nleft_pct = 0o70 # octal\n",
        "left_pct = 70000\nmatches_pct = 50\n",
        "left_pct = 50.5\n",
        "left_pct = \"50\"\n",
        "[table]\nleft_pct = 20\n",
        "version = 2\nleft_pct = 1_0\n[x.y]\nz = [1, 2, {a = 3}]\n",
        "left_pct = 40\nleft_pct = 41\n",
        "t = 1979-05-27T07:32:00Z\nmatches_pct = -3\n",
    };
    for (const auto& t : texts) write(dir, n, Bytes8(t.begin(), t.end()));
    return true;
}

bool terminal_seeds(const fs::path& dir) {
    int n = 0;
    // Besides valid text there is a sequence cut short, stray continuation bytes, and ED A0 80,
    // which would be the surrogate U+D800. The mouse reports go without their leading Esc and
    // bracket, as the check takes the input as the body; the last two have a column out of range.
    const std::vector<std::string> inputs = {
        "talo",     "p\xc3\xa4iv\xc3\xa4", "\xf0\x9f\x98\x80", "a\xc3",    "\x80\xbf", "\xed\xa0\x80",   "<0;10;5M",
        "<0;10;5m", "<32;300;2M",          "<35;7;7M",         "<64;3;4M", "<16;2;2M", "<0;99999999;5M", "<0;0;5M",
    };
    for (const auto& t : inputs) write(dir, n, Bytes8(t.begin(), t.end()));
    return true;
}

// The layout of check_analyser, which takes the length mod 64, so the word has to be shorter than
// that.
Bytes8 analyser_input(std::string_view word, const Bytes8& image) {
    Bytes8 out{static_cast<std::uint8_t>(word.size())};
    out.insert(out.end(), word.begin(), word.end());
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

// Small morphologies: one word with its tags, flags on the way, a compound
// boundary, and a state large enough for an overflow cell.
bool analyser_seeds(const fs::path& dir) {
    int n = 0;
    const std::vector<std::string> symbols =
        vfst_fixture_symbols({"@P.F.X@", "@R.F.X@", "@D.F@", "@U.G.Y@", "@C.F@"}, {"-", "a", "b", "l", "o", "s", "t"},
                             {"[Sine]", "[Tt]", "[P1]"});
    // A text missing from the table would give the table's size, one past the last symbol number.
    auto sym = [&](std::string_view t) {
        return static_cast<std::uint16_t>(std::find(symbols.begin(), symbols.end(), t) - symbols.begin());
    };
    auto chars = [&](std::string_view text, std::vector<std::pair<std::uint16_t, std::uint16_t>>& steps) {
        // One step a byte, so the text has to be ASCII. The letter is both read and written.
        for (char c : text) steps.emplace_back(sym(std::string(1, c)), sym(std::string(1, c)));
    };
    std::vector<VfstStateInput> states;
    // Input 0 is epsilon: these steps write without reading. The path reads "talossa" and writes
    // "[Ln][Xp]talo[X]talo[Sine][Ny]ssa"; the first flag sets F to X and the second requires it,
    // so the way is open.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> talo = {{0, sym("[Ln]")}, {0, sym("[Xp]")}};
    for (char c : std::string_view("talo")) talo.emplace_back(0, sym(std::string(1, c)));
    talo.emplace_back(0, sym("[X]"));
    chars("talo", talo);
    talo.emplace_back(sym("@P.F.X@"), sym("[Sine]"));
    talo.emplace_back(sym("@R.F.X@"), sym("[Ny]"));
    chars("ssa", talo);
    add_vfst_path(states, talo);
    // Reads "abba" and writes "[Ln]ab[Bh][Bc][Ll]ba[Ef]". @D.F@ needs F unset, which holds here
    // because only the other path sets it.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> compound = {{0, sym("[Ln]")}};
    chars("ab", compound);
    compound.emplace_back(sym("@U.G.Y@"), sym("[Bh]"));
    compound.emplace_back(0, sym("[Bc]"));
    compound.emplace_back(sym("@D.F@"), sym("[Ll]"));
    chars("ba", compound);
    compound.emplace_back(0, sym("[Ef]"));
    add_vfst_path(states, compound);
    const Bytes8 small = write_vfst(symbols, states);
    // "ab" ends in the middle of the second path, short of its final state, and no symbol has the
    // capitals of "TALOSSA".
    for (std::string_view word : {"talossa", "abba", "ab", "TALOSSA", ""}) write(dir, n, analyser_input(word, small));

    std::vector<VfstStateInput> wide(2);
    // 150 arcs each for "a" and "b". With 300 arcs the state has 299 further cells, too many for
    // the count byte, so write_vfst adds the overflow cell.
    for (std::uint16_t i = 0; i < 300; ++i) wide[0].arcs.push_back({sym(i % 2 ? "a" : "b"), sym("[Tt]"), 1});
    wide[1].final = true;
    // Leads back to the start after each letter, so "aba" can be read in 150 * 150 * 150 ways.
    wide[1].arcs.push_back({sym("@C.F@"), sym("[P1]"), 0});
    write(dir, n, analyser_input("aba", write_vfst(symbols, wide)));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    // Paired by check function, so that the names stand only in fuzz::targets.
    const std::pair<fuzz::Finding (*)(Bytes), bool (*)(const fs::path&)> makers[] = {
        {fuzz::check_fst, fst_seeds},
        {fuzz::check_glosses, glosses_seeds},
        {fuzz::check_multi, multi_seeds},
        {fuzz::check_layout, layout_seeds},
        {fuzz::check_terminal_input, terminal_seeds},
        {fuzz::check_analyser, analyser_seeds},
        {fuzz::check_commonness, commonness_seeds},
    };
    // Goes through the targets and not the makers, so a target without a maker is an error and not
    // a corpus left out.
    for (const fuzz::Target& target : fuzz::targets) {
        const std::string name(target.name);
        const auto maker =
            std::find_if(std::begin(makers), std::end(makers), [&](const auto& m) { return m.first == target.check; });
        const fs::path dir = root / name;
        fs::create_directories(dir);
        // The test for the end has to come first, as there is no maker to call there. The first
        // failure ends the run; seeds already written stay.
        if (maker == std::end(makers) || !maker->second(dir)) {
            std::fprintf(stderr, "cannot make the seeds of %s\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
