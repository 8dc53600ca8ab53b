// The real program in tmux under what a terminal program meets in the wild:
// absurd sizes, resize storms, huge pastes and queries, line noise, mouse
// reports off the screen, hostile layout files, signals and a terminal that
// goes away. Each case ends with the program still answering keys and,
// after it quits, the terminal back as it was.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/tmux.hpp"

namespace orvello::e2e {
namespace {

using namespace std::chrono_literals;

std::string layout_text(int left, int matches) {
    return fmt::format(
        "# orvello layout, written automatically. Safe to delete.\nleft_pct = {}\nmatches_pct = {}\ndirection = "
        "\"fi-en\"\n",
        left, matches);
}

class Robust : public ::testing::Test {
protected:
    explicit Robust(const char* program = ORVELLO_EXE) : box(program) {}

    // The program under a shell that reports, once it has ended, its exit
    // status and whether the terminal modes are as before. `prefix` runs the
    // program through another command (a different user, say).
    void start(int width, int height, bool wait = true, const std::string& prefix = "") {
        tmux.start(box.script("", prefix, "stderr"), width, height);
        if (wait) {
            ASSERT_TRUE(tmux.wait_for_text(" orv")) << tmux.screen();
        }
    }

    std::string query() const { return tmux.search_line(); }

    bool query_becomes(const std::string& want, std::chrono::milliseconds timeout = 10s) const {
        return tmux.wait_for([&](const std::string&) { return query() == want; }, timeout);
    }

    void resize(int width, int height) const { tmux.run(fmt::format("resize-window -t 0 -x {} -y {}", width, height)); }

    // Text typed now must show up after whatever the program still has to
    // read: the proof that it took all of it and still answers.
    void expect_responsive(const std::string& before = "", std::chrono::milliseconds timeout = 20s) {
        tmux.literal("talo");
        EXPECT_TRUE(query_becomes(before + "talo", timeout)) << tmux.screen();
    }

    std::optional<int> program_pid() const { return tmux.program_pid(box.exe); }

    // `status` -1: any death by a signal (a sanitizer build reports a crash
    // and aborts, so which signal ends it depends on the build).
    void expect_clean_exit(int status, std::chrono::milliseconds timeout = 10s) {
        ASSERT_TRUE(tmux.wait_for_text(std::string(exit_marker), timeout)) << tmux.screen();
        const std::string s = tmux.screen();
        if (status >= 0) {
            EXPECT_NE(s.find(fmt::format("{}{}", exit_marker, status)), std::string::npos) << s;
        } else {
            const std::size_t at = s.find(exit_marker) + std::string_view(exit_marker).size();
            EXPECT_GT(std::atoi(s.c_str() + at), 128) << s;
        }
        EXPECT_NE(s.find("TTY-RESTORED"), std::string::npos) << s;
        EXPECT_EQ(tmux.display("#{alternate_on}"), "0");
        EXPECT_EQ(tmux.display("#{mouse_any_flag}#{mouse_button_flag}#{mouse_sgr_flag}"), "000");
        EXPECT_EQ(tmux.display("#{cursor_flag}"), "1");
    }

    void quit_and_expect_clean_terminal() {
        tmux.keys("C-c");  // Ctrl+C quits from anywhere; Esc steps back first
        expect_clean_exit(0);
        EXPECT_EQ(read_file(box.root / "stderr"), "");
    }

    // Sends text through tmux in pieces short enough for one command line.
    void send_literal_in_pieces(const std::string& text, std::size_t piece = 2000) const {
        for (std::size_t at = 0; at < text.size(); at += piece) tmux.literal(text.substr(at, piece));
    }
    void send_bytes_in_pieces(const std::string& bytes, std::size_t piece = 1000) const {
        for (std::size_t at = 0; at < bytes.size(); at += piece) tmux.bytes(bytes.substr(at, piece));
    }

