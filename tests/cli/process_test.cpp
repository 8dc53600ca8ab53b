// The real program as a process: through pipes (plain text, exit statuses)
// and on a pseudo-terminal (wrapped, styled, NO_COLOR), with the real images.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "format/utf8.hpp"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string read_all(int fd) {
    std::string text;
    char buffer[1 << 14];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;  // a pseudo-terminal reports EIO once the program is gone
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

[[noreturn]] void exec_program(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv{const_cast<char*>(ORVELLO_EXE)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(ORVELLO_EXE, argv.data());
    ::_exit(127);
}

int wait_for(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Standard output and error through pipes; the input from a file of `input`.
Outcome run_piped(const std::vector<std::string>& args, const std::string& input = {},
                  const std::vector<std::string>& env = {}) {
    char in_path[] = "/tmp/orvello-cli-input-XXXXXX";
    const int in_fd = ::mkstemp(in_path);
    (void)!::write(in_fd, input.data(), input.size());
    ::lseek(in_fd, 0, SEEK_SET);
    ::unlink(in_path);
    int out[2], err[2];
    (void)!::pipe(out);
    (void)!::pipe(err);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in_fd, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        exec_program(args, env);
    }
    ::close(in_fd);
    ::close(out[1]);
    ::close(err[1]);
    Outcome o;
    // Errors are short; the output is read first, to its end.
    o.out = read_all(out[0]);
    o.err = read_all(err[0]);
    ::close(out[0]);
    ::close(err[0]);
    o.status = wait_for(pid);
    return o;
}

// Standard output and error on a pseudo-terminal `columns` wide.
Outcome run_on_terminal(const std::vector<std::string>& args, std::uint16_t columns,
                        const std::vector<std::string>& env = {}) {
    winsize size{};
    size.ws_col = columns;
    size.ws_row = 24;
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        termios t{};
        ::tcgetattr(1, &t);
        t.c_oflag &= ~static_cast<tcflag_t>(ONLCR);  // line feeds as the program wrote them
        ::tcsetattr(1, TCSANOW, &t);
        std::vector<std::string> all = env;
        all.push_back("TERM=xterm-256color");
        exec_program(args, all);
    }
    Outcome o;
    o.out = read_all(master);
    ::close(master);
    o.status = wait_for(pid);
    return o;
}

TEST(Process, ThroughPipesPlainTextAndExitStatuses) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out_start;
        std::string err;
    };
    const Case cases[] = {
        {{"talo"}, 0, "talo\n\n(noun)\n- house, home", ""},
        {{"talo", "qzxqzx"}, 1, "talo\n", "orvello: no entry for \"qzxqzx\"\n"},
        {{"--prefix", "talo", "--limit", "2"}, 0, "talo\ntalo tarjoaa\n", ""},
        {{"--forms", "talossa"}, 0, "talossa\ttalo\n", ""},
        {{"--bogus"}, 2, "", "orvello: The following argument was not expected: --bogus\nusage: orvello"},
    };
    for (const Case& c : cases) {
        const Outcome o = run_piped(c.args);
        EXPECT_EQ(o.status, c.status) << c.args.front();
        EXPECT_THAT(o.out, StartsWith(c.out_start)) << c.args.front();
        EXPECT_THAT(o.err, StartsWith(c.err)) << c.args.front();
        EXPECT_EQ(o.out.find('\x1b'), std::string::npos) << c.args.front();
    }
}

// The text without its style escapes.
std::string visible_text(const std::string& styled) {
    std::string visible;
    for (std::size_t i = 0; i < styled.size(); ++i) {
        if (styled[i] == '\x1b')
            i = styled.find('m', i);
        else
            visible += styled[i];
    }
    return visible;
}

// The widest line of styled output and the number of lines, as they show.
std::pair<std::size_t, std::size_t> widest_and_lines(const std::string& styled) {
    const std::string visible = visible_text(styled);
    std::size_t at = 0, widest = 0, lines = 0;
    while (at < visible.size()) {
        const std::size_t end = visible.find('\n', at);
        widest = std::max(widest, orvello::scalar_count(visible.substr(at, end - at)));
        ++lines;
        at = end + 1;
    }
    return {widest, lines};
}

