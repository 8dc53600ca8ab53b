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

#include "core/analyser.hpp"
#include "format/fst.hpp"
#include "tests/support/finnish_text.hpp"
#include "tests/voikko/libvoikko.hpp"
#include "../support/files.hpp"

using namespace orvello;
namespace fs = std::filesystem;

namespace {

// One reading as both analysers can state it, in libvoikko's own words.
using Reading = std::array<std::string, 11>;

const char* const kKeys[] = {"BASEFORM", "CLASS", "SIJAMUOTO", "NUMBER", "PERSON", "TENSE",
                             "MOOD", "PARTICIPLE", "COMPARISON", "POSSESSIVE", "CLITICS"};

std::string voikko_word(WordClass v) {
    constexpr const char* names[] = {"", "nimisana", "laatusana", "nimisana_laatusana", "teonsana", "seikkasana",
                                     "huudahdussana", "etunimi", "sukunimi", "paikannimi", "nimi", "lyhenne",
                                     "lukusana", "asemosana", "sidesana", "suhdesana", "kieltosana", "etuliite"};
    return names[static_cast<int>(v)];
}
std::string voikko_word(Case v) {
    constexpr const char* names[] = {"", "nimento", "omanto", "osanto", "olento", "tulento", "sisaolento",
                                     "sisaeronto", "sisatulento", "ulkoolento", "ulkoeronto", "ulkotulento",
                                     "vajanto", "seuranto", "keinonto", "kerrontosti", "kohdanto"};
    return names[static_cast<int>(v)];
}
std::string voikko_word(Number v) { return v == Number::Singular ? "singular" : v == Number::Plural ? "plural" : ""; }
std::string voikko_word(Tense v) { return v == Tense::Present ? "present_simple" : v == Tense::Past ? "past_imperfective" : ""; }
std::string voikko_word(Mood v) {
    constexpr const char* names[] = {"", "indicative", "conditional", "imperative", "potential", "A-infinitive",
                                     "E-infinitive", "MA-infinitive", "MINEN-infinitive", "MAINEN-infinitive"};
    return names[static_cast<int>(v)];
}
std::string voikko_word(Participle v) {
    constexpr const char* names[] = {"", "present_active", "present_passive", "past_active", "past_passive", "agent", "negation"};
    return names[static_cast<int>(v)];
}
std::string voikko_word(Comparison v) {
    constexpr const char* names[] = {"", "positive", "comparative", "superlative"};
    return names[static_cast<int>(v)];
}
std::string voikko_word(Possessive v) {
    constexpr const char* names[] = {"", "1s", "2s", "1p", "2p", "3"};
    return names[static_cast<int>(v)];
}

Reading ours(const WordAnalysis& w) {
    std::string person = w.person != Person::None ? std::to_string(static_cast<int>(w.person))
                         : w.voice == Voice::Passive ? "4" : "";
    // libvoikko reports the tagged particles only.
    std::string clitics;
    if (w.clitics & CliticKin) clitics += "kin ";
    if (w.clitics & CliticKaan) clitics += "kaan ";
    if (w.clitics & CliticKo) clitics += "ko ";
    return {w.base, voikko_word(w.word_class), voikko_word(w.grammatical_case), voikko_word(w.number), person,
            voikko_word(w.tense), voikko_word(w.mood), voikko_word(w.participle), voikko_word(w.comparison),
            voikko_word(w.possessive), clitics};
}

// libvoikko's readings of `word`, with its two particle attributes as one.
std::set<Reading> libvoikko_readings(const oracle::VoikkoAnalyser& voikko, const std::string& word) {
    std::set<Reading> out;
    for (const auto& v : voikko.attributes(word, {"BASEFORM", "CLASS", "SIJAMUOTO", "NUMBER", "PERSON", "TENSE",
                                                  "MOOD", "PARTICIPLE", "COMPARISON", "POSSESSIVE", "FOCUS",
                                                  "KYSYMYSLIITE"})) {
        Reading r;
        for (std::size_t k = 0; k + 1 < r.size(); ++k) r[k] = v[k];
        if (!v[10].empty()) r.back() += v[10] + " ";
        if (!v[11].empty()) r.back() += "ko ";
        out.insert(r);
    }
    return out;
}

std::string show(const std::set<Reading>& readings) {
    std::string text;
    for (const Reading& r : readings) {
        text += "\n      ";
        for (std::size_t k = 0; k < r.size(); ++k)
            if (!r[k].empty()) text += std::string(kKeys[k]) + "=" + r[k] + " ";
    }
    return text.empty() ? " (none)" : text;
}

// Every step-th key of the form index.
std::vector<std::string> sampled_forms(std::size_t wanted) {
    std::vector<std::string> out;
#ifdef ORVELLO_TEST_IMAGE_DIR
    const fs::path dir = ORVELLO_TEST_IMAGE_DIR;
    static const std::string forms = slurp(dir / "inflections.fst");
    auto map = FstMap::open(as_bytes(forms));
    if (!map) return out;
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
    std::set<std::string> seen(words.begin(), words.end());
    for (const std::string& t : text.tokens)
        if (seen.insert(t).second) words.push_back(t);
    const std::size_t from_text = words.size() - from_index;

    std::size_t differing = 0, analysed = 0;
    std::vector<WordAnalysis> result;
    for (const std::string& word : words) {
        analyse_word(*analyser, word, result);
        std::set<Reading> mine;
        for (const WordAnalysis& w : result) mine.insert(ours(w));
        const std::set<Reading> theirs = libvoikko_readings(voikko, word);
        analysed += !theirs.empty();
        if (mine == theirs) continue;
        ++differing;
        std::printf("differs: %s\n    ours:%s\n    libvoikko:%s\n", word.c_str(), show(mine).c_str(), show(theirs).c_str());
    }
    std::printf("%zu words (%zu from the form index, %zu distinct running-text tokens from %zu catalogues), "
                "%zu analysed by libvoikko; %zu differ (%.3f %%)\n",
                words.size(), from_index, from_text, text.files_read.size(), analysed, differing,
                100.0 * differing / words.size());
    EXPECT_GE(words.size(), 50000u);
    EXPECT_GE(from_text, 5000u) << "too little running text: are the packages of scripts/install-deps.sh installed?";
    EXPECT_LE(differing * 1000, words.size());
}

}  // namespace