    Sandbox box;
    Tmux tmux;
};

TEST_F(Robust, TinyTerminalsStillTakeInput) {
    for (int size : {1, 2}) {
        SCOPED_TRACE(size);
        start(size, size, false);
        // Nothing fits to wait for on the screen; the alternate screen shows
        // that the terminal session is open.
        ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return tmux.display("#{alternate_on}") == "1"; }, 20s));
        tmux.literal("ta");
        std::this_thread::sleep_for(200ms);
        ASSERT_TRUE(program_pid().has_value()) << tmux.screen();
        resize(100, 30);
        EXPECT_TRUE(query_becomes("ta")) << tmux.screen();
        expect_responsive("ta");
        quit_and_expect_clean_terminal();
        tmux.stop();
    }
}

TEST_F(Robust, TwoHundredResizesInARow) {
    start(100, 30);
    tmux.literal("ta");
    ASSERT_TRUE(query_becomes("ta"));
    const int sizes[][2] = {{1, 1}, {300, 90}, {2, 2}, {20, 5}, {81, 25}, {3, 40}, {120, 1}, {45, 14}};
    std::string storm;
    for (int i = 0; i < 200; ++i) {
        if (!storm.empty()) storm += " \\; ";
        storm += fmt::format("resize-window -t 0 -x {} -y {}", sizes[i % 8][0], sizes[i % 8][1]);
    }
    tmux.run(storm);
    resize(100, 30);
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) {
        const auto lines = tmux.lines();
        return lines.size() == 30 && scalars(lines.back()) == 100 && column_of(lines[0], "┐┌") == 39;
    })) << tmux.screen();
    expect_responsive("ta");
    quit_and_expect_clean_terminal();
}

TEST_F(Robust, MegabytePasteSetsItsFirstLine) {
    start(100, 30);
    tmux.literal("ta");
    ASSERT_TRUE(query_becomes("ta"));
    // A first line with text, then words, umlauts, line breaks and things
    // that look like keys and escapes.
    std::string text = "\r\n \t talossa \x01\r\n";
    std::mt19937 rng(7);
    const char* pieces[] = {"talo ", "ä", "ö", "\n", "\t", "[A", "\\e[2J", "~", "201~", "kissa\r\n", "\x7f"};
    while (text.size() < (1u << 20)) text += pieces[rng() % std::size(pieces)];
    const fs::path paste = box.root / "paste.txt";
    write_file(paste, text);
    tmux.run("load-buffer " + shell_quote(paste.string()));
    tmux.run("paste-buffer -p -r -t 0");
    expect_responsive("talossa", 60s);
    quit_and_expect_clean_terminal();
}

TEST_F(Robust, TenThousandCharactersThenBackspaceToEmpty) {
    start(100, 30);
    std::string text;
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyzäö";
    for (std::size_t i = 0; scalars(text) < 10000; ++i)
        text += std::string(i % 5 == 0 ? "ä" : alphabet.substr(i % 26, 1));
    send_literal_in_pieces(text);
    // The search line shows the end of what was typed.
    const std::string shown = text.substr(text.size() - 20);
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return query().ends_with(shown); }, 20s)) << tmux.screen();
    tmux.keys("-N 10000 BSpace");
    // Only when every character has been taken back does this read "talo".
    expect_responsive("", 60s);
    quit_and_expect_clean_terminal();
}

TEST_F(Robust, UnknownEscapeSequencesAreSwallowedWhole) {
    start(100, 30);
    tmux.literal("ta");
    ASSERT_TRUE(query_becomes("ta"));
    const std::vector<std::string> sequences = {
        "\x1b[999z",   "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20q",
        "\x1b[?1;2c",  "\x1b[>0;276;0c",
        "\x1bOZ",      "\x1b[24;80R",
        "\x1b[15;5~",  "\x1b[200;201;202~",
        "\x1b[57399u", "\x1b[1;9P",
        "\x1b[I",      "\x1b[O",
    };
    for (const auto& s : sequences) tmux.bytes(s);
    expect_responsive("ta");
    quit_and_expect_clean_terminal();
}

