// The run-time analyser: readings of real words (Voikko's morphology as the
// program compiles it in), its limits on hostile words, the flag diacritics
// on small transducers, damaged images, and the shared tag table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/analyser.hpp"
#include "format/write/vfstwriter.hpp"
#include "tests/support/files.hpp"

using namespace orvello;

namespace {

// Both statics are built at the first call and kept for the rest of the run, so the morphology is
// read from disk once. The bytes come before the analyser, so they outlive it if it keeps views
// into them. A load failure throws out of the initialiser, which leaves the analyser unset, and
// the next call tries again.
const Analyser& real() {
    static const std::vector<std::uint8_t> image = slurp<std::vector<std::uint8_t>>(ORVELLO_MORPHOLOGY);
    static const Analyser analyser = [] {
        Result<Analyser> a = load_analyser(image);
        if (!a) throw std::runtime_error(a.error().message);
        return std::move(*a);
    }();
    return analyser;
}

// Starts from an empty vector for each word, so readings of an earlier word cannot mix with the
// new ones whether analyse_word appends or replaces.
std::vector<WordAnalysis> analyse(const Analyser& a, std::string_view word) {
    std::vector<WordAnalysis> out;
    analyse_word(a, word, out);
    return out;
}

// Fields not set here keep the defaults of WordAnalysis, so a test case spells out just what its
// reading adds to them.
WordAnalysis reading(std::string base, WordClass c) {
    WordAnalysis w;
    w.base = std::move(base);
    w.word_class = c;
    return w;
}

// Builds on reading(), so what it leaves alone, such as parts, clitics and root, stays at the
// default until with() changes it.
WordAnalysis noun(std::string base, Case k, Number n) {
    WordAnalysis w = reading(std::move(base), WordClass::Noun);
    w.grammatical_case = k;
    w.number = n;
    return w;
}

// Assumes an active form that is no connegative. A passive has to override the voice afterwards,
// as "sanottiin" does, which also passes None for person and number.
WordAnalysis verb(std::string base, Mood m, Tense t, Person p, Number n) {
    WordAnalysis w = reading(std::move(base), WordClass::Verb);
    w.mood = m;
    w.tense = t;
    w.person = p;
    w.number = n;
    w.voice = Voice::Active;
    w.negative = Negative::NotConnegative;
    return w;
}

// Takes the reading by value and hands back the changed copy, so a case can adjust a few fields
// inside a braced table without a named variable.
template <class F>
WordAnalysis with(WordAnalysis w, F change) {
    change(w);
    return w;
}

// The order of the expected readings counts, because the vectors are compared element by element.
struct WordCase {
    const char* word;
    std::vector<WordAnalysis> expected;
};

// Compares the complete list of readings for each word, so an extra reading, a missing one or a
// changed order fails as surely as a wrong field does.
TEST(Analyser, ReadsRealWords) {
    const WordCase cases[] = {
        {"talossa", {noun("talo", Case::Inessive, Number::Singular)}},
        // Upper and lower case as Voikko reads them: the word is lower-cased first.
        {"Tämä",
         {with(reading("tämä", WordClass::Pronoun),
               [](WordAnalysis& w) {
                   w.grammatical_case = Case::Nominative;
                   w.number = Number::Singular;
               })}},
        {"helsingissä",
         {with(reading("Helsinki", WordClass::PlaceName),
               [](WordAnalysis& w) {
                   // The base form has its capital although the word was typed in lower case: the
                   // spelling of the base does not follow the input.
                   w.grammatical_case = Case::Inessive;
                   w.number = Number::Singular;
               })}},
        {"HELSINGISSÄ",
         {with(reading("Helsinki", WordClass::PlaceName),
               [](WordAnalysis& w) {
                   // The reading must be the same as for the lower-case spelling, capital of the
                   // base included.
                   w.grammatical_case = Case::Inessive;
                   w.number = Number::Singular;
               })}},
        {"pakettiluettelon",
         {with(noun("pakettiluettelo", Case::Genitive, Number::Singular),
               [](WordAnalysis& w) {
                   // Parts are given in base form, so the genitive -n at the end of the word does
                   // not appear in "luettelo".
                   w.parts = {"paketti", "luettelo"};
               })}},
        // Both readings, in the transducer's path order.
        {"kuulin",
         {noun("kuula", Case::Instructive, Number::Plural),
          verb("kuulla", Mood::Indicative, Tense::Past, Person::First, Number::Singular)}},
        {"menin", {verb("mennä", Mood::Indicative, Tense::Past, Person::First, Number::Singular)}},
        {"juoksisinko",
         {with(verb("juosta", Mood::Conditional, Tense::Present, Person::First, Number::Singular),
               [](WordAnalysis& w) { w.clitics = CliticKo; })}},
        {"sanottiin",
         {with(verb("sanoa", Mood::Indicative, Tense::Past, Person::None, Number::None),
               [](WordAnalysis& w) { w.voice = Voice::Passive; })}},
        // The untagged particles, alone and after a tagged one.
        {"talossahan",
         {with(noun("talo", Case::Inessive, Number::Singular), [](WordAnalysis& w) { w.clitics = CliticHan; })}},
        {"kylässähän",
         {with(noun("kylä", Case::Inessive, Number::Singular), [](WordAnalysis& w) { w.clitics = CliticHan; })}},
        {"talossakinhan",
         {with(noun("talo", Case::Inessive, Number::Singular),
               [](WordAnalysis& w) { w.clitics = CliticKin | CliticHan; })}},
        {"sanonpas",
         {with(verb("sanoa", Mood::Indicative, Tense::Present, Person::First, Number::Singular),
               [](WordAnalysis& w) { w.clitics = CliticPas; })}},
        {"sanoneetpahan",
         {with(reading("sanonut", WordClass::Adjective),
               [](WordAnalysis& w) {
                   w.grammatical_case = Case::Nominative;
                   w.number = Number::Plural;
                   w.participle = Participle::PastActive;
                   w.comparison = Comparison::Positive;
                   // Clitics are bits joined with |, so one field can hold both particles of
                   // "sanoneet-pa-han".
                   w.clitics = CliticPa | CliticHan;
                   w.root = "sanoa";  // a participle is derived from its verb
               })}},
        // A suffix entry's form names no compound: one part is none.
        {"-friikissä", {noun("-friikki", Case::Inessive, Number::Singular)}},
        // A -sti adverb has no number, though its stem had one.
        {"kansainvälisesti",
         {with(reading("kansainvälinen", WordClass::Adjective),
               [](WordAnalysis& w) {
                   // The number is left at its default here, which is how the case shows that the
                   // stem's number was dropped.
                   w.grammatical_case = Case::StiAdverb;
                   w.comparison = Comparison::Positive;
                   // The first part is named as "kansa", although the word itself has it as
                   // "kansain".
                   w.parts = {"kansa", "välinen"};
               })}},
        {"taloissamme",
         {with(noun("talo", Case::Inessive, Number::Plural),
               [](WordAnalysis& w) { w.possessive = Possessive::FirstPlural; })}},
    };
    for (const WordCase& c : cases) EXPECT_EQ(analyse(real(), c.word), c.expected) << c.word;
}

// Words with an empty expected root must not get one from any of their readings, since a single
// non-empty root would end up in the compared string.
TEST(Analyser, NamesTheRootOfADerivedWord) {
    const std::pair<const char*, const char*> cases[] = {
        {"tulostus", "tulostaa"},     {"linkityksen", "linkittää"},
        {"suodatus", "suodattaa"},    {"talossa", ""},  // not derived
        {"sanakirjasovelluksen", ""},                   // a compound: its parts say what it is
    };
    for (const auto& [word, root] : cases) {
        const auto found = analyse(real(), word);
        // Without this check a word that gave no readings at all would pass wherever the expected
        // root is empty.
        ASSERT_FALSE(found.empty()) << word;
        std::string named;
        // If several readings name a root, the last one is kept.
        for (const WordAnalysis& w : found)
            if (!w.root.empty()) named = w.root;
        EXPECT_EQ(named, root) << word;
    }
}

// The word is inflected and hyphenated, yet its parts come out as "linja" and "auto", with neither
// the ending -lla nor the hyphen.
TEST(Analyser, ReadsEachPartOfACompoundInItsOwnBaseForm) {
    const auto found = analyse(real(), "linja-autolla");
    ASSERT_FALSE(found.empty());
    // Looks for the reading by its base form instead of taking the first, so other readings of the
    // word and their order do not matter here.
    const auto it =
        std::find_if(found.begin(), found.end(), [](const WordAnalysis& w) { return w.base == "linja-auto"; });
    ASSERT_NE(it, found.end());
    EXPECT_EQ(it->parts, (std::vector<std::string>{"linja", "auto"}));
    for (const WordAnalysis& w : analyse(real(), "talossa")) EXPECT_TRUE(w.parts.empty());
}

TEST(Analyser, GivesNothingForWordsItCannotRead) {
    // This word and the next differ in length alone, 10000 bytes against 256, and both must give
    // an empty result.
    const std::string long_word(10000, 'a');
    const std::string too_long(256, 'a');
    // The words are views with a length because one holds a zero byte: "talo\0ssa" with length 8
    // reaches the analyser whole, while a plain C string would end after "talo", a real word. The
    // others include stray bytes, a two-byte sequence cut after its first byte, and a valid
    // character that no Finnish word has. Failures print the size because such text may not print.
    for (std::string_view word :
         {std::string_view(""), std::string_view(long_word), std::string_view(too_long), std::string_view("\xff\xfe"),
          std::string_view("talo\xc3"), std::string_view("talo\0ssa", 8), std::string_view("talo\xe2\x98\x83"),
          std::string_view("xqzvvk")})
        EXPECT_TRUE(analyse(real(), word).empty()) << word.size();
}

// A transducer that reads "ab" through a flag on the way, with output tags.
std::vector<std::uint8_t> flagged(const std::vector<std::string>& path_flags) {
    // The symbol table gets each flag once, in the order of first use. The path itself still
    // repeats them: {"@U.F.X@", "@U.F.X@"} makes one symbol but two steps.
    std::vector<std::string> flags;
    for (const std::string& f : path_flags)
        if (std::find(flags.begin(), flags.end(), f) == flags.end()) flags.push_back(f);
    const std::vector<std::string> symbols = vfst_fixture_symbols(flags, {"a", "b"});
    // A symbol's number is its place in the list. A text that is not in the list would give the
    // number one past the end, so ask just for symbols put there above or by the fixture.
    auto sym = [&](std::string_view t) {
        return static_cast<std::uint16_t>(std::find(symbols.begin(), symbols.end(), t) - symbols.begin());
    };
    // Each step is an input symbol and an output symbol, with 0 for none. The class tag [Ln] is
    // written before any letter is read, and [Sn] after the last.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> steps = {{0, sym("[Ln]")}, {sym("a"), sym("a")}};
    // The flags stand between "a" and "b" on the input side and write nothing. With two flags the
    // path has six steps: [Ln], a, the two flags, b, [Sn].
    for (const std::string& f : path_flags) steps.emplace_back(sym(f), 0);
    steps.emplace_back(sym("b"), sym("b"));
    steps.emplace_back(0, sym("[Sn]"));
    std::vector<VfstStateInput> states;
    add_vfst_path(states, steps);
    return write_vfst(symbols, states);
}

// A path whose flags hold gives one reading of "ab", and one whose flags clash gives none. The
// flags consume no letter, so the word is the same in each case.
TEST(Analyser, TestsFlagDiacriticsOnTheInputSide) {
    struct FlagCase {
        std::vector<std::string> flags;
        bool passes;
    };
    // P sets a feature, R requires it, D forbids it, C clears it, and U sets it or demands the
    // same value. So after P.F.X the flag D.F.Y passes, because F holds X and not Y, and P, C, D
    // passes because C has emptied F. The last row shows that F and G keep separate values.
    const FlagCase cases[] = {
        {{"@P.F.X@", "@R.F.X@"}, true},
        {{"@P.F.X@", "@R.F.Y@"}, false},
        {{"@R.F@"}, false},            // required, but never set
        {{"@P.F.X@", "@R.F@"}, true},  // any value will do
        {{"@P.F.X@", "@D.F@"}, false},
        {{"@D.F@"}, true},
        {{"@P.F.X@", "@D.F.Y@"}, true},
        {{"@P.F.X@", "@C.F@", "@D.F@"}, true},
        {{"@U.F.X@", "@U.F.X@"}, true},
        {{"@U.F.X@", "@U.F.Y@"}, false},
        {{"@P.F.X@", "@P.G.Y@", "@R.F.X@", "@R.G.Y@"}, true},
    };
    for (const FlagCase& c : cases) {
        const std::vector<std::uint8_t> image = flagged(c.flags);
        Result<Analyser> a = load_analyser(image);
        // The image has to load even where the flags clash, so that an empty result can come from
        // the flags alone.
        ASSERT_TRUE(a) << a.error().message;
        const auto found = analyse(*a, "ab");
        EXPECT_EQ(found.size(), c.passes ? 1u : 0u) << c.flags.front() << " ...";
        if (!found.empty()) {
            // The class comes from the [Ln] tag, so this shows that the output before the flags
            // survived them.
            EXPECT_EQ(found[0].word_class, WordClass::Noun);
        }
    }
}

TEST(Analyser, RefusesImagesItCannotRead) {
    const std::vector<std::uint8_t> good = flagged({});
    // Each damaged image is a fresh copy of the good one with one byte changed, so that a refusal
    // has a single cause.
    auto with_byte = [&](std::size_t at, std::uint8_t v) {
        std::vector<std::uint8_t> b = good;
        b[at] = v;
        return b;
    };
    // The list also holds an empty image and one cut after 17 bytes, so the loader must check the
    // length before it reads header fields.
    const std::vector<std::vector<std::uint8_t>> bad = {
        {},
        std::vector<std::uint8_t>(good.begin(), good.begin() + 17),
        with_byte(0, 0x6F),                                       // magic
        with_byte(8, 1),                                          // weighted
        std::vector<std::uint8_t>(good.begin(), good.end() - 3),  // not whole cells
    };
    for (const auto& image : bad) EXPECT_FALSE(load_analyser(image)) << image.size();
}

// Damaged tables load (only the header is checked at start) and must then
// give answers quickly without reading outside the image.
TEST(Analyser, SurvivesDamagedTransitionTables) {
    const std::vector<std::string> symbols = vfst_fixture_symbols({}, {"a"});
    const auto a_sym = static_cast<std::uint16_t>(std::find(symbols.begin(), symbols.end(), "a") - symbols.begin());
    std::vector<std::vector<VfstStateInput>> tables;
    // Targets past the end of the table.
    tables.push_back({{false, {{a_sym, a_sym, 1000000}, {0, 0, 70000}}}});
    // An epsilon cycle through one state, and one through two.
    tables.push_back({{true, {{0, 0, 0}}}});
    // Each step reads nothing but writes an "a", so an analyser without a limit would go round
    // forever with its output growing.
    tables.push_back({{false, {{0, a_sym, 1}}}, {false, {{0, a_sym, 0}}}});
    // A state that claims more cells than the table has, and an overflow cell at the very end.
    tables.push_back({{false, std::vector<VfstArc>(300, VfstArc{0, a_sym, 0})}});
    // No result is compared: the test passes when each call returns. Repeating the letter in
    // "aaaa" gives the search more positions from which to enter the bad arcs.
    for (const auto& states : tables) {
        std::vector<std::uint8_t> image = write_vfst(symbols, states);
        Result<Analyser> an = load_analyser(image);
        ASSERT_TRUE(an) << an.error().message;
        for (std::string_view word : {"a", "aaaa", "b"}) analyse(*an, word);
        // Cut the table short: more-counts and overflow cells now point past it.
        image.resize(image.size() - 8 * 3);
        // The shortened image may be refused or accepted, and both are fine here. If it loads, a
        // lookup in it must still end.
        if (Result<Analyser> cut = load_analyser(image)) analyse(*cut, "a");
    }
}

TEST(TagTable, NamesEveryValueInWordsAndAbbreviations) {
    EXPECT_EQ(reading_word(Case::Inessive), "inessive");
    EXPECT_EQ(reading_abbreviation(Case::Inessive), "iness.");
    EXPECT_EQ(reading_word(Person::First, Number::Singular), "first-person singular");
    EXPECT_EQ(reading_abbreviation(Person::First, Number::Singular), "1sg.");
    EXPECT_EQ(reading_word(Possessive::FirstPlural), "with the possessive suffix of the first person plural");
    EXPECT_EQ(reading_word(CliticKo), "question particle");
    EXPECT_EQ(reading_abbreviation(CliticKo), "-ko");
    // A tag is split into the field it sets and the value for that field, held as a plain byte,
    // hence the cast in the next check.
    EXPECT_EQ(tag_meaning("[Sine]").field, TagField::Case);
    EXPECT_EQ(tag_meaning("[Sine]").value, static_cast<std::uint8_t>(Case::Inessive));
    EXPECT_EQ(tag_meaning("[Zz]").field, TagField::None);
    // None gives empty text, so a field that is not set adds no words.
    EXPECT_EQ(reading_word(Case::None), "");

    // Every value has its words, so no reading can come out half-named.
    auto all_named = [](auto last) {
        using E = decltype(last);
        // Starts at 1 to leave out the zero value and runs to the value passed in. That must be
        // the last enumerator: one added after it stays unchecked until the call below is changed.
        for (int v = 1; v <= static_cast<int>(last); ++v) {
            EXPECT_FALSE(reading_word(static_cast<E>(v)).empty()) << v;
            EXPECT_FALSE(reading_abbreviation(static_cast<E>(v)).empty()) << v;
        }
    };
    all_named(WordClass::Prefix);
    all_named(Case::Accusative);
    all_named(Number::Plural);
    all_named(Person::Third);
    all_named(Voice::Passive);
    all_named(Tense::Past);
    all_named(Mood::MainenInfinitive);
    all_named(Participle::Negative);
    all_named(Comparison::Superlative);
    all_named(Possessive::Third);
    // Just the connegative is asked for its words, so the counting loop, which would also take in
    // other values, is not used.
    EXPECT_FALSE(reading_word(Negative::Connegative).empty());
    // Clitics are bits and not consecutive numbers, so they are listed one by one instead of
    // counted.
    for (Clitic c : {CliticKin, CliticKaan, CliticKo, CliticHan, CliticPa, CliticPas})
        EXPECT_FALSE(reading_abbreviation(c).empty()) << int(c);
}

// Every tag of the installed morphology is in the table.
TEST(TagTable, KnowsEveryTagOfTheMorphology) {
    const std::vector<std::uint8_t> image = slurp<std::vector<std::uint8_t>>(ORVELLO_MORPHOLOGY);
    Result<VfstSymbols> symbols = parse_vfst_symbols(image);
    ASSERT_TRUE(symbols) << symbols.error().message;
    // Starts at the first symbol of several characters, which skips the single letters before it.
    // A tag that the morphology gains and the table lacks fails here and is named in the message.
    for (std::size_t i = symbols->first_multichar; i < symbols->symbols.size(); ++i)
        EXPECT_NE(tag_meaning(symbols->symbols[i]).field, TagField::None) << symbols->symbols[i];
}

}  // namespace
