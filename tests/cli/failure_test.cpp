// Every failure said: output that cannot be written, a reader that goes
// away, closed standard streams, hostile arguments, and the glossary's words
// kept exactly; in-process on a fixture and as the real program.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/cli/shown.hpp"
#include "app/cli/wordset.hpp"
#include "core/textwords.hpp"
#include "tests/cli/support.hpp"

namespace orvello {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

// How a child process ended. Either the status is set, or the signal is not zero. The standard
// error stays empty until run_program fills it in, since wait_at_most sees only the process.
struct Ended {
    std::optional<int> status;  // nothing: killed by a signal
    int signal = 0;
    std::string err;
};

// Reads until the end of the file or an error. A pipe ends only when every copy of its write end
// is closed, so callers close their own copy first; otherwise this would wait forever.
std::string read_all(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

// How a process that is still running after `limit` ends: it is killed, and
// the test fails on its SIGKILL.
Ended wait_at_most(pid_t pid, std::chrono::seconds limit) {
    // The steady clock keeps the limit right even if the system time is set meanwhile.
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // With WNOHANG the call gives 0 for as long as the child runs. Any other result ends the loop,
    // with the status filled in once the child has been reaped.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // The blocking wait has stored the status of the killed child, so the code below
            // reports SIGKILL as its signal.
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Ended e;
    // Stopped children are not asked for in waitpid, so a child that did not exit was ended by a
    // signal.
    if (WIFEXITED(status))
        e.status = WEXITSTATUS(status);
    else
        e.signal = WTERMSIG(status);
    return e;
}

// What spawn gives the child as descriptors 0 and 1. It takes any negative number as closed, while
// run_program tells -1 and -2 apart for the input.
struct Streams {
    int in = -1;   // -1: closed
    int out = -1;  // -1: closed
    bool ignore_sigpipe = false;
};

// The real program with the given descriptors as standard input and output;
// its standard error is read. The caller's copies stay open.
pid_t spawn(const std::vector<std::string>& args, const Streams& s, int err_write) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate made in the child does not carry the close-on-exec flag, so it survives the
    // exec while originals opened with O_CLOEXEC are closed.
    if (s.in >= 0)
        posix_spawn_file_actions_adddup2(&actions, s.in, 0);
    else
        posix_spawn_file_actions_addclose(&actions, 0);
    if (s.out >= 0)
        posix_spawn_file_actions_adddup2(&actions, s.out, 1);
    else
        posix_spawn_file_actions_addclose(&actions, 1);
    posix_spawn_file_actions_adddup2(&actions, err_write, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // A signal in this set is put back to its default action in the child. Left out of the set,
    // SIGPIPE keeps the disposition the child inherits, which the ignoring case needs.
    if (!s.ignore_sigpipe) sigaddset(&defaults, SIGPIPE);  // whatever the test runner ignores
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    // The disposition belongs to the whole test process, so it is changed just around the spawn
    // and put back straight after.
    if (s.ignore_sigpipe) ::sigaction(SIGPIPE, &ignore, &before);  // ignored dispositions are inherited
    // The pointers lead into the strings of args, which outlive the call. The list must end with a
    // null pointer, and by custom the first entry is the program's own path.
    std::vector<char*> argv{const_cast<char*>(ORVELLO_EXE)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    ::posix_spawn(&pid, ORVELLO_EXE, &actions, &attributes, argv.data(), environ);
    if (s.ignore_sigpipe) ::sigaction(SIGPIPE, &before, nullptr);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

// A file holding `text`, open for reading from its start.
int input_file(const std::string& text) {
    // This must be an array that can be written to, since mkostemp puts the chosen name in place
    // of the X's. The name is unlinked at once, and the file lives on until its last descriptor is
    // closed.
    char path[] = "/tmp/orvello-failure-XXXXXX";
    const int fd = ::mkostemp(path, O_CLOEXEC);
    ::unlink(path);
    (void)!::write(fd, text.data(), text.size());
    ::lseek(fd, 0, SEEK_SET);
    // The caller owns the descriptor. Writing moved the offset to the end, and a duplicate shares
    // the offset, so without the rewind the child would read nothing.
    return fd;
}

// Runs the program to its end and gathers its standard error. Standard output goes to the
// descriptor the caller passes and is not read here.
Ended run_program(const std::vector<std::string>& args, Streams s, const std::string& input = "talo\n") {
    // The number -2 is closed_input, defined below. Any other value, the default -1 too, is
    // replaced by a file holding the input, so a caller that names only an output still gets
    // "talo" as its text.
    const int in = s.in == -2 ? -1 : input_file(input);
    if (s.in != -2) s.in = in;
    int err[2];
    EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
    const pid_t pid = spawn(args, s, err[1]);
    ::close(err[1]);
    if (in >= 0) ::close(in);
    // Standard error is read to its end before the wait, so a child with much to say cannot block
    // on a full pipe. The write end has been closed above, or the end would never come.
    const std::string text = read_all(err[0]);
    ::close(err[0]);
    Ended e = wait_at_most(pid, std::chrono::seconds(60));
    e.err = text;
    return e;
}

// It differs from -1, the default of Streams, which run_program replaces by an input file. It
// reaches spawn unchanged and closes descriptor 0 there.
constexpr int closed_input = -2;

// Each row needs at least one argument, as the tests name a failing row by its first.
const std::vector<std::vector<std::string>> every_mode = {
    {"talo"},
    {"talo", "koira", "olla"},
    {"--json", "talo"},
    {"--prefix", "ta"},
    {"--prefix", "a", "--limit", "0", "--json"},
    {"--forms", "talo"},
    {"--forms", "a", "--limit", "0"},
    {"--gloss"},
    {"--gloss", "--json"},
    {"--en", "library"},
    {"--en", "--forms", "house"},
    {"--help"},
    {"--version"},
};

TEST(OutputErrors, AFullDeviceIsReportedInEveryMode) {
    // Linux lets this device be opened for writing, but each write to it fails with ENOSPC.
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    for (const auto& args : every_mode) {
        // The text matters only to the glossary rows, which need words to print. Even output of a
        // single line must end in status 3, so a failure that shows only at the last flush counts
        // too.
        const Ended e = run_program(args, {.out = full}, "talo on vanha\n");
        EXPECT_EQ(e.status, 3) << args.front() << " signal " << e.signal;
        EXPECT_EQ(e.err, "orvello: cannot write output: No space left on device\n") << args.front();
    }
    ::close(full);
}

TEST(OutputErrors, AClosedStandardOutputIsReportedNotWrittenElsewhere) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"talo"}, {"--version"}, {"--gloss"}}) {
        // With descriptor 1 closed, the next file the program opens could be given that number,
        // and output written blindly would land in it. The program must report EBADF instead.
        const Ended e = run_program(args, {.out = -1});
        EXPECT_EQ(e.status, 3) << args.front();
        EXPECT_EQ(e.err, "orvello: cannot write output: Bad file descriptor\n") << args.front();
    }
}