TEST_F(Robust, LineNoiseDoesNotStopTheProgram) {
    start(100, 30);
    // Every byte value except those that quit (Ctrl+C, Esc) or open the
    // legal documents (Ctrl+L), whose own keys are checked elsewhere.
    std::mt19937 rng(11);
    std::string noise;
    while (noise.size() < 20000) {
        const auto b = static_cast<char>(rng() & 0xff);
        if (b == '\x03' || b == '\x1b' || b == '\x0c') continue;
        noise += b;
    }
    send_bytes_in_pieces(noise);
    // Whatever the noise typed, this many Backspaces from the line's end take it back.
    tmux.keys("C-e");
    tmux.keys("-N 25000 BSpace");
    expect_responsive("", 60s);
    quit_and_expect_clean_terminal();
}

TEST_F(Robust, MouseReportsOutsideTheScreenDoNothing) {
    start(100, 30);
    tmux.literal("ta");
    ASSERT_TRUE(query_becomes("ta"));
    auto sgr = [&](int code, long column, long row, char end) {
        tmux.bytes(fmt::format("\x1b[<{};{};{}{}", code, column, row, end));
    };
    for (auto [column, row] : {std::pair{500L, 300L}, {101L, 10L}, {10L, 31L}, {65536L, 65536L}, {99999999999L, 1L}}) {
        sgr(0, column, row, 'M');   // press
        sgr(32, column, row, 'M');  // drag
        sgr(0, column, row, 'm');   // release
        sgr(64, column, row, 'M');  // wheel
        sgr(35, column, row, 'M');  // motion
    }
    sgr(0, 0, 0, 'M');  // column and row 0 do not exist in SGR reports
    sgr(0, 0, 0, 'm');
    expect_responsive("ta");
    EXPECT_FALSE(fs::exists(box.layout_file()));  // no border was grabbed
    quit_and_expect_clean_terminal();
}

TEST_F(Robust, TerminatingSignalsRestoreTheTerminal) {
    for (auto [signal, number] : {std::pair{"TERM", SIGTERM}, {"HUP", SIGHUP}, {"INT", SIGINT}, {"QUIT", SIGQUIT}}) {
        SCOPED_TRACE(signal);
        start(100, 30);
        tmux.literal("ta");
        ASSERT_TRUE(query_becomes("ta"));
        const auto pid = program_pid();
        ASSERT_TRUE(pid.has_value());
        ASSERT_EQ(::kill(*pid, number), 0);
        expect_clean_exit(1);
        EXPECT_NE(read_file(box.root / "stderr").find("orvello: interrupted by signal "), std::string::npos);
        tmux.stop();
    }
}

