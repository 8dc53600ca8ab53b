// orvello-databuild fst: the built tool, run as a user would run it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/files.hpp"

namespace orvello {
namespace {

namespace fs = std::filesystem;

// What one run of the tool left behind. The status is its exit code, or -1 if it did not exit
// normally, for instance when a signal ended it.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Binary mode keeps line endings and zero bytes exactly as given. The stream closes on return, so
// the content is on file before the tool runs.
void spit(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Wraps an argument in single quotes for the shell. A quote inside it closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Gives each test a directory of its own, which lets the tests compare the complete list of files
// after a run.
class FstTool : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "orvello-fst-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the writable buffer, and the
        // pattern holds the real name only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Goes through the shell, with both output streams redirected into files that are read back
    // afterwards.
    Outcome run(const std::vector<std::string>& args) {
        std::string cmd = quoted(ORVELLO_DATABUILD) + " fst";
        for (const auto& a : args) cmd += " " + quoted(a);
        cmd += " >" + quoted((dir_ / "stdout").string()) + " 2>" + quoted((dir_ / "stderr").string());
        // std::system returns a wait status, not the exit code, so it has to be taken apart before
        // use.
        int raw = std::system(cmd.c_str());
        Outcome r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir_ / "stdout"), slurp(dir_ / "stderr")};
        // Both captures must go, or files() would list them next to what the tool itself wrote.
        fs::remove(dir_ / "stdout");
        fs::remove(dir_ / "stderr");
        return r;
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // Sorted, because a directory is iterated in no particular order.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

// The keys are in byte order: the space in "talo elää tavallaan" sorts before the "a" of "taloa",
// and the first byte of "äiti" sorts after "t". The value of "taloa" is 2^64 - 1, the largest that
// fits.
TEST_F(FstTool, BuildThenReadBack) {
    // CRLF endings, a last line without newline, keys with spaces and UTF-8.
    spit(path("in.tsv"),
         "talo\t0\r\n"
         "talo el\xc3\xa4\xc3\xa4 tavallaan\t7\n"
         "taloa\t18446744073709551615\n"
         "talot\t3\n"
         "\xc3\xa4iti\t12");
    Outcome build = run({"build", path("in.tsv"), path("out.fst")});
    ASSERT_EQ(build.status, 0) << build.err;
    EXPECT_EQ(build.out, "");
    EXPECT_EQ(build.err, "");
    EXPECT_EQ(files(), (std::vector<std::string>{"in.tsv", "out.fst"}));

    Outcome dump = run({"dump", path("out.fst")});
    EXPECT_EQ(dump.status, 0);
    EXPECT_EQ(dump.out,
              "talo\t0\n"
              "talo el\xc3\xa4\xc3\xa4 tavallaan\t7\n"
              "taloa\t18446744073709551615\n"
              "talot\t3\n"
              "\xc3\xa4iti\t12\n");

    // The prefix counts as a match for itself, so "talo" is listed too, and a prefix without
    // matches prints nothing.
    Outcome prefix = run({"prefix", path("out.fst"), "talo"});
    EXPECT_EQ(prefix.status, 0);
    EXPECT_EQ(prefix.out, "talo\t0\ntalo el\xc3\xa4\xc3\xa4 tavallaan\t7\ntaloa\t18446744073709551615\ntalot\t3\n");
    EXPECT_EQ(run({"prefix", path("out.fst"), "x"}).out, "");

    Outcome get = run({"get", path("out.fst"), "taloa"});
    EXPECT_EQ(get.status, 0);
    EXPECT_EQ(get.out, "18446744073709551615\n");

    // "tal" begins several keys but is none itself, so an exact lookup has to fail.
    Outcome missing = run({"get", path("out.fst"), "tal"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "orvello-databuild: " + path("out.fst") + ": no key \"tal\"\n");
}

TEST_F(FstTool, EmptyInputGivesTheEmptyMap) {
    spit(path("in.tsv"), "");
    ASSERT_EQ(run({"build", path("in.tsv"), path("out.fst")}).status, 0);
    // A map without keys still takes 36 bytes; a file one byte shorter is refused in the last
    // test.
    EXPECT_EQ(fs::file_size(path("out.fst")), 36u);
    EXPECT_EQ(run({"dump", path("out.fst")}).out, "");
}

TEST_F(FstTool, BadInputNamesTheLineAndLeavesNoImage) {
    struct Case {
        std::string input;
        std::string error;  // after "orvello-databuild: IN:"
    };
    // A line is split at its first tab, so in "a\t1\t2" the value is "1\t2", and the message
    // prints its tab as \x09. The last value is 2^64, one more than fits.
    const Case cases[] = {
        {"b\t1\na\t2\n", "2: key out of order: \"a\" after \"b\""},
        {"a\t1\nb\t2\nb\t3\n", "3: duplicate key: \"b\""},
        {"a\t1\nb\n", "2: missing value (expected key, tab, value)"},
        {"a\t1\n\nb\t2\n", "2: missing value (expected key, tab, value)"},
        {"a\t\n", "1: malformed value \"\" (expected a decimal number below 2^64)"},
        {"a\t-1\n", "1: malformed value \"-1\" (expected a decimal number below 2^64)"},
        {"a\t 1\n", "1: malformed value \" 1\" (expected a decimal number below 2^64)"},
        {"a\t1\t2\n", "1: malformed value \"1\\x092\" (expected a decimal number below 2^64)"},
        {"a\t18446744073709551616\n",
         "1: malformed value \"18446744073709551616\" (expected a decimal number below 2^64)"},
    };
    for (const auto& c : cases) {
        spit(path("in.tsv"), c.input);
        // An image already in place shows whether a failed build touches its target. It is written
        // anew for each case, so no case depends on the one before.
        spit(path("old.fst"), "previous image");
        Outcome r = run({"build", path("in.tsv"), path("old.fst")});
        EXPECT_EQ(r.status, 1) << c.error;
        EXPECT_EQ(r.err, "orvello-databuild: " + path("in.tsv") + ":" + c.error + "\n");
        // The target is untouched and no temporary file is left behind.
        EXPECT_EQ(slurp(path("old.fst")), "previous image") << c.error;
        EXPECT_EQ(files(), (std::vector<std::string>{"in.tsv", "old.fst"})) << c.error;
    }
}

TEST_F(FstTool, UnreadableFilesAndUsage) {
    Outcome r = run({"build", path("nope.tsv"), path("out.fst")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "orvello-databuild: " + path("nope.tsv") + ": cannot open: No such file or directory\n");
    EXPECT_FALSE(fs::exists(path("out.fst")));

    // The input is valid this time, so the error can only come from the output path.
    spit(path("in.tsv"), "a\t1\n");
    r = run({"build", path("in.tsv"), path("no/such/dir/out.fst")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot create"), std::string::npos) << r.err;

    spit(path("short.fst"), std::string(35, '\0'));
    r = run({"dump", path("short.fst")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "orvello-databuild: " + path("short.fst") + ": FST error\n");

    // Passes open but its root points outside the file: an error, not an abort.
    std::string bad(40, '\0');
    bad[0] = 3;
    // With byte 28 set to 100, the root lies beyond the 40 bytes of the file.
    bad[28] = 100;
    spit(path("bad.fst"), bad);
    r = run({"dump", path("bad.fst")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("damaged image"), std::string::npos) << r.err;

    // No command, a missing operand for build and for get, and an unknown command. Wrong usage
    // exits with 2, which keeps it apart from the 1 for bad data or files.
    for (const auto& args : std::vector<std::vector<std::string>>{{}, {"build", "x"}, {"get", "x"}, {"frobnicate"}}) {
        r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.starts_with("usage: orvello-databuild fst")) << r.err;
    }
}

}  // namespace
}  // namespace orvello