// The reader of a long output stops after a few bytes: the program ends at
// once and says nothing, whether SIGPIPE ends it or it sees EPIPE.
TEST(OutputErrors, AClosedPipeEndsQuietlyAndPromptly) {
    std::string text;
    // Words made of letters only: digits would end them.
    for (int i = 0; i < 20000; ++i) {
        // Each line adds a word of its own, written in base 26 with the lowest digit first: 27
        // gives "wbb", and 0 just "w". Listed as not found, these words come to about 100,000
        // bytes, more than the 64 KiB a Linux pipe holds by default.
        text += "talo koira w";
        for (int n = i; n > 0; n /= 26) text += static_cast<char>('a' + n % 26);
        text += '\n';
    }
    for (bool ignore : {false, true}) {
        for (const auto& args : std::vector<std::vector<std::string>>{{"--forms", "a", "--limit", "0"}, {"--gloss"}}) {
            int out[2];
            // Close-on-exec keeps the child from holding the read end itself. If it did, the pipe
            // would still have a reader and no write would fail.
            ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
            int err[2];
            ASSERT_EQ(::pipe2(err, O_CLOEXEC), 0);
            const int in = input_file(text);
            const pid_t pid = spawn(args, {.in = in, .out = out[1], .ignore_sigpipe = ignore}, err[1]);
            ::close(in);
            ::close(out[1]);
            ::close(err[1]);
            char some[10];
            // Getting some bytes proves that the output had begun before its reader goes away.
            EXPECT_GT(::read(out[0], some, sizeof some), 0);
            ::close(out[0]);
            // This comes after the read end of the output is closed. Before that, the child could
            // be blocked on a full pipe with its standard error still open, and both sides would
            // wait for each other.
            const std::string said = read_all(err[0]);
            ::close(err[0]);
            const Ended e = wait_at_most(pid, std::chrono::seconds(30));
            EXPECT_EQ(said, "") << args.front();
            if (ignore) {
                // When SIGPIPE is ignored, the write fails with EPIPE. That gives the status of
                // any other failed write, but no message.
                EXPECT_EQ(e.status, 3) << args.front();
            } else {
                EXPECT_EQ(e.signal, SIGPIPE) << args.front();
            }
        }
    }
}