// Ctrl+Z and kill -TSTP under a shell with job control: the terminal is the
// shell's while the program is stopped, and the program's again after fg.
TEST_F(Robust, SuspendGivesTheTerminalBackAndFgTakesItAgain) {
    tmux.start("env -u XDG_CONFIG_HOME TERM=xterm-256color HOME=" + shell_quote(box.home.string()) +
                   " PS1='$ ' bash --norc --noprofile -i",
               100, 30);
    const std::string before = (box.root / "before").string(), during = (box.root / "during").string();
    tmux.literal("stty -g > " + shell_quote(before) + "; " + shell_quote(box.exe.string()));
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.wait_for_text(" orv")) << tmux.screen();
    tmux.literal("ta");
    ASSERT_TRUE(query_becomes("ta"));
    const auto shell_has_it = [&] {
        EXPECT_EQ(tmux.display("#{alternate_on}"), "0");
        EXPECT_EQ(tmux.display("#{mouse_any_flag}#{mouse_button_flag}#{mouse_sgr_flag}"), "000");
        EXPECT_EQ(tmux.display("#{cursor_flag}"), "1");
        tmux.literal("clear; stty -g > " + shell_quote(during));
        tmux.keys("Enter");
        ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return !read_file(during).empty(); }));
        EXPECT_EQ(read_file(during), read_file(before));
        fs::remove(during);
    };
    const auto program_has_it = [&](const std::string& query) {
        tmux.literal("fg");
        tmux.keys("Enter");
        ASSERT_TRUE(query_becomes(query)) << tmux.screen();
        EXPECT_EQ(tmux.display("#{alternate_on}"), "1");
        EXPECT_EQ(tmux.display("#{mouse_button_flag}#{mouse_sgr_flag}"), "11");
    };

    tmux.keys("C-z");
    ASSERT_TRUE(tmux.wait_for_text("Stopped")) << tmux.screen();
    shell_has_it();
    program_has_it("ta");
    // Drawn anew at a size that changed while it was stopped.
    tmux.literal("lo");
    ASSERT_TRUE(query_becomes("talo"));
    const auto pid = program_pid();
    ASSERT_TRUE(pid.has_value());
    ASSERT_EQ(::kill(*pid, SIGTSTP), 0);
    ASSERT_TRUE(tmux.wait_for_text("Stopped")) << tmux.screen();
    shell_has_it();
    resize(80, 24);
    program_has_it("talo");
    EXPECT_EQ(scalars(tmux.lines().back()), 80u);
    expect_responsive("talo");

    // Signals that come while the program exits may stop it once more, but
    // never with the terminal in the program's modes.
    tmux.keys("Escape");
    for (int i = 0; i < 50; ++i) ::kill(*pid, SIGTSTP);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(tmux.display("#{alternate_on}#{mouse_any_flag}#{mouse_button_flag}#{mouse_sgr_flag}#{cursor_flag}"),
              "00001");
    // Stopped or not: fg lets it finish (and Esc, unread before a stop, ends it).
    tmux.literal("fg");
    tmux.keys("Enter");
    std::this_thread::sleep_for(300ms);
    tmux.keys("Escape");
    EXPECT_TRUE(tmux.wait_for([&](const std::string&) { return !program_pid(); }, 10s)) << tmux.screen();
    EXPECT_EQ(tmux.display("#{alternate_on}#{mouse_any_flag}#{mouse_button_flag}#{mouse_sgr_flag}#{cursor_flag}"),
              "00001");
    tmux.literal("clear; stty -g > " + shell_quote(during));
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return !read_file(during).empty(); }));
    EXPECT_EQ(read_file(during), read_file(before));
}

