#include "core/layoutfile.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace orvello {
namespace {

namespace fs = std::filesystem;

struct ParseCase {
    const char* text;
    LayoutConfig expected;
};

TEST(ParseLayout, Table) {
    const ParseCase cases[] = {
        {"", {40, 60}},
        {"left_pct = 55\n", {55, 60}},
        {"matches_pct = 33", {40, 33}},
        {"left_pct = 5\nmatches_pct = 95\n", {10, 90}},
        {"left_pct = 0\nmatches_pct = 65535\n", {10, 90}},
        // A bad value spoils both keys, however good the other one is.
        {"left_pct = 70000\nmatches_pct = 70\n", {40, 60}},
        {"left_pct = -3\nmatches_pct = 70\n", {40, 60}},
        {"left_pct = 50.5\nmatches_pct = 70\n", {40, 60}},
        {"left_pct = \"50\"\nmatches_pct = 70\n", {40, 60}},
        {"left_pct = 50\nmatches_pct = true\n", {40, 60}},
        {"left_pct = 50\nmatches_pct = [70]\n", {40, 60}},
        {"left_pct = 50\nmatches_pct = 1979-05-27\n", {40, 60}},
        {"left_pct = 50\nmatches_pct = { v = 1 }\n", {40, 60}},
        // Other keys and tables are ignored, other notations accepted.
        {"version = 3\nleft_pct = 50\n[other]\nleft_pct = 80\n", {50, 60}},
        {"# note\n\nmatches_pct = 0x32 # hex\nleft_pct = 0o77\n", {63, 50}},
        {"left_pct = 1_0\nmatches_pct = +20", {10, 20}},
        {"[layout]\nleft_pct = 50\nmatches_pct = 70\n", {40, 60}},
        // TOML errors.
        {"left_pct = 50\nleft_pct = 51\n", {40, 60}},
        {"left_pct = \nmatches_pct = 70\n", {40, 60}},
        {"[unclosed\nleft_pct = 50\n", {40, 60}},
        {"left_pct = 50 matches_pct = 70", {40, 60}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_layout(c.text), c.expected) << c.text;
    }
}

TEST(ParseLayout, DirectionIsReadOnItsOwn) {
    constexpr Direction fi = Direction::FinnishToEnglish;
    constexpr Direction en = Direction::EnglishToFinnish;
    const ParseCase cases[] = {
        {"left_pct = 50\nmatches_pct = 70\n", {50, 70, fi}},  // files from before the direction
        {"direction = \"en-fi\"\n", {40, 60, en}},
        {"left_pct = 50\ndirection = \"fi-en\"\n", {50, 60, fi}},
        // An unknown value or type is from Finnish and spoils nothing else.
        {"left_pct = 50\ndirection = \"en-sv\"\n", {50, 60, fi}},
        {"left_pct = 50\ndirection = \"EN-FI\"\n", {50, 60, fi}},
        {"left_pct = 50\ndirection = 1\n", {50, 60, fi}},
        {"left_pct = 50\ndirection = [\"en-fi\"]\n", {50, 60, fi}},
        // A bad percentage does not cost the direction.
        {"left_pct = -1\ndirection = \"en-fi\"\n", {40, 60, en}},
        // A file that is not TOML gives all the defaults.
        {"direction = \"en-fi\"\ndirection = \"en-fi\"\n", {40, 60, fi}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_layout(c.text), c.expected) << c.text;
    for (Direction d : {fi, en}) EXPECT_EQ(parse_layout(format_layout(33, 44, d)), (LayoutConfig{33, 44, d}));
}

TEST(FormatLayout, ExactTextHeldAndRoundTrips) {
    EXPECT_EQ(format_layout(40, 60),
              "# orvello layout, written automatically. Safe to delete.\nleft_pct = 40\nmatches_pct = 60\n"
              "direction = \"fi-en\"\n");
    EXPECT_EQ(format_layout(5, 95, Direction::EnglishToFinnish),
              "# orvello layout, written automatically. Safe to delete.\nleft_pct = 10\nmatches_pct = 90\n"
              "direction = \"en-fi\"\n");
    for (std::uint16_t l : {10, 37, 90}) {
        for (std::uint16_t m : {10, 61, 90}) EXPECT_EQ(parse_layout(format_layout(l, m)), (LayoutConfig{l, m}));
    }
}

class LayoutFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/orvello-layout-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        root = name;
        exe_dir = root / "bin";
        fs::create_directories(exe_dir);
        primary = exe_dir / "orvello.toml";
        fallback = root / "home" / ".config" / "orvello" / "orvello.toml";
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(exe_dir, fs::perms::owner_all, ec);
        fs::remove_all(root, ec);
    }
    static void write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path root, exe_dir, primary, fallback;
};