TEST(StandardInput, ClosedReadsAsAnEmptyText) {
    // Reading from a closed descriptor fails, yet here it counts as an empty text, with status 0
    // and no message.
    const Ended e = run_program({"--gloss"}, {.in = closed_input, .out = ::open("/dev/null", O_WRONLY)});
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.err, "");
}

TEST(Glossary, AWordOfTheSameHashIsStillAWordOfItsOwn) {
    // Once a colliding pair of the hash that told words apart.
    int out[2];
    // The pipes are made here because run_program does not read standard output, which this test
    // must see.
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    int err[2];
    ASSERT_EQ(::pipe2(err, O_CLOEXEC), 0);
    // If the two were taken for one word, the second would be dropped as already seen. Both must
    // turn up, one glossed and the other listed as not found.
    const int in = input_file("xexbdzinsmgxyzig kirjastonhoitaja\n");
    const pid_t pid = spawn({"--gloss"}, {.in = in, .out = out[1]}, err[1]);
    ::close(in);
    ::close(out[1]);
    ::close(err[1]);
    const std::string text = read_all(out[0]);
    ::close(out[0]);
    ::close(err[0]);
    EXPECT_EQ(wait_at_most(pid, std::chrono::seconds(60)).status, 0);
    // Only the start is compared, as the rest of the meaning depends on the program's real data.
    EXPECT_THAT(text, StartsWith("kirjastonhoitaja\tkirjastonhoitaja\tlibrarian"));
    EXPECT_THAT(text, testing::EndsWith("\n# not found: 1\nxexbdzinsmgxyzig\n"));
}

// For the tests that run in this process on small data, with no child to spawn.
class Fixture : public testing::Test {
protected:
    fixture::DataSet data = clitest::small_set();
    Images images = clitest::images_of(*data.images);
};

TEST_F(Fixture, ArgumentsAreEchoedEscapedAndCut) {
    const std::string huge(128 * 1024, 'x');
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err_start;
    };
    // Status 1 goes with a word or file that is not found, and 2 with wrong usage. An escape
    // character is shown as \e and other control or stray bytes in hexadecimal, so 0x9b becomes
    // \x9b.
    const Case cases[] = {
        {{"\x1b[31m"}, 1, "orvello: no entry for \"\\e[31m\"\n"},
        {{"--prefix", "q\x07\x9b"}, 1, "orvello: no headwords begin with \"q\\x07\\x9b\"\n"},
        {{huge}, 1, "orvello: no entry for \"" + std::string(cli::shown_characters, 'x') + "…\"\n"},
        {{"--gloss", "/nonexistent/\x1b]0;title\x07"},
         1,
         "orvello: cannot open /nonexistent/\\e]0;title\\x07: No such file or directory\n"},
        {{"--bogus\x1b[2J"}, 2, "orvello: The following argument was not expected: --bogus\\e[2J\nusage:"},
        {{"--bogus" + huge}, 2, "orvello: The following argument was not expected: --bogus"},
    };
    for (const Case& c : cases) {
        const auto o = clitest::run(images, c.args);
        EXPECT_EQ(o.status, c.status) << cli::shown(c.args.front());
        EXPECT_THAT(o.err, StartsWith(c.err_start));
        // No raw escape character may reach the terminal, whichever message carries the argument.
        EXPECT_EQ(o.err.find('\x1b'), std::string::npos);
        // The bound holds for the 131,072 bytes of the huge argument too, with the usage text
        // included.
        EXPECT_LT(o.err.size(), 2000u);
    }
}