// Under a shell without job control nothing could resume a stop, so Ctrl+Z
// does nothing: the terminal stays raw, and a Ctrl+\ that comes after it (as
// in line noise, where one ended the session) is only a key. The program
// switches its modes off once, when it quits.
TEST_F(Robust, CtrlZWithoutJobControlKeepsTheTerminalRaw) {
    start(100, 30);
    tmux.literal("ta");
    ASSERT_TRUE(query_becomes("ta"));
    const fs::path output = box.root / "output";
    tmux.run("pipe-pane -o -t 0 " + shell_quote("cat > " + shell_quote(output.string())));
    tmux.bytes("\x1a");
    tmux.bytes("\x1c");
    expect_responsive("ta");
    quit_and_expect_clean_terminal();
    ASSERT_TRUE(
        tmux.wait_for([&](const std::string&) { return read_file(output).find(exit_marker) != std::string::npos; }));
    const std::string written = read_file(output);
    const auto count = [&](std::string_view what) {
        std::size_t n = 0;
        for (std::size_t at = written.find(what); at != std::string::npos; at = written.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("\x1b[?2004l"), 1u);  // bracketed paste off
    EXPECT_EQ(count("\x1b[?1049l"), 1u);  // the alternate screen left
}

// LINES and COLUMNS are not the terminal's size; a terminal far larger than
// any screen is drawn at the bound.
TEST_F(Robust, SizeFromTheTerminalHeldWithinBounds) {
    for (const char* env : {"LINES=100000 COLUMNS=65535", "LINES=5000 COLUMNS=5000", "LINES=0 COLUMNS=-1"}) {
        SCOPED_TRACE(env);
        tmux.start(box.script(env, "", "stderr"), 100, 30);
        ASSERT_TRUE(tmux.wait_for_text(" orv")) << tmux.screen() << read_file(box.root / "stderr");
        const auto lines = tmux.lines();
        ASSERT_EQ(lines.size(), 30u);
        EXPECT_EQ(scalars(lines.back()), 100u);
        expect_responsive();
        quit_and_expect_clean_terminal();
        tmux.stop();
    }
    start(100, 30);
    resize(1200, 1100);
    ASSERT_TRUE(tmux.wait_for(
        [&](const std::string&) {
            const auto lines = tmux.lines();
            return lines.size() == 1100 && scalars(lines[999]) == 1000 && lines[999].ends_with("┘") &&
                   scalars(lines[1000]) == 0;
        },
        20s))
        << tmux.lines().size();
    resize(100, 30);
    expect_responsive();
    quit_and_expect_clean_terminal();
}

TEST_F(Robust, ATerminalWithoutCursorAddressingIsRefused) {
    tmux.start(box.script("TERM=dumb", "", "stderr"), 100, 30);
    ASSERT_TRUE(tmux.wait_for_text(std::string(exit_marker), 10s)) << tmux.screen();
    EXPECT_NE(tmux.screen().find(fmt::format("{}2", exit_marker)), std::string::npos) << tmux.screen();
    EXPECT_NE(tmux.screen().find("TTY-RESTORED"), std::string::npos);
    EXPECT_EQ(read_file(box.root / "stderr"),
              "orvello: this terminal (TERM=dumb) cannot show the interactive screen; look words up with: "
              "orvello WORD\n");
}

// Keys typed (or pasted by a terminal without bracketed paste) faster than
// frames are drawn are all taken before the next frame.
TEST_F(Robust, HundredKilobytesOfTypingAreAnsweredPromptly) {
    start(100, 30);
    std::string text;
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    for (std::size_t i = 0; text.size() < 100 * 1024; ++i) text += letters[(i * 7) % 26];
    const auto began = std::chrono::steady_clock::now();
    send_literal_in_pieces(text);
    const std::string shown = text.substr(text.size() - 20);
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return query().ends_with(shown); }, 20s)) << tmux.screen();
    tmux.keys("C-c");  // Esc would first clear the line
    // The screen can show the line's end while the rest is still being read;
    // a sanitizer build takes seconds more for it.
    expect_clean_exit(0, 30s);
    std::printf("100 KB typed: answered %.2f s after the first key was sent\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
}

// A crash must not leave the user's shell in raw mode either; the process
// still dies of its signal.
TEST_F(Robust, CrashSignalsRestoreTheTerminal) {
    for (auto [signal, number] : {std::pair{"SEGV", SIGSEGV}, {"ABRT", SIGABRT}, {"BUS", SIGBUS}}) {
        SCOPED_TRACE(signal);
        start(100, 30);
        tmux.literal("ta");
        ASSERT_TRUE(query_becomes("ta"));
        const auto pid = program_pid();
        ASSERT_TRUE(pid.has_value());
        ASSERT_EQ(::kill(*pid, number), 0);
        expect_clean_exit(-1);
        tmux.stop();
    }
}

class InternalFault : public Robust {
protected:
    InternalFault() : Robust(ORVELLO_FAULT_EXE) {}
};

// A damaged compiled-in image stops the program; its message must land on
// the normal screen and the terminal must be back in line mode.
TEST_F(InternalFault, RestoresTheTerminalBeforeTheMessage) {
    start(100, 30);
    tmux.literal("q");
    expect_clean_exit(-1);
    EXPECT_NE(read_file(box.root / "stderr").find("orvello: internal fault: "), std::string::npos)
        << read_file(box.root / "stderr");
}

TEST_F(Robust, TerminalGoingAwayEndsTheProgram) {
    // The shell ignores the hang-up so that it lives to record the status.
    const std::string script =
        fmt::format("trap '' HUP; env TERM=xterm-256color HOME={home} {exe} 2>/dev/null; echo $? > {status}",
                    fmt::arg("home", shell_quote(box.home.string())), fmt::arg("exe", shell_quote(box.exe.string())),
                    fmt::arg("status", shell_quote((box.root / "status").string())));
    tmux.start("sh -c " + shell_quote(script), 100, 30);
    ASSERT_TRUE(tmux.wait_for_text(" orv")) << tmux.screen();
    const auto pid = program_pid();
    ASSERT_TRUE(pid.has_value());
    tmux.run("kill-server");
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!fs::exists(box.root / "status") && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(20ms);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(read_file(box.root / "status"), "1\n");
    EXPECT_NE(::kill(*pid, 0), 0);  // gone, not spinning on a dead terminal
}

