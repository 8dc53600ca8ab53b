// The inflection images built from the real morphology for a handful of
// headwords: which forms map to which headwords, and that the output does
// not depend on the thread count.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "../support/files.hpp"
#include "databuild/inflectwalk.hpp"
#include "databuild/inflectwrite.hpp"
#include "format/fst.hpp"
#include "format/multi.hpp"
#include "format/voikkofile.hpp"

using namespace orvello;
namespace fs = std::filesystem;

namespace {

const fs::path kMorphology = ORVELLO_MORPHOLOGY;

// Each rule of the plan and the walk has a headword here whose forms change
// when the rule breaks; the cases below name the rule.
const std::vector<std::string> kHeadwords = {
    "-lyysi", "Helsinki",   "aakkoset",    "ei",         "eikä",    "ettei",      "halvalla",
    "hyvä",   "kirjoittaa", "kirjoittava", "linja-auto", "miesten", "multi word", "määritellä",
    "olla",   "on",         "opetella",    "sanakirja",  "sanoa",   "talo",       "talossa",
    "vanha",  "vanhat",     "ääntäminen",  "ääntää",
};

struct Built {
    std::string fst, multi;
    InflectionReport report;
    std::map<std::string, std::vector<std::string>> forms;  // form -> headwords
};

Built build(unsigned threads) {
    std::vector<HeadwordInfo> hw;
    for (const std::string& s : kHeadwords) hw.push_back({s, {}});
    fs::path dir =
        fs::temp_directory_path() / ("orvello-infl-test-" + std::to_string(threads) + "-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto r = write_inflection_images({kMorphology}, hw, dir, threads);
    EXPECT_TRUE(r) << (r ? "" : r.error().message);
    Built b;
    if (!r) return b;
    b.report = *r;
    b.fst = slurp(dir / "inflections.fst");
    b.multi = slurp(dir / "inflections-multi.bin");
    fs::remove_all(dir);
    auto map = FstMap::open(as_bytes(b.fst));
    auto table = decode_multi_table(as_bytes(b.multi));
    EXPECT_TRUE(map && table);
    if (!map || !table) return b;
    std::uint32_t referenced = 0;
    auto s = map->stream_all();
    while (auto item = s.next()) {
        std::uint32_t v = static_cast<std::uint32_t>(item->value);
        std::vector<std::string>& heads = b.forms[std::string(item->key)];
        if (v & multi_value_flag) {
            auto ids = multi_entry(*table, v & ~multi_value_flag);
            EXPECT_TRUE(ids);
            EXPECT_EQ(v & ~multi_value_flag, referenced++) << "entries are stored in the key order of their forms";
            EXPECT_GE(ids->size(), 2u);
            EXPECT_TRUE(std::is_sorted(ids->begin(), ids->end()) &&
                        std::adjacent_find(ids->begin(), ids->end()) == ids->end());
            for (std::uint32_t id : *ids) heads.push_back(kHeadwords.at(id));
        } else {
            heads.push_back(kHeadwords.at(v));
        }
    }
    EXPECT_EQ(referenced, table->count);
    return b;
}

class RealMorphology : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (fs::exists(kMorphology)) built_ = new Built(build(3));
    }
    static void TearDownTestSuite() { delete built_; }
    void SetUp() override {
        if (!built_) GTEST_SKIP() << kMorphology << " is not installed (Debian package voikko-fi)";
    }
    static std::vector<std::string> heads(const std::string& form) {
        auto it = built_->forms.find(form);
        return it == built_->forms.end() ? std::vector<std::string>{} : it->second;
    }
    static Built* built_;
};
Built* RealMorphology::built_ = nullptr;

using V = std::vector<std::string>;