TEST_F(LayoutFiles, LoadTakesFirstReadableFileOnly) {
    EXPECT_EQ(load_layout_from(primary, fallback), (LayoutConfig{40, 60}));
    EXPECT_EQ(load_layout_from(std::nullopt, fallback), (LayoutConfig{40, 60}));

    write(fallback, "left_pct = 70\nmatches_pct = 20\n");
    EXPECT_EQ(load_layout_from(primary, fallback), (LayoutConfig{70, 20}));
    EXPECT_EQ(load_layout_from(std::nullopt, fallback), (LayoutConfig{70, 20}));

    // Readable but broken: the defaults, and the fall-back is not consulted.
    write(primary, "left_pct = = 3\n");
    EXPECT_EQ(load_layout_from(primary, fallback), (LayoutConfig{40, 60}));

    write(primary, "left_pct = 25\n");
    EXPECT_EQ(load_layout_from(primary, fallback), (LayoutConfig{25, 60}));
}

TEST_F(LayoutFiles, UnreadablePrimaryFallsThrough) {
    write(fallback, "left_pct = 70\n");
    write(primary, "left_pct = 25 # caf\xe9\n");  // Latin-1, not UTF-8
    EXPECT_EQ(load_layout_from(primary, fallback), (LayoutConfig{70, 60}));

    fs::remove(primary);
    fs::create_directory(primary);
    EXPECT_EQ(load_layout_from(primary, fallback), (LayoutConfig{70, 60}));

    fs::remove(primary);
    ASSERT_EQ(::mkfifo(primary.c_str(), 0600), 0);  // must not block start-up
    EXPECT_EQ(load_layout_from(primary, fallback), (LayoutConfig{70, 60}));
}

TEST_F(LayoutFiles, SaveWritesPrimaryOnlyAndLeavesNoTemporary) {
    write(primary, "left_pct = 12\nsomething = 'longer than what replaces it, to catch a missing truncate'\n");
    save_layout_to(primary, fallback, 55, 95);
    EXPECT_EQ(read(primary), format_layout(55, 90));
    EXPECT_FALSE(fs::exists(fallback.parent_path()));
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(exe_dir)) {
        EXPECT_EQ(e.path().filename(), "orvello.toml");
        ++files;
    }
    EXPECT_EQ(files, 1u);
    EXPECT_EQ(load_layout_from(primary, fallback), (LayoutConfig{55, 90}));
}

TEST_F(LayoutFiles, UnwritablePrimaryUsesFallbackEveryTime) {
    const fs::path missing_dir_primary = root / "gone" / "orvello.toml";
    save_layout_to(missing_dir_primary, fallback, 33, 44);
    EXPECT_EQ(read(fallback), format_layout(33, 44));
    EXPECT_FALSE(fs::exists(missing_dir_primary));
    EXPECT_EQ(load_layout_from(missing_dir_primary, fallback), (LayoutConfig{33, 44}));

    save_layout_to(std::nullopt, fallback, 50, 50);
    EXPECT_EQ(read(fallback), format_layout(50, 50));

    if (::geteuid() != 0) {  // root writes through permission bits
        fs::permissions(exe_dir, fs::perms::owner_read | fs::perms::owner_exec);
        save_layout_to(primary, fallback, 61, 62);
        EXPECT_FALSE(fs::exists(primary));
        EXPECT_EQ(read(fallback), format_layout(61, 62));
    }
}

TEST_F(LayoutFiles, SaveIgnoresFailureEverywhere) {
    // A plain file where the fall-back directory should be: nothing can be written, nothing thrown.
    write(root / "home" / ".config", "x");
    save_layout_to(root / "gone" / "orvello.toml", fallback, 33, 44);
    EXPECT_FALSE(fs::exists(fallback));
}

TEST_F(LayoutFiles, SymlinkedFileIsReplacedAtItsTarget) {
    const fs::path real = root / "dotfiles" / "orvello.toml";
    write(real, "left_pct = 20\n");
    fs::create_symlink(real, primary);
    save_layout_to(primary, fallback, 70, 30);
    EXPECT_TRUE(fs::is_symlink(primary));
    EXPECT_EQ(read(real), format_layout(70, 30));
}

class HomeVariable : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* h = std::getenv("HOME")) saved = h;
    }
    void TearDown() override {
        if (saved) ::setenv("HOME", saved->c_str(), 1);
        else ::unsetenv("HOME");
    }
    std::optional<std::string> saved;
};

TEST_F(HomeVariable, FallbackPath) {
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(fallback_layout_path(), fs::path("/home/someone/.config/orvello/orvello.toml"));
    ::unsetenv("HOME");
    EXPECT_EQ(fallback_layout_path(), fs::path("./.config/orvello/orvello.toml"));
    ::setenv("HOME", "/home/caf\xe9", 1);
    EXPECT_EQ(fallback_layout_path(), fs::path("./.config/orvello/orvello.toml"));
}

TEST(PrimaryLayoutPath, BesideTheRunningExecutable) {
    const auto path = primary_layout_path();
    ASSERT_TRUE(path);
    EXPECT_EQ(path->filename(), "orvello.toml");
    EXPECT_TRUE(fs::exists(path->parent_path() / "test_app"));
}

}  // namespace
}  // namespace orvello
