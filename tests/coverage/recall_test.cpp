// Recall on running text: every word of real Finnish text whose base form, as
// libvoikko reads it, is one of our headwords must be found under that
// headword in the form index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "../realdata/images.hpp"
#include "../voikko/libvoikko.hpp"
#include "core/analyser.hpp"
#include "format/utf8.hpp"
#include "tests/support/files.hpp"
#include "tests/support/finnish_text.hpp"

namespace orvello {
namespace {

using oracle::lower;

using oracle::upper_initial;

// Pairs the index misses for a reason of its own, each explained; a pair is
// named with its token in lower case.
struct KnownMiss {
    const char* token;
    const char* headword;
    const char* why;
};
const KnownMiss kKnownMisses[] = {
    {"tasalla", "tasa", "an adverb ([Ls]) that the morphology bases on a stem with no forms of its own"},
    {"sähköpostitse", "sähköposti", "a -tse adverb, which the morphology tags as an adverb of its own"},
    {"yksityiskohtaisempi", "yksityiskohtainen", "a compared compound adjective: compounds are not compared"},
    {"kansainvälisempi", "kansainvälinen", "a compared compound adjective: compounds are not compared"},
    {"uudelleennimeäminen", "uudelleennimetä", "the -minen noun of a verb with a prefix (uudelleen-)"},
    {"uudelleennimeämisiä", "uudelleennimetä", "the -minen noun of a verb with a prefix (uudelleen-)"},
    {"uudelleenjärjestäminen", "uudelleenjärjestää", "the -minen noun of a verb with a prefix (uudelleen-)"},
};

const KnownMiss* known_miss(const std::string& token, const std::string& headword) {
    for (const KnownMiss& k : kKnownMisses)
        if (lower(token) == k.token && headword == k.headword) return &k;
    return nullptr;
}

// An abbreviation (CD, HTML) is found as written in capitals, not as typed in lower case.
bool abbreviation_in_lower_case(const std::string& token, const std::string& headword) {
    return token == lower(headword) && token != headword && lower(token) == token;
}

const Analyser& our_analyser() {
    static const std::string image = slurp("/usr/lib/voikko/5/mor-standard/mor.vfst");
    static const Analyser analyser = load_analyser(as_bytes(image)).value();
    return analyser;
}

// The index leaves out the focus and question particles (-kin, -kaan, -kO,
// -hAn, -pA, -pAs): a token read with one under this headword is not missed.
bool has_particle(const std::string& token, const std::string& headword) {
    std::vector<WordAnalysis> readings;
    analyse_word(our_analyser(), token, readings);
    return std::any_of(readings.begin(), readings.end(),
                       [&](const WordAnalysis& w) { return w.clitics != 0 && lower(w.base) == lower(headword); });
}

TEST(RealRecall, RunningTextFindsItsHeadwords) {
    RunningText text = finnish_running_text();
    ASSERT_GE(text.tokens.size(), 20'000u) << "too little Finnish text; catalogues read: " << text.files_read.size();
    oracle::VoikkoAnalyser voikko;
    ASSERT_TRUE(voikko.ok()) << "libvoikko: " << voikko.error();
    const Dictionary& d = realdata::dictionary();
    auto form_index =
        load_form_index(realdata::images().inflections_fst, realdata::images().inflections_multi, d.base_words);
    ASSERT_TRUE(form_index) << form_index.error().message;

    // A reader types a word as the text has it, or in lower case at the start
    // of a sentence; a name is found with its capital.
    auto found_under = [&](const std::string& token, const std::string& headword) {
        for (const std::string& form : {token, lower(token), upper_initial(lower(token))}) {
            auto value = form_index->keys.get(form);
            if (!value) continue;
            auto heads = resolve_value(*form_index, *value);
            if (heads && std::find(heads->begin(), heads->end(), headword) != heads->end()) return true;
        }
        return false;
    };

    struct Verdict {
        std::vector<std::string> missed;  // headwords the token is not found under
        std::size_t expected = 0;
    };
    std::unordered_map<std::string, Verdict> seen;
    std::uint64_t pairs = 0, found = 0, tokens_with_heads = 0;
    std::map<std::pair<std::string, std::string>, std::uint64_t> misses;
    for (const std::string& token : text.tokens) {
        auto [it, added] = seen.try_emplace(token);
        Verdict& v = it->second;
        if (added) {
            std::set<std::string> bases;
            for (const oracle::VoikkoAnalysis& a : voikko.analyse(token))
                if (!a.baseform.empty() && d.headword_index.get(a.baseform)) bases.insert(a.baseform);
            v.expected = bases.size();
            for (const std::string& b : bases)
                if (!found_under(token, b)) v.missed.push_back(b);
        }
        if (!v.expected) continue;
        ++tokens_with_heads;
        pairs += v.expected;
        found += v.expected - v.missed.size();
        for (const std::string& b : v.missed) ++misses[{token, b}];
    }

    std::vector<std::pair<std::uint64_t, std::pair<std::string, std::string>>> by_count;
    for (const auto& [pair, n] : misses) by_count.emplace_back(n, pair);
    std::sort(by_count.begin(), by_count.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::size_t unexplained = 0;
    for (const auto& [n, pair] : by_count) {
        const auto& [token, headword] = pair;
        const KnownMiss* known = known_miss(token, headword);
        const char* why = known                                         ? known->why
                          : has_particle(token, headword)               ? "a focus or question particle"
                          : abbreviation_in_lower_case(token, headword) ? "an abbreviation in lower case"
                                                                        : nullptr;
        unexplained += why == nullptr;
        std::printf("missed: %-28s under %-24s %llu: %s\n", token.c_str(), headword.c_str(),
                    static_cast<unsigned long long>(n), why ? why : "NOT EXPLAINED");
    }
    const double recall = pairs ? 100.0 * static_cast<double>(found) / static_cast<double>(pairs) : 0.0;
    std::printf(
        "running text: %zu tokens from %zu catalogues, %llu with a headword as libvoikko base form; "
        "%llu of %llu (token, headword) pairs found: %.2f %%\n",
        text.tokens.size(), text.files_read.size(), static_cast<unsigned long long>(tokens_with_heads),
        static_cast<unsigned long long>(found), static_cast<unsigned long long>(pairs), recall);
    EXPECT_GE(found * 1000, pairs * 995);
    EXPECT_EQ(unexplained, 0u) << "pairs missed for no known reason (printed above)";
}

// Words whatever the installed text holds: found under their headwords, or
// missed for the reasons above.
TEST(RealRecall, FixedWordsAreFoundOrMissedAsExpected) {
    const Dictionary& d = realdata::dictionary();
    auto form_index =
        load_form_index(realdata::images().inflections_fst, realdata::images().inflections_multi, d.base_words);
    ASSERT_TRUE(form_index) << form_index.error().message;
    auto found_under = [&](const std::string& form, const std::string& headword) {
        auto value = form_index->keys.get(form);
        if (!value) return false;
        auto heads = resolve_value(*form_index, *value);
        return heads && std::find(heads->begin(), heads->end(), headword) != heads->end();
    };
    struct Case {
        std::string form, headword;
        bool found;
    };
    std::vector<Case> cases = {
        {"menin", "mennä", true},
        {"talossa", "talo", true},
        {"kansainvälisesti", "kansainvälinen", true},
        {"asemakaavat", "asemakaava", true},
        {"Helsingissä", "Helsinki", true},
        {"kirjoittavassa", "kirjoittaa", true},
        {"sanomattomissa", "sanoa", true},
        {"olisimme", "olla", true},
        {"onko", "olla", false},  // particles are left out
        {"joitakin", "joka", false},
        {"talossakin", "talo", false},
        {"sanoohan", "sanoa", false},
    };
    for (const KnownMiss& k : kKnownMisses) cases.push_back({k.token, k.headword, false});
    for (const Case& c : cases) EXPECT_EQ(found_under(c.form, c.headword), c.found) << c.form << " ~> " << c.headword;
}

}  // namespace
}  // namespace orvello
