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

#include "databuild/inflections.hpp"
#include "format/fst.hpp"
#include "format/multi.hpp"

using namespace orvello;
namespace fs = std::filesystem;

namespace {

// The path comes from the default InflectionSources, so the tests look at the same file that a
// build with default settings reads.
const fs::path kMorphology = InflectionSources{}.mor_vfst;

// An id stored in the images is a position in this list, so 9 stands for "talo" and 10 for
// "talossa". The entries are in ascending byte order, which places "Helsinki" first and "ääntää"
// last. Keep that order when adding one, because the expected lists below follow it.
const std::vector<std::string> kHeadwords = {
    "Helsinki", "hyvä", "kirjoittaa", "kirjoittava", "linja-auto", "multi word", "olla", "on",
    "sanakirja", "talo", "talossa", "ääntäminen", "ääntää",
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The raw bytes of both images are kept next to the decoded map, so one build serves the content
// checks as well as the byte-for-byte comparison.
struct Built {
    std::string fst, multi;
    InflectionReport report;
    std::map<std::string, std::vector<std::string>> forms;  // form -> headwords
};

// Writes the images to a scratch directory, reads them back and decodes them into `forms`. A
// failed expectation here doesn't stop the test, so the early returns hand back a Built with
// whatever was filled so far.
Built build(unsigned threads) {
    std::vector<HeadwordInfo> hw;
    for (const std::string& s : kHeadwords) hw.push_back({s, {}});
    // The thread count and process id in the name keep builds from different runs or with
    // different counts out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("orvello-infl-test-" + std::to_string(threads) + "-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto r = write_inflection_images({}, hw, dir, threads);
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
    // Counts the multi-headword entries met so far, which is also the number the next one must
    // have.
    std::uint32_t referenced = 0;
    auto s = map->stream_all();
    while (auto item = s.next()) {
        std::uint32_t v = static_cast<std::uint32_t>(item->value);
        std::vector<std::string>& heads = b.forms[std::string(item->key)];
        // The flag bit tells the two kinds of value apart: with it set, the other bits number an
        // entry in the multi table; without it, the value is the headword id itself.
        if (v & multi_value_flag) {
            auto ids = multi_entry(*table, v & ~multi_value_flag);
            EXPECT_TRUE(ids);
            EXPECT_EQ(v & ~multi_value_flag, referenced++) << "entries are stored in the key order of their forms";
            EXPECT_GE(ids->size(), 2u);
            // Sorted with no equal neighbours means strictly ascending, so no headword is listed
            // twice for a form.
            EXPECT_TRUE(std::is_sorted(ids->begin(), ids->end()) &&
                        std::adjacent_find(ids->begin(), ids->end()) == ids->end());
            for (std::uint32_t id : *ids) heads.push_back(kHeadwords.at(id));
        } else {
            heads.push_back(kHeadwords.at(v));
        }
    }
    // Together with the running check above, this proves that each table entry belongs to exactly
    // one form. Two forms with the same headwords, such as "talossa" and "talossani", still have
    // an entry each.
    EXPECT_EQ(referenced, table->offsets.size());
    return b;
}

class RealMorphology : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // One build is shared by the whole suite. The pointer stays null when the morphology is
        // missing, and SetUp then skips each test before its body can use it.
        if (fs::exists(kMorphology)) built_ = new Built(build(3));
    }
    static void TearDownTestSuite() { delete built_; }
    void SetUp() override {
        if (!built_) GTEST_SKIP() << kMorphology << " is not installed (Debian package voikko-fi)";
    }
    // A form that isn't in the map gives an empty list, so an expected {} means that the form must
    // not be there.
    static std::vector<std::string> heads(const std::string& form) {
        auto it = built_->forms.find(form);
        return it == built_->forms.end() ? std::vector<std::string>{} : it->second;
    }
    static Built* built_;
};
Built* RealMorphology::built_ = nullptr;

using V = std::vector<std::string>;

TEST_F(RealMorphology, FormsMapToTheHeadwordsTheyBelongTo) {
    struct Case {
        const char* form;
        V heads;
    } cases[] = {
        {"talo", {"talo"}},                      // a base form maps to itself
        {"taloissani", {"talo"}},
        {"talossa", {"talo", "talossa"}},        // a case form that is a headword of its own
        {"talossani", {"talo", "talossa"}},
        {"Helsingissä", {"Helsinki"}},           // names keep their capitals
        {"helsingissä", {}},
        {"sanakirjoissani", {"sanakirja"}},      // a compound through its last part
        {"linja-autolla", {"linja-auto"}},
        {"kirjoittavassa", {"kirjoittaa", "kirjoittava"}},  // participles also under the verb
        {"kirjoitetuille", {"kirjoittaa"}},
        {"kirjoitan", {"kirjoittaa"}},
        {"paremmalla", {"hyvä"}},                // irregular comparison
        {"ääntämisessä", {"ääntäminen", "ääntää"}},
        {"on", {"olla", "on"}},
        {"talossakin", {}},                      // no focus or question particles
        {"talossako", {}},
        {"talossapa", {}},
        {"talossahan", {}},
    };
    // Whole vectors are compared, so an extra, missing or reordered headword fails the case.
    for (const Case& c : cases) EXPECT_EQ(heads(c.form), c.heads) << c.form;
}

TEST_F(RealMorphology, MultiWordHeadwordsGetNoFormsAndAreReported) {
    EXPECT_EQ(heads("multi word"), V{});
    bool reported = false;
    // The reason must occur with a count of exactly 1, as "multi word" is the only headword here
    // containing a space.
    for (const auto& [reason, n] : built_->report.without_forms_by_reason)
        if (reason == "multi-word expression") reported = n == 1;
    EXPECT_TRUE(reported);
    EXPECT_EQ(built_->report.forms, built_->forms.size());
    // Of the 13 headwords, 12 must have forms; "multi word" is the one left out.
    EXPECT_EQ(built_->report.headwords_with_forms, kHeadwords.size() - 1);
}

// Compares a single-threaded build with the shared one, which ran with 3 threads.
TEST_F(RealMorphology, OutputDoesNotDependOnTheThreadCount) {
    Built one = build(1);
    EXPECT_EQ(one.fst, built_->fst);
    EXPECT_EQ(one.multi, built_->multi);
}

// Uses no fixture, so it runs even where the morphology isn't installed.
TEST(Inflections, MissingMorphologyNamesThePackage) {
    InflectionSources s;
    s.mor_vfst = "/nonexistent/mor.vfst";
    auto r = write_inflection_images(s, {{"talo", {}}}, fs::temp_directory_path(), 1);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().message.find("voikko-fi"), std::string::npos) << r.error().message;
}

}  // namespace
