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
#include "format/utf8.hpp"
#include "tests/support/finnish_text.hpp"

namespace orvello {
namespace {

using oracle::lower;

using oracle::upper_initial;

TEST(RealRecall, RunningTextFindsItsHeadwords) {
    RunningText text = finnish_running_text();
    ASSERT_GE(text.tokens.size(), 20'000u) << "too little Finnish text; catalogues read: " << text.files_read.size();
    oracle::VoikkoAnalyser voikko;
    ASSERT_TRUE(voikko.ok()) << "libvoikko: " << voikko.error();
    const Dictionary& d = realdata::dictionary();
    auto morphology = load_morphology(realdata::images().inflections_fst, realdata::images().inflections_multi,
                                      d.base_words);
    ASSERT_TRUE(morphology) << morphology.error().message;

    // A reader types a word as the text has it, or in lower case at the start
    // of a sentence; a name is found with its capital.
    auto found_under = [&](const std::string& token, const std::string& headword) {
        for (const std::string& form : {token, lower(token), upper_initial(lower(token))}) {
            auto value = morphology->form_index.get(form);
            if (!value) continue;
            auto heads = resolve_value(*morphology, *value);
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
    for (const auto& [n, pair] : by_count)
        std::printf("missed: %-28s under %-24s %llu\n", pair.first.c_str(), pair.second.c_str(),
                    static_cast<unsigned long long>(n));
    const double recall = pairs ? 100.0 * static_cast<double>(found) / static_cast<double>(pairs) : 0.0;
    std::printf("running text: %zu tokens from %zu catalogues, %llu with a headword as libvoikko base form; "
                "%llu of %llu (token, headword) pairs found: %.2f %%\n",
                text.tokens.size(), text.files_read.size(), static_cast<unsigned long long>(tokens_with_heads),
                static_cast<unsigned long long>(found), static_cast<unsigned long long>(pairs), recall);
    EXPECT_GE(found * 1000, pairs * 995);
}

}  // namespace
}  // namespace orvello