TEST_F(RealMorphology, FormsMapToTheHeadwordsTheyBelongTo) {
    ASSERT_TRUE(std::is_sorted(kHeadwords.begin(), kHeadwords.end()));
    struct Case {
        const char* form;
        V heads;
    } cases[] = {
        {"talo", {"talo"}},  // a base form maps to itself
        {"taloissani", {"talo"}},
        {"talossa", {"talo", "talossa"}},  // a case form that is a headword of its own
        {"talossani", {"talo", "talossa"}},
        {"miestensä", {"miesten"}},     // ... keeps its possessive forms
        {"Helsingissä", {"Helsinki"}},  // names keep their capitals
        {"helsingissä", {}},
        {"sanakirjoissani", {"sanakirja"}},  // a compound through its last part
        {"linja-autolla", {"linja-auto"}},
        {"kirjoittavassa", {"kirjoittaa", "kirjoittava"}},  // participles also under the verb
        {"kirjoitetuille", {"kirjoittaa"}},
        {"kirjoitan", {"kirjoittaa"}},
        {"paremmalla", {"hyvä"}},  // irregular comparison
        {"ääntämisessä", {"ääntäminen", "ääntää"}},
        {"on", {"olla", "on"}},
        // Untagged focus particles are left out, but not a form whose ending
        // merely stands before a final [Ef] (sanoo[Tt][Ap][P3][Ny][Ef]).
        {"sanoo", {"sanoa"}},
        {"sanoohan", {}},
        {"sanoopa", {}},
        {"talossahan", {}},
        {"talossakin", {}},  // nor tagged particles
        {"talossako", {}},
        // Only the paradigm of a -sti adverb varies in comparison: a plural
        // or a case form does not take the compared forms of its word.
        {"vanhat", {"vanha", "vanhat"}},
        {"vanhoissa", {"vanha", "vanhat"}},  // a plural headword: its cases, in the plural only
        {"vanhimmat", {"vanha"}},
        {"vanhassa", {"vanha"}},
        {"aakkosissa", {"aakkoset"}},
        {"aakkosessa", {}},
        {"halvallamme", {"halvalla"}},
        {"halvimmallamme", {}},
        // The chain of base forms starts at the first [Xp] (ett|ei).
        {"ettei", {"ettei"}},
        {"etten", {"ettei"}},
        {"etteivät", {"ettei"}},
        // A derivation split differently across its paradigm (opetel|la,
        // opet|ella) is one derivation; its past participles list under it.
        {"opetellaan", {"opetella"}},
        {"opettelee", {"opetella"}},
        {"opettelen", {"opetella"}},
        {"opetteli", {"opetella"}},
        {"opeteltu", {"opetella"}},
        {"opeteltujen", {"opetella"}},
        {"määritelty", {"määritellä"}},
        {"määritellyissä", {"määritellä"}},
        // Participle tags that follow their group: the agent and the negative.
        {"sanomitta", {"sanoa"}},
        {"sanomattomissa", {"sanoa"}},
        {"kirjoittamaton", {"kirjoittaa"}},
        // In the headword's own slot only its own spelling: ei has the tags of
        // eikä, whose -kä has none.
        {"ei", {"ei"}},
        {"eikä", {"ei", "eikä"}},
        {"enkä", {"ei"}},
        // A lower-case headword is no form of a name (-lyysi is not "your Lyy").
        {"-lyysi", {}},
        {"-Lyy", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(heads(c.form), c.heads) << c.form;
}

// The rule the walk applies to every finished path, on output strings the
// transducer produces.
TEST_F(RealMorphology, UntaggedFocusParticlesEndThePath) {
    auto v = load_vfst(kMorphology);
    ASSERT_TRUE(v) << v.error().message;
    auto symbols = [&](std::string_view out) {
        std::vector<std::uint16_t> syms;
        for (std::size_t i = 0; i < out.size();) {
            std::size_t len =
                out[i] == '[' ? out.find(']', i) + 1 - i : (static_cast<unsigned char>(out[i]) >= 0xC0 ? 2 : 1);
            std::string_view piece = out.substr(i, len);
            std::uint16_t s = 0;
            for (std::size_t k = v->first_normal; k < v->symbols.size(); ++k)
                if (v->symbols[k] == piece) s = static_cast<std::uint16_t>(k);
            EXPECT_NE(s, 0) << piece;
            syms.push_back(s);
            i += len;
        }
        return syms;
    };
    struct Case {
        const char* out;
        bool focus;
    } cases[] = {
        {"[Ln][Xp]talo[X]talo[Sine][Ny]ssahan[Ef]", true},
        {"[Ln][Xp]tuli[X]tuli[Sg][Nm]tuidenpa[Ef]", true},
        {"[Ln][Xp]talo[X]talo[Sine][Ny]ssapas[Ef]", true},
        {"[Lt][Xp]sanoa[X]sanoo[Tt][Ap][P3][Ny][Ef]pahan[Ef]", true},
        {"[Lt][Xp]kuumeta[X]kuumen[Ll][Ru]n[Xj]ut[X]ee[Sall][Ny]llee[O3]npahan[Ef][Ln]", true},
        {"[Lt][Xp]sanoa[X]sanoo[Tt][Ap][P3][Ny][Ef]", false},
        {"[Lt][Xp]sanoa[X]sanoo[Tt][Ap][P3][Ny][Ef]pi[Ef]", false},  // sanoopi, an old 3rd person
        {"[Ln][Xp]talo[X]talo[Sine][Ny]ssa", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ends_in_untagged_focus(*v, symbols(c.out)), c.focus) << c.out;
}

TEST_F(RealMorphology, MultiWordHeadwordsGetNoFormsAndAreReported) {
    EXPECT_EQ(heads("multi word"), V{});
    bool reported = false;
    for (const auto& [reason, n] : built_->report.without_forms_by_reason)
        if (reason == "multi-word expression") reported = n == 1;
    EXPECT_TRUE(reported);
    bool name_form = false;
    for (const auto& [reason, n] : built_->report.without_forms_by_reason)
        if (reason.find("only as a form of a name") != std::string::npos) name_form = n == 1;
    EXPECT_TRUE(name_form) << "-lyysi";
    EXPECT_EQ(built_->report.forms, built_->forms.size());
    EXPECT_EQ(built_->report.headwords_with_forms, kHeadwords.size() - 2);
}

TEST_F(RealMorphology, OutputDoesNotDependOnTheThreadCount) {
    Built one = build(1);
    EXPECT_EQ(one.fst, built_->fst);
    EXPECT_EQ(one.multi, built_->multi);
}

TEST(Inflections, MissingMorphologyNamesThePackage) {
    InflectionSources s;
    s.mor_vfst = "/nonexistent/mor.vfst";
    auto r = write_inflection_images(s, {{"talo", {}}}, fs::temp_directory_path(), 1);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().message.find("voikko-fi"), std::string::npos) << r.error().message;
}

}  // namespace