// The layout file in states no program writes: each start falls back to the
// defaults quietly, and a border drag still saves where it can.
struct Hostile {
    const char* name;
    void (*prepare)(const Sandbox&);
    bool beside_saved;  // the drag's save lands beside the program
};

std::string garbage(bool utf8) {
    std::mt19937_64 rng(3);
    std::string out;
    out.reserve(10u << 20);
    while (out.size() < (10u << 20)) {
        const auto b = static_cast<char>(rng() & 0xff);
        if (utf8 && (static_cast<unsigned char>(b) >= 0x80 || b == '\0')) {
            out += "ä= [\"";  // valid UTF-8, still no TOML
            continue;
        }
        out += b;
    }
    return out;
}

const Hostile hostile_cases[] = {
    {"DirectoryReadOnly", [](const Sandbox& b) { ::chmod(b.bin.c_str(), 0555); }, false},
    {"FileIsADirectory", [](const Sandbox& b) { fs::create_directories(b.beside_file() / "sub"); }, false},
    // A link beside the program, to a file of someone else's: never read, never written.
    {"LinkBesideTheProgram",
     [](const Sandbox& b) {
         write_file(b.root / "victim", layout_text(20, 20));
         fs::create_symlink(b.root / "victim", b.beside_file());
     },
     false},
    {"TenMegabytesOfBytes", [](const Sandbox& b) { write_file(b.beside_file(), garbage(false)); }, true},
    {"TenMegabytesOfText", [](const Sandbox& b) { write_file(b.beside_file(), garbage(true)); }, true},
};

class HostileLayout : public Robust, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileLayout, DefaultsAtStartAndTheDragIsSavedWhereItCan) {
    // Root writes into read-only directories, so a root test run drops to
    // nobody for the program, which then owns only HOME.
    std::string prefix;
    if (::geteuid() == 0) {
        ASSERT_EQ(std::system("command -v setpriv >/dev/null"), 0) << "setpriv (util-linux) is needed as root";
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups";
        ::chmod(box.root.c_str(), 0755);
    }
    GetParam().prepare(box);
    if (::geteuid() == 0) {
        for (const fs::path& p : {box.home, box.bin, box.beside_file()}) {
            if (fs::exists(fs::symlink_status(p))) {
                ASSERT_EQ(::lchown(p.c_str(), 65534, 65534), 0);
            }
        }
    }
    const std::string victim_before = read_file(box.root / "victim");

    start(100, 30, true, prefix);
    EXPECT_EQ(column_of(tmux.lines()[0], "┐┌"), 39) << tmux.screen();  // the default 40 %
    tmux.mouse(0, 39, 10);
    tmux.mouse(32, 59, 10);
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return column_of(tmux.lines()[0], "┐┌") == 59; }))
        << tmux.screen();
    tmux.mouse(0, 59, 10, true);
    const fs::path saved = GetParam().beside_saved ? box.beside_file() : box.layout_file();
    // (Compared as a flag: the file may hold 10 MB that no report should print.)
    const bool saved_ok = tmux.wait_for([&](const std::string&) { return read_file(saved) == layout_text(60, 60); });
    EXPECT_TRUE(saved_ok) << saved;
    expect_responsive();
    quit_and_expect_clean_terminal();

    EXPECT_EQ(read_file(box.root / "victim"), victim_before);
    if (!GetParam().beside_saved) {
        for (const auto& e : fs::directory_iterator(box.bin)) {
            const std::string name = e.path().filename();
            EXPECT_TRUE(name == "orvello" || name == "orvello.toml") << "left beside the program: " << name;
        }
    } else {
        EXPECT_FALSE(fs::exists(box.layout_file()));
    }
    ::chmod(box.bin.c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileLayout, ::testing::ValuesIn(hostile_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvello::e2e
