/*
 * Tests how two layout percentages and a translation direction are parsed from TOML, written back
 * as text and kept in a single file on disk. Tables of input and expected values drive the parser
 * tests. The file tests build a temporary tree, point HOME and XDG_CONFIG_HOME into it and take a
 * snapshot, then choose a path, load from it, save new values to it and compare a second snapshot
 * with the first. The environment belongs to the whole process, so tests that change it hold an
 * Environment object, which puts it back when the scope ends.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/layoutfile.hpp"
#include "tests/support/files.hpp"

namespace orvello {
namespace {

namespace fs = std::filesystem;

// Rows that leave out the direction expect the default one, from Finnish to English.
struct ParseCase {
    const char* text;
    LayoutConfig expected;
};

TEST(ParseLayout, Table) {
    // Percentages are clamped to 10 to 90, so 5 becomes 10 and 65535 becomes 90, but 70000 is a
    // bad value and puts both keys back to 40 and 60. A missing key only takes its own default. In
    // the notation rows 0o77 is octal for 63 and 0x32 hexadecimal for 50.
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
    // 33 and 44 lie inside the limits, so clamping leaves them alone and the round trip must
    // return them exactly.
    for (Direction d : {fi, en}) EXPECT_EQ(parse_layout(format_layout(33, 44, d)), (LayoutConfig{33, 44, d}));
}

TEST(FormatLayout, ExactTextHeldAndRoundTrips) {
    EXPECT_EQ(format_layout(40, 60),
              "# orvello layout, written automatically. Safe to delete.\nleft_pct = 40\nmatches_pct = 60\n"
              "direction = \"fi-en\"\n");
    // Formatting clamps as parsing does: 5 is written as 10 and 95 as 90.
    EXPECT_EQ(format_layout(5, 95, Direction::EnglishToFinnish),
              "# orvello layout, written automatically. Safe to delete.\nleft_pct = 10\nmatches_pct = 90\n"
              "direction = \"en-fi\"\n");
    for (std::uint16_t l : {10, 37, 90}) {
        for (std::uint16_t m : {10, 61, 90}) EXPECT_EQ(parse_layout(format_layout(l, m)), (LayoutConfig{l, m}));
    }
}

// Every file, folder and link under `root` with what it holds, not following links.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& p = it->path();
        // symlink_status looks at the entry itself, so a dangling link is still seen as a link. A
        // FIFO falls through to "other" without being opened, which matters because reading one
        // blocks until a writer appears.
        const fs::file_status st = fs::symlink_status(p);
        std::string what;
        if (fs::is_symlink(st))
            what = "link to " + fs::read_symlink(p).string();
        else if (fs::is_directory(st))
            what = "folder";
        else if (fs::is_regular_file(st))
            what = "file " + slurp(p);
        else
            what = "other";
        out[fs::relative(p, root).string()] = what;
    }
    return out;
}

// Replaces the content of an existing file. The folders come first because ofstream creates none,
// and the temporary stream is closed by the end of its statement, so the text is on disk for
// whatever runs next.
void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// HOME and XDG_CONFIG_HOME as a case sets them, put back afterwards.
class Environment {
public:
    Environment() {
        // The values are copied because a later setenv may invalidate the pointer from getenv. An
        // unset variable gets no entry, which is how the destructor knows to unset it again.
        for (const char* name : names)
            if (const char* v = std::getenv(name)) saved_[name] = v;
    }
    ~Environment() {
        for (const char* name : names) {
            if (auto it = saved_.find(name); it != saved_.end())
                ::setenv(name, it->second.c_str(), 1);
            else
                ::unsetenv(name);
        }
    }
    // An empty optional removes the variable, while an empty string leaves it set but empty; the
    // path tests need both.
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }

private:
    // Only these are saved and restored, so another name passed to set() has to be added here too.
    static constexpr const char* names[] = {"HOME", "XDG_CONFIG_HOME"};
    std::map<std::string, std::string> saved_;
};

// A temporary folder: bin/ (the executable's), home/, xdg/ and other/ (files
// that belong to nobody's layout).
struct Folders {
    fs::path root, bin, home, xdg, other;
    Folders() {
        // mkdtemp fills in the X's in place, so this must be a writable array, not a pointer to a
        // literal.
        char name[] = "/tmp/orvello-layout-XXXXXX";
        root = ::mkdtemp(name);
        bin = root / "bin";
        home = root / "home";
        xdg = root / "xdg";
        other = root / "other";
        for (const fs::path& p : {bin, home, xdg, other}) fs::create_directories(p);
    }
    ~Folders() {
        std::error_code ec;
        // The read-only cases leave folders whose entries an ordinary user cannot delete, so owner
        // access is given back before remove_all. Links are passed over because changing
        // permissions would act on their target.
        for (const auto& e : fs::recursive_directory_iterator(root, ec))
            if (fs::is_directory(fs::symlink_status(e.path()))) fs::permissions(e.path(), fs::perms::owner_all, ec);
        fs::remove_all(root, ec);
    }
    fs::path beside() const { return bin / "orvello.toml"; }
    fs::path home_file() const { return home / ".config" / "orvello" / "orvello.toml"; }
    fs::path xdg_file() const { return xdg / "orvello" / "orvello.toml"; }
};

const std::string saved_text = "left_pct = 25\nmatches_pct = 35\n";
const LayoutConfig saved_config{25, 35};
// Differs from every `loaded` value in the table, since saving values equal to the loaded ones
// writes nothing. Both percentages are within 10 to 90, so they read back unchanged.
const LayoutConfig new_config{70, 30, Direction::EnglishToFinnish};

struct FileCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture and get the folders as
    // an argument.
    void (*prepare)(const Folders&);
    bool xdg_set = false;
    bool home_set = true;
    LayoutConfig loaded;          // what the start reads
    // Must not be null: the test reads its first character to see whether a write is expected.
    const char* written = "";     // relative to the root; "" when nothing may be written
    bool needs_root = false;      // chown to another user
    bool needs_non_root = false;  // permission bits hold
};

const FileCase file_cases[] = {
    {"NothingAnywhere", [](const Folders&) {}, false, true, {}, "home/.config/orvello/orvello.toml"},
    {"HomeFile", [](const Folders& f) { write(f.home_file(), saved_text); }, false, true, saved_config,
     "home/.config/orvello/orvello.toml"},
    {"XdgWinsOverHome",
     [](const Folders& f) { write(f.home_file(), saved_text); },
     true,
     true,
     {},
     "xdg/orvello/orvello.toml"},
    {"XdgFile", [](const Folders& f) { write(f.xdg_file(), saved_text); }, true, false, saved_config,
     "xdg/orvello/orvello.toml"},
    {"NoHomeNoXdg", [](const Folders&) {}, false, false, {}, ""},
    {"BesideTheExecutable", [](const Folders& f) { write(f.beside(), saved_text); }, false, true, saved_config,
     "bin/orvello.toml"},
    {"BesideWinsOverXdg",
     [](const Folders& f) {
         // The two files disagree, 25 against 80, so the loaded value tells which one was read.
         write(f.beside(), saved_text);
         write(f.xdg_file(), "left_pct = 80\n");
     },
     true, true, saved_config, "bin/orvello.toml"},
    // A link beside the program is not a file of the user's own there.
    {"LinkBesideTheExecutable",
     [](const Folders& f) {
         // The target holds valid values, yet the defaults are expected: the link is not even
         // read, and the save goes to the home folder.
         write(f.other / "victim", saved_text);
         fs::create_symlink(f.other / "victim", f.beside());
     },
     false,
     true,
     {},
     "home/.config/orvello/orvello.toml"},
    // A dotfile manager's link is read but never written through.
    {"LinkInTheConfigFolder",
     [](const Folders& f) {
         write(f.other / "dotfile", saved_text);
         fs::create_directories(f.home_file().parent_path());
         fs::create_symlink(f.other / "dotfile", f.home_file());
     },
     false, true, saved_config, ""},
    {"DanglingLink",
     [](const Folders& f) {
         fs::create_directories(f.home_file().parent_path());
         // The target's folder exists, so a save that followed the link would create the file and
         // the second snapshot would contain it.
         fs::create_symlink(f.other / "made-by-the-save", f.home_file());
     },
     false,
     true,
     {},
     ""},
    {"FolderAtThePath", [](const Folders& f) { fs::create_directories(f.home_file()); }, false, true, {}, ""},
    {"FifoAtThePath",
     [](const Folders& f) {
         fs::create_directories(f.home_file().parent_path());
         // A failed assertion here only leaves the lambda; the test body goes on.
         ASSERT_EQ(::mkfifo(f.home_file().c_str(), 0600), 0);
     },
     false,
     true,
     {},
     ""},
    {"OversizedFile",
     [](const Folders& f) {
         // The text is valid TOML and 16 bytes over the limit, so its size alone makes the load
         // give the defaults. The save still replaces it.
         write(f.home_file(), "left_pct = 25\n#" + std::string(max_layout_file_bytes, 'x') + "\n");
     },
     false,
     true,
     {},
     "home/.config/orvello/orvello.toml"},
    {"FileOfTheLimitsSize",
     [](const Folders& f) {
         // The text so far is 15 bytes; the filler takes the limit less 16 and the newline one
         // more, which gives exactly the limit.
         std::string text = "left_pct = 25\n#";
         text += std::string(max_layout_file_bytes - text.size() - 1, 'x') + "\n";
         write(f.home_file(), text);
     },
     false,
     true,
     {25, 60},
     "home/.config/orvello/orvello.toml"},
    {"ReadOnlyConfigFolder",
     [](const Folders& f) {
         write(f.home_file(), saved_text);
         // This has to follow the write. Read and search permission stay, so the file can still be
         // loaded and the snapshots can enter the folder, but no new file can be made in it.
         fs::permissions(f.home_file().parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
     },
     false, true, saved_config, "", false, true},
    {"ReadOnlyHome",
     [](const Folders& f) { fs::permissions(f.home, fs::perms::owner_read | fs::perms::owner_exec); },
     false,
     true,
     {},
     "",
     false,
     true},
    // Root running the program must not take another user's files.
    {"BesideFileOfAnotherUser",
     [](const Folders& f) {
         write(f.beside(), saved_text);
         ASSERT_EQ(::chown(f.beside().c_str(), 65534, 65534), 0);
     },
     false,
     true,
     {},
     "home/.config/orvello/orvello.toml",
     true},
    {"ConfigFileOfAnotherUser",
     [](const Folders& f) {
         // Unlike the file beside the executable, this one is read, but it is not replaced.
         write(f.home_file(), saved_text);
         ASSERT_EQ(::chown(f.home_file().c_str(), 65534, 65534), 0);
     },
     false, true, saved_config, "", true},
};

class LayoutFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(LayoutFile, ReadFromAndWrittenToTheOnePlaceOnly) {
    const FileCase& c = GetParam();
    if (c.needs_root && ::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    if (c.needs_non_root && ::geteuid() == 0) GTEST_SKIP() << "root writes through permission bits";
    // Declared before the case touches any variable, so the old values return even if the test
    // ends early.
    Environment environment;
    Folders f;
    c.prepare(f);
    Environment::set("XDG_CONFIG_HOME", c.xdg_set ? std::optional(f.xdg.string()) : std::nullopt);
    Environment::set("HOME", c.home_set ? std::optional(f.home.string()) : std::nullopt);
    const auto before = snapshot(f.root);

    // Load and save share this one choice, so a case cannot read one place and write another. It
    // is empty when there is no place to use.
    const std::optional<fs::path> path = choose_layout_path(f.beside(), config_layout_path());
    EXPECT_EQ(load_layout_from(path), c.loaded);
    save_layout_to(path, new_config.left_pct, new_config.matches_pct, new_config.direction);

    auto after = snapshot(f.root);
    if (*c.written) {
        // If the file is missing, operator[] adds an empty string, which fails the comparison
        // without stopping the test.
        EXPECT_EQ(after[c.written], "file " + format_layout(70, 30, Direction::EnglishToFinnish));
        after.erase(c.written);
        // The folders the save made, and nothing else, are new.
        for (fs::path p = fs::path(c.written).parent_path(); !p.empty(); p = p.parent_path())
            if (!before.contains(p.string())) {
                // For home/.config/orvello/orvello.toml in an empty home, the loop passes
                // home/.config/orvello and home/.config as new, finds home in the first snapshot
                // and ends at the empty path.
                EXPECT_EQ(after[p.string()], "folder") << p;
                after.erase(p.string());
            }
        EXPECT_EQ(load_layout_from(path), new_config);
    }
    auto unchanged = before;
    // The written file may have existed before with other content, so it leaves both sides. With
    // nothing written, the whole tree must be equal.
    if (*c.written) unchanged.erase(c.written);
    EXPECT_EQ(after, unchanged);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutFile, ::testing::ValuesIn(file_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutFileSave, UnchangedValuesWriteNothing) {
    Folders f;
    // The comment line would be lost in a rewrite, so finding the same text again proves that
    // nothing was written.
    const std::string hand_written = "# mine\nleft_pct = 70\nmatches_pct = 30\ndirection = \"en-fi\"\n";
    write(f.home_file(), hand_written);
    save_layout_to(f.home_file(), 70, 30, Direction::EnglishToFinnish);
    EXPECT_EQ(slurp(f.home_file()), hand_written);
    // The defaults where there is no file yet: still nothing to keep.
    save_layout_to(f.xdg_file(), LayoutConfig{}.left_pct, LayoutConfig{}.matches_pct);
    EXPECT_FALSE(fs::exists(f.xdg_file().parent_path()));
}

TEST(LayoutFileSave, NewFileIsPrivateAndLeavesNoTemporary) {
    Folders f;
    save_layout_to(f.home_file(), 55, 95);
    EXPECT_EQ(load_layout_from(f.home_file()), (LayoutConfig{55, 90}));
    EXPECT_EQ(fs::status(f.home_file()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(f.home / ".config").permissions() & fs::perms::all, fs::perms::owner_all);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(f.home_file().parent_path())) names.push_back(e.path().filename());
    // A temporary file left in the folder would appear as a second name.
    EXPECT_EQ(names, std::vector<std::string>{"orvello.toml"});
}

TEST(ConfigLayoutPath, RelativeOrNonUtf8VariablesAreNotUsed) {
    Environment environment;
    struct Case {
        std::optional<std::string> xdg, home;
        std::optional<fs::path> want;
    };
    // An unset, empty or relative XDG_CONFIG_HOME falls back to HOME; when HOME is unusable as
    // well, there is no path.
    const Case cases[] = {
        {"/x", "/h", fs::path("/x/orvello/orvello.toml")},
        {std::nullopt, "/h", fs::path("/h/.config/orvello/orvello.toml")},
        {"", "/h", fs::path("/h/.config/orvello/orvello.toml")},
        {"relative", "/h", fs::path("/h/.config/orvello/orvello.toml")},
        {std::nullopt, std::nullopt, std::nullopt},
        {std::nullopt, "", std::nullopt},
        {std::nullopt, ".", std::nullopt},
        {std::nullopt, "/home/caf\xe9", std::nullopt},
    };
    for (const Case& c : cases) {
        Environment::set("XDG_CONFIG_HOME", c.xdg);
        Environment::set("HOME", c.home);
        EXPECT_EQ(config_layout_path(), c.want) << c.xdg.value_or("(unset)") << " " << c.home.value_or("(unset)");
    }
}

TEST(BesideExecutablePath, BesideTheRunningExecutable) {
    const auto path = beside_executable_path();
    ASSERT_TRUE(path);
    EXPECT_EQ(path->filename(), "orvello.toml");
    // Relies on the test binary being called test_app; renaming it means changing this line.
    EXPECT_TRUE(fs::exists(path->parent_path() / "test_app"));
}

}  // namespace
}  // namespace orvello