TEST(Process, OnATerminalWrappedToItsWidthAndStyledUnlessNoColor) {
    const Outcome styled = run_on_terminal({"laskea"}, 50);
    EXPECT_EQ(styled.status, 0);
    EXPECT_THAT(styled.out, StartsWith("\x1b[1;36mlaskea\x1b[0m\n"));
    EXPECT_THAT(styled.out, HasSubstr("\x1b[4m"));     // links
    EXPECT_THAT(styled.out, HasSubstr("\x1b[2;90m"));  // depth two: dimmed grey
    // No line is wider than the terminal once the escapes are taken out.
    const auto [widest, lines] = widest_and_lines(styled.out);
    EXPECT_LE(widest, 50u);
    EXPECT_GT(lines, run_piped({"talo"}).out.size() / 200);

    const Outcome no_color = run_on_terminal({"talo"}, 50, {"NO_COLOR=1"});
    EXPECT_THAT(no_color.out, StartsWith("\x1b[1mtalo\x1b[0m\n"));
    EXPECT_THAT(no_color.out, HasSubstr("\x1b[4m"));
    EXPECT_THAT(no_color.out, testing::Not(HasSubstr("36m")));
    EXPECT_THAT(no_color.out, testing::Not(HasSubstr("90m")));

    // A terminal that tells no width is 80 columns wide, whatever COLUMNS says.
    for (const char* columns : {"COLUMNS=40", "COLUMNS=0"}) {
        const auto [widest_line, count] = widest_and_lines(run_on_terminal({"laskea"}, 0, {columns}).out);
        EXPECT_LE(widest_line, 80u) << columns;
        EXPECT_GT(widest_line, 70u) << columns;
    }

    // Set but empty is as good as unset.
    const Outcome empty = run_on_terminal({"laskea"}, 50, {"NO_COLOR="});
    EXPECT_EQ(empty.out, styled.out);
}

TEST(Process, JsonOfRealEntriesParses) {
    const Outcome o = run_piped({"--json", "talo", "olla", "koira", "juosta"});
    ASSERT_EQ(o.status, 0) << o.err;
    std::size_t at = 0, objects = 0;
    while (at < o.out.size()) {
        const std::size_t end = o.out.find('\n', at);
        const nlohmann::json j = nlohmann::json::parse(o.out.substr(at, end - at));
        EXPECT_EQ(j["query"], j["headword"]);
        EXPECT_FALSE(j["sections"].empty());
        ++objects;
        at = end + 1;
    }
    EXPECT_EQ(objects, 4u);
}

TEST(Process, VersionNamesTheDataAndItsPackages) {
    const Outcome o = run_piped({"--version"});
    EXPECT_EQ(o.status, 0);
    EXPECT_THAT(o.out, StartsWith("orvello " ORVELLO_VERSION));
    EXPECT_THAT(o.out, HasSubstr("headwords"));
    for (const char* package : {"dict-freedict-fin-eng", "dict-freedict-eng-fin", "voikko-fi"})
        EXPECT_THAT(o.out, HasSubstr(std::string("\n  ") + package + " ")) << package;
}

TEST(Process, GlossaryOfARealText) {
    const Outcome o = run_piped({"--gloss"},
                                "Tämä talo on vanha. Menin kotiin \xc3 kissan kanssa; qzxqzx.\n"
                                "Onko juoksisinko pakettiluettelon?\n");
    EXPECT_EQ(o.status, 0);
    // As written, in the other case, by the form index, and by the analyser
    // (clitics; a compound the dictionary lacks, by its parts).
    for (const char* row :
         {"Tämä\ttämä\t", "\ntalo\ttalo\t", "\nMenin\tmennä\t", "\nkissan\tkissa\t", "\nOnko\tolla\t",
          "\njuoksisinko\tjuosta\t", "\npakettiluettelon\tpaketti\t", "\npakettiluettelon\tluettelo\t"})
        EXPECT_THAT(o.out, HasSubstr(row)) << row;
    EXPECT_THAT(o.out, testing::EndsWith("\n# not found: 1\nqzxqzx\n"));
    EXPECT_EQ(o.err, "orvello: invalid UTF-8 at byte 35, skipped\n");
}

std::vector<std::string> first_fields(const std::string& out) {
    std::vector<std::string> rows;
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end - at);
        if (!line.starts_with("#")) rows.push_back(line.substr(0, line.find('\t', line.find('\t') + 1)));
        at = end + 1;
    }
    return rows;
}

TEST(Process, AGlossaryRowPerBaseWordAndOnlyTheWholeOfACompoundWithAnEntry) {
    // asemakaavoissa is no form of the index; the analyser reads it as
    // asema + kaava, but asemakaava has an entry of its own.
    // The order of a word's rows is the readings' own, which is not what this is about.
    const Outcome o = run_piped({"--gloss"}, "asemakaavoissa pakettiluettelon kuulin\n");
    EXPECT_EQ(o.status, 0) << o.err;
    std::vector<std::string> rows = first_fields(o.out);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"asemakaavoissa\tasemakaava", "kuulin\tkuula", "kuulin\tkuulla",
                                              "pakettiluettelon\tluettelo", "pakettiluettelon\tpaketti"}));
}

TEST(Process, AnEnglishGlossaryGivesAtMostFiveTranslationsAWord) {
    const Outcome o = run_piped({"--en", "--gloss", "--json"}, "house\n");
    ASSERT_EQ(o.status, 0) << o.err;
    const nlohmann::json j = nlohmann::json::parse(o.out.substr(0, o.out.find('\n')));
    EXPECT_EQ(j["word"], "house");
    EXPECT_EQ(j["bases"].size(), 5u);  // house has many more
    EXPECT_EQ(j["bases"][0]["base"], "talo");
}

}  // namespace
