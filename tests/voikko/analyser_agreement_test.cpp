// The run-time analyser against libvoikko's own: for a deterministic sample of
// word forms (from the form index and from Finnish running text), the set of
// readings per word must be the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "../support/files.hpp"
#include "core/analyser.hpp"
#include "format/fst.hpp"
#include "tests/support/finnish_text.hpp"
#include "tests/voikko/libvoikko.hpp"

using namespace orvello;
namespace fs = std::filesystem;

namespace {

// One reading as both analysers can state it, in libvoikko's own words.
using Reading = std::array<std::string, 11>;

// Names for the slots of a Reading, in the order in which ours() and libvoikko_readings() fill
// them. The last slot joins two libvoikko attributes, so its name is this test's own.
const char* const kKeys[] = {"BASEFORM", "CLASS",      "SIJAMUOTO",  "NUMBER",     "PERSON", "TENSE",
                             "MOOD",     "PARTICIPLE", "COMPARISON", "POSSESSIVE", "CLITICS"};

// The enumerator's number is the index into the table, so the names must stay in the order of the
// enum; an enumerator inserted in the middle would shift every later name. Index 0 gives the empty
// string, which stands for an attribute that is not set. The other tables below work the same way.
std::string voikko_word(WordClass v) {
    constexpr const char* names[] = {"",           "nimisana",      "laatusana", "nimisana_laatusana", "teonsana",
                                     "seikkasana", "huudahdussana", "etunimi",   "sukunimi",           "paikannimi",
                                     "nimi",       "lyhenne",       "lukusana",  "asemosana",          "sidesana",
                                     "suhdesana",  "kieltosana",    "etuliite"};
    return names[static_cast<int>(v)];
}
std::string voikko_word(Case v) {
    constexpr const char* names[] = {
        "",           "nimento",    "omanto",      "osanto",      "olento",     "tulento",
        "sisaolento", "sisaeronto", "sisatulento", "ulkoolento",  "ulkoeronto", "ulkotulento",
        "vajanto",    "seuranto",   "keinonto",    "kerrontosti", "kohdanto"};
    return names[static_cast<int>(v)];
}
// Any value other than these two becomes the empty string, as an unset attribute does.
std::string voikko_word(Number v) { return v == Number::Singular ? "singular" : v == Number::Plural ? "plural" : ""; }
std::string voikko_word(Tense v) {
    return v == Tense::Present ? "present_simple" : v == Tense::Past ? "past_imperfective" : "";
}
// The infinitives are in this table as well, since they are compared in the MOOD slot and not in
// one of their own.
std::string voikko_word(Mood v) {
    constexpr const char* names[] = {"",
                                     "indicative",
                                     "conditional",
                                     "imperative",
                                     "potential",
                                     "A-infinitive",
                                     "E-infinitive",
                                     "MA-infinitive",
                                     "MINEN-infinitive",
                                     "MAINEN-infinitive"};
    return names[static_cast<int>(v)];
}
std::string voikko_word(Participle v) {
    constexpr const char* names[] = {"",      "present_active", "present_passive", "past_active", "past_passive",
                                     "agent", "negation"};
    return names[static_cast<int>(v)];
}
std::string voikko_word(Comparison v) {
    constexpr const char* names[] = {"", "positive", "comparative", "superlative"};
    return names[static_cast<int>(v)];
}
// The third person has a single entry because its suffix is the same for singular and plural.
std::string voikko_word(Possessive v) {
    constexpr const char* names[] = {"", "1s", "2s", "1p", "2p", "3"};
    return names[static_cast<int>(v)];
}

// Puts one of our analyses into libvoikko's terms, so that the two sides can be compared as plain
// strings. A passive without a person gets person "4", and the other persons are written as the
// number of their enumerator.
Reading ours(const WordAnalysis& w) {
    std::string person = w.person != Person::None    ? std::to_string(static_cast<int>(w.person))
                         : w.voice == Voice::Passive ? "4"
                                                     : "";
    // libvoikko reports the tagged particles only.
    std::string clitics;
    // The order and the trailing spaces must match what libvoikko_readings() builds: a word with
    // both -kin and -ko gives "kin ko " on either side.
    if (w.clitics & CliticKin) clitics += "kin ";
    if (w.clitics & CliticKaan) clitics += "kaan ";
    if (w.clitics & CliticKo) clitics += "ko ";
    return {w.base,
            voikko_word(w.word_class),
            voikko_word(w.grammatical_case),
            voikko_word(w.number),
            person,
            voikko_word(w.tense),
            voikko_word(w.mood),
            voikko_word(w.participle),
            voikko_word(w.comparison),
            voikko_word(w.possessive),
            clitics};
}

// libvoikko's readings of `word`, with its two particle attributes as one.
std::set<Reading> libvoikko_readings(const oracle::VoikkoAnalyser& voikko, const std::string& word) {
    // Being a set, it merges analyses that differ only in attributes not asked for here, and the
    // order libvoikko returns them in does not matter.
    std::set<Reading> out;
    // The values are read back by position below, so this list has to keep the order of the
    // Reading slots, with FOCUS at 10 and KYSYMYSLIITE at 11.
    for (const auto& v : voikko.attributes(word, {"BASEFORM", "CLASS", "SIJAMUOTO", "NUMBER", "PERSON", "TENSE", "MOOD",
                                                  "PARTICIPLE", "COMPARISON", "POSSESSIVE", "FOCUS", "KYSYMYSLIITE"})) {
        Reading r;
        // Stops before the last slot, which is put together from the two particle attributes
        // instead of being copied.
        for (std::size_t k = 0; k + 1 < r.size(); ++k) r[k] = v[k];
        if (!v[10].empty()) r.back() += v[10] + " ";
        // Only the presence of the question particle counts; its value is replaced by the spelling
        // ours() uses.
        if (!v[11].empty()) r.back() += "ko ";
        out.insert(r);
    }
    return out;
}

// Puts each reading on a line of its own and leaves out the empty attributes, to keep the printed
// differences short.
std::string show(const std::set<Reading>& readings) {
    std::string text;
    for (const Reading& r : readings) {
        text += "\n      ";
        for (std::size_t k = 0; k < r.size(); ++k)
            if (!r[k].empty()) text += std::string(kKeys[k]) + "=" + r[k] + " ";
    }
    return text.empty() ? " (none)" : text;
}

// The words on which the two analysers are known to differ, and why. Any
// other difference fails the test, and so does one of these that is gone.
const std::map<std::string, const char*> kKnownDifferences = {
    {"2-metyylibutaanistani",
     "libvoikko gives it no reading; ours: the elative of 2-metyylibutaani with a "
     "first-person possessive suffix"},
};

// Words checked whatever the sample and the installed text hold, with the
// number of distinct readings (as compared here) libvoikko gives them: the most ambiguous words
// of the form index, -sti adverbs (which have no number), forms of function
// words, particles, compounds and participles.
const std::pair<const char*, std::size_t> kPinnedWords[] = {
    {"yksinkertaistuttavin", 7},
    {"kaksinkertaistuttavaiseni", 4},
    {"kansainvälisesti", 1},
    {"nopeasti", 1},
    {"epäsuorasti", 2},
    {"paremmin", 1},
    {"kuulin", 2},
    {"olen", 1},
    {"en", 1},
    {"hänen", 1},
    {"tämän", 1},
    {"alla", 1},
    {"Helsingissä", 1},
    {"juoksisinko", 1},
    {"pakettiluettelon", 1},
    {"sanoneetpahan", 1},
    {"talossakinhan", 1},
    {"maan", 2},
    {"suomalaiset", 1},
};

// Every step-th key of the form index.
std::vector<std::string> sampled_forms(std::size_t wanted) {
    // Stays empty when no image folder is compiled in or the form index does not open.
    std::vector<std::string> out;
#ifdef ORVELLO_TEST_IMAGE_DIR
    const fs::path dir = ORVELLO_TEST_IMAGE_DIR;
    // The map reads from these bytes, so they have to outlive it; the sampled keys are copied out
    // as strings.
    static const std::string forms = slurp(dir / "inflections.fst");
    auto map = FstMap::open(as_bytes(forms));
    if (!map) return out;
    // The division rounds down, so the sample can exceed the number wanted: 100000 keys with 40000
    // wanted give a step of 2 and 50000 forms. The minimum of 1 keeps the remainder below from
    // dividing by zero when the index has fewer keys than wanted.
    const std::uint64_t step = std::max<std::uint64_t>(1, map->key_count() / wanted);
    std::uint64_t index = 0;
    auto stream = map->stream_all();
    while (auto item = stream.next())
        if (index++ % step == 0) out.emplace_back(item->key);
#else
    (void)wanted;
#endif
    return out;
}

TEST(AnalyserAgreement, ReadingsEqualLibvoikkosForSampledWords) {
    oracle::VoikkoAnalyser voikko;
    ASSERT_TRUE(voikko.ok());
    const std::string image = slurp(ORVELLO_MORPHOLOGY);
    Result<Analyser> analyser = load_analyser(as_bytes(image));
    ASSERT_TRUE(analyser) << analyser.error().message;

    std::vector<std::string> words = sampled_forms(40000);
    const std::size_t from_index = words.size();
    const RunningText text = finnish_running_text();
    // Holds every word already listed, so that a word found in several sources is analysed and
    // counted once.
    std::set<std::string> seen(words.begin(), words.end());
    for (const std::string& t : text.tokens)
        if (seen.insert(t).second) words.push_back(t);
    // Taken before the known and pinned words are added, so it counts only the running-text tokens
    // that the index sample did not already have.
    const std::size_t from_text = words.size() - from_index;
    // These have to be analysed even if no source holds them; otherwise the check at the end would
    // report the difference as gone.
    for (const auto& [word, why] : kKnownDifferences)
        if (seen.insert(word).second) words.push_back(word);
    for (const auto& [word, count] : kPinnedWords)
        if (seen.insert(word).second) words.push_back(word);

    std::size_t analysed = 0;
    std::set<std::string> differing, unexpected;
    std::vector<WordAnalysis> result;
    for (const std::string& word : words) {
        analyse_word(*analyser, word, result);
        // Both sides are compared as sets, so repeated readings and their order make no
        // difference. A word that neither analyser knows gives two empty sets and counts as equal.
        std::set<Reading> mine;
        for (const WordAnalysis& w : result) mine.insert(ours(w));
        const std::set<Reading> theirs = libvoikko_readings(voikko, word);
        analysed += !theirs.empty();
        if (mine == theirs) continue;
        // Recorded before the known differences are skipped, because the final checks need to see
        // those words here too.
        differing.insert(word);
        if (kKnownDifferences.contains(word)) continue;
        unexpected.insert(word);
        std::printf("differs: %s\n    ours:%s\n    libvoikko:%s\n", word.c_str(), show(mine).c_str(),
                    show(theirs).c_str());
    }
    std::printf(
        "%zu words (%zu from the form index, %zu distinct running-text tokens from %zu catalogues), "
        "%zu analysed by libvoikko; %zu differ, %zu of them not known to\n",
        words.size(), from_index, from_text, text.files_read.size(), analysed, differing.size(), unexpected.size());
    // Lower limits on the input, so that the test cannot pass by having compared hardly anything.
    EXPECT_GE(words.size(), 50000u);
    EXPECT_GE(from_text, 5000u) << "too little running text: are the packages of scripts/install-deps.sh installed?";
    EXPECT_TRUE(unexpected.empty()) << unexpected.size() << " words differ that are not known to (printed above)";
    for (const auto& [word, why] : kKnownDifferences)
        EXPECT_TRUE(differing.contains(word)) << word << " no longer differs (" << why << "): take it off the list";

    // The pinned words: the same readings as libvoikko's, and as many (its 18
    // analyses of yksinkertaistuttavin are 7 readings here).
    for (const auto& [word, count] : kPinnedWords) {
        // The pinned words were all added to the list above, so absence from this set means that
        // they were compared and matched. The count is needed besides, because two analysers that
        // both gave no reading would match as well.
        EXPECT_FALSE(differing.contains(word)) << word;
        EXPECT_EQ(libvoikko_readings(voikko, word).size(), count) << word;
    }
}

}  // namespace
