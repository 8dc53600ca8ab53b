// Runs the real data build twice, with different thread counts, and expects
// byte-identical output. Slow: it is labelled so that quick runs can skip it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../support/files.hpp"

namespace {

namespace fs = std::filesystem;
using orvello::slurp;

TEST(DataBuild, TwoBuildsFromTheSameSourcesAreByteIdentical) {
    fs::path root = fs::temp_directory_path() / ("orvello-determinism-test-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string tool = ORVELLO_DATABUILD_TOOL;
    for (auto [dir, threads] : {std::pair{"a", 2}, std::pair{"b", 5}}) {
        std::string cmd = tool + " images --out " + (root / dir).string() + " --threads " + std::to_string(threads) +
                          " > " + (root / (std::string(dir) + ".log")).string() + " 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(root / (std::string(dir) + ".log"));
    }
    // report.txt is left out: it records how long the phases took.
    for (const char* file : {"glosses.fst", "glosses.bin", "inflections.fst", "inflections-multi.bin", "english.fst",
                             "english-multi.bin", "commonness.bin", "sources.txt"}) {
        std::string a = slurp(root / "a" / file), b = slurp(root / "b" / file);
        EXPECT_FALSE(a.empty()) << file;
        EXPECT_TRUE(a == b) << file << " differs between the two builds (" << a.size() << " and " << b.size()
                            << " bytes)";
    }
    fs::remove_all(root);
}

}  // namespace
