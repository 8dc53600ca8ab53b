#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "databuild/commands.hpp"

namespace orvello {
namespace {

namespace fs = std::filesystem;

class ImagesCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time apart. An earlier
        // process may have had the same id, so leftovers are removed first.
        root = fs::temp_directory_path() / ("orvello-images-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        for (const char* name : {"fe.index", "fe.dict.dz", "ef.index", "ef.dict.dz", "mor.vfst"}) {
            std::ofstream(root / name) << "not what the build expects\n";
        }
    }
    void TearDown() override { fs::remove_all(root); }

    // extra follows a complete set of valid options, so a test passes only what it wants to be
    // wrong.
    int run(std::vector<std::string> extra) {
        std::vector<std::string> args = {
            "--out",          (root / "out").string(),        "--fin-eng-index", (root / "fe.index").string(),
            "--fin-eng-dict", (root / "fe.dict.dz").string(), "--eng-fin-index", (root / "ef.index").string(),
            "--eng-fin-dict", (root / "ef.dict.dz").string(), "--mor-vfst",      (root / "mor.vfst").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of args, which must not grow or change from here
        // until the command returns.
        for (std::string& a : args) argv.push_back(a.data());
        return run_images_command(argv);
    }

    std::vector<std::string> entries_beside_out() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(root)) names.push_back(e.path().filename().string());
        // A directory is listed in no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root;
};

TEST_F(ImagesCommand, MissingSourceIsOneLineNamingFileAndPackage) {
    fs::remove(root / "ef.dict.dz");
    ::testing::internal::CaptureStderr();
    int status = run({});
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "orvello-databuild: missing source file " + (root / "ef.dict.dz").string() +
                       " (provided by the Debian package dict-freedict-eng-fin)\n");
    // A missing source is reported before the output directory is created.
    EXPECT_FALSE(fs::exists(root / "out"));
}

TEST_F(ImagesCommand, MissingMorphologyNamesVoikko) {
    fs::remove(root / "mor.vfst");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run({}), 1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("(provided by the Debian package voikko-fi)"),
              std::string::npos);
}

TEST_F(ImagesCommand, BrokenSourceFailsAndLeavesNothingBehind) {
    fs::create_directories(root / "out");
    // A foreign file in an output directory that already exists must survive the failed run.
    std::ofstream(root / "out" / "keep.txt") << "not ours\n";
    ::testing::internal::CaptureStderr();
    int status = run({});
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("fe.dict.dz"), std::string::npos) << err;
    // No partial directory beside the output, and the output holds only what it held.
    EXPECT_EQ(entries_beside_out(),
              (std::vector<std::string>{"ef.dict.dz", "ef.index", "fe.dict.dz", "fe.index", "mor.vfst", "out"}));
    std::vector<std::string> in_out;
    for (const auto& e : fs::directory_iterator(root / "out")) in_out.push_back(e.path().filename().string());
    EXPECT_EQ(in_out, std::vector<std::string>{"keep.txt"});
}

TEST_F(ImagesCommand, DirectoriesOfAbandonedRunsAreRemoved) {
    // No process has pid 2^22 + 1 on Linux (pid_max is at most 2^22).
    fs::create_directories(root / ".out.partial-4194305" / "x");
    fs::create_directories(root / ".out.partial-1");  // init's: alive, not ours to touch
    ::testing::internal::CaptureStderr();
    // The run itself still fails on the unusable sources, so abandoned directories are cleared
    // even when no new output is made.
    EXPECT_EQ(run({}), 1);
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(fs::exists(root / ".out.partial-4194305"));
    EXPECT_TRUE(fs::exists(root / ".out.partial-1"));
}

TEST_F(ImagesCommand, BadArgumentsPrintUsage) {
    // The three cases are a value that is not a number, an unknown option, and an option at the
    // end without its value.
    for (std::vector<std::string> extra :
         {std::vector<std::string>{"--threads", "many"}, std::vector<std::string>{"--colour", "red"},
          std::vector<std::string>{"--out"}}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run(extra), 2);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("usage:"), std::string::npos);
    }
}

}  // namespace
}  // namespace orvello