TEST_F(Fixture, MistakesBesideHelpAndAnEmptyGlossFileAreUsageErrors) {
    // The mistake wins whether it stands before or after the help option. An empty file name is a
    // mistake too, and is not taken as standard input, unlike a missing name or "-" below.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--help", "--bogus"}, {"--bogus", "-h"}, {"--gloss", ""}, {"--gloss", "", "--json"}}) {
        const auto o = clitest::run(images, args);
        EXPECT_EQ(o.status, 2) << args.back();
        EXPECT_EQ(o.out, "");
        EXPECT_THAT(o.err, HasSubstr("\nusage: orvello"));
    }
    EXPECT_EQ(clitest::run(images, {"--gloss"}, "talo").status, 0);
    EXPECT_EQ(clitest::run(images, {"--gloss", "-"}, "talo").status, 0);
}

TEST_F(Fixture, GlossaryReportsWordsTooLongToBeWords) {
    // It stands twice in the text but is counted and listed once.
    const std::string long_word(max_word_bytes + 40, 'a');
    const std::string umlauts(200, 'a');  // then ä's: the cut falls inside no character
    const auto o = clitest::run(images, {"--gloss"},
                                "talo " + long_word + " koira " + long_word + " " + umlauts + std::string(100, 'x') +
                                    "äääääääääääääääääääääääääääääääääääääääää");
    EXPECT_EQ(o.status, 0);
    // The second word keeps its 200 a's and 56 x's, 256 bytes in all, so the ä's at its end lie
    // beyond the cut.
    EXPECT_THAT(o.out, HasSubstr("\n# not found: 2\n" + std::string(max_word_bytes, 'a') + "…\n" + umlauts +
                                 std::string(56, 'x') + "…\n"));
}

TEST(Shown, EscapesControlsAndBadBytesAndCutsLongText) {
    EXPECT_EQ(cli::shown("talo ä"), "talo ä");
    EXPECT_EQ(cli::shown("a\tb\nc\rd\x7f\x01"), "a\\tb\\nc\\rd\\x7f\\x01");
    // The first two bytes are valid UTF-8 for the control character U+0085 and are shown as one.
    // 0xff never occurs in UTF-8 and is shown as a byte.
    EXPECT_EQ(cli::shown("\xc2\x85\xff"), "\\u0085\\xff");
    // The limit counts characters and not bytes: of four ä's, 8 bytes, three are kept and an
    // ellipsis is added. At exactly the limit nothing is cut.
    EXPECT_EQ(cli::shown("ääää", 3), "äää…");
    EXPECT_EQ(cli::shown("ääää", 4), "ääää");
}

TEST(WordSet, WordsAreToldApartByTheirBytes) {
    cli::WordSet set(1 << 20);
    std::vector<std::string> words;
    for (int i = 0; i < 5000; ++i) words.push_back("w" + std::to_string(i));
    // The empty word is a word like the others and gets an id of its own.
    words.push_back("");
    for (const std::string& w : words) EXPECT_EQ(set.add(w), cli::WordSet::Added::New) << w;
    // The second pass starts after all words are in, so it also shows that none was lost as the
    // set grew.
    for (const std::string& w : words) EXPECT_EQ(set.add(w), cli::WordSet::Added::Seen) << w;
    ASSERT_EQ(set.size(), words.size());
    // Ids count up from 0 in the order of adding, and adding a word again uses none up.
    for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ(set.word(static_cast<cli::WordSet::Id>(i)), words[i]);
}

TEST(WordSet, FullAtItsBudgetAndUnchangedThen) {
    cli::WordSet set(64 * 1024);
    std::size_t added = 0;
    cli::WordSet::Added last = cli::WordSet::Added::New;
    // The bound only stops a set that never fills: 100,000 words of at least 5 bytes are far more
    // than the budget of 65,536 bytes.
    for (int i = 0; i < 100000 && last != cli::WordSet::Added::Full; ++i) {
        last = set.add("word" + std::to_string(i));
        if (last == cli::WordSet::Added::New) ++added;
    }
    EXPECT_EQ(last, cli::WordSet::Added::Full);
    // The refused word left nothing behind, so the size equals the number of words reported as
    // new.
    EXPECT_EQ(set.size(), added);
    EXPECT_LE(set.bytes_used(), 64u * 1024);
    // A full set still recognises the words it holds; only new ones are refused.
    EXPECT_EQ(set.add("word0"), cli::WordSet::Added::Seen);
}

}  // namespace
}  // namespace orvello
