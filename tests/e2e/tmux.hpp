#pragma once
// A private tmux server with one pane, for driving the real program as a
// user would: keys, raw mouse reports, resizes, and reading the screen.

#include <fmt/format.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/files.hpp"

namespace orvello::e2e {

namespace fs = std::filesystem;

inline std::string shell_quote(std::string_view s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// Output of a shell command.
inline std::string capture(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buf;
        std::size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        ::pclose(p);
    }
    return out;
}

// The file's bytes; empty when it cannot be read, as a file of /proc whose
// process has just ended.
inline std::string read_file(const fs::path& p) { return slurp(p); }

inline void write_file(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Characters of UTF-8 text: one screen column each on the program's screens.
inline std::size_t scalars(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// The screen column where `text` starts on `line`, if it is there.
inline std::optional<int> column_of(const std::string& line, std::string_view text, std::size_t from = 0) {
    const std::size_t at = line.find(text, from);
    if (at == std::string::npos) return std::nullopt;
    return static_cast<int>(scalars(std::string_view(line).substr(0, at)));
}

// The processes whose parent is `parent`, from /proc, each with the program it runs.
struct ChildProcess {
    int pid = 0;
    fs::path exe;
};
inline std::vector<ChildProcess> children_of(const std::string& parent) {
    std::vector<ChildProcess> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // stat: pid (comm) state ppid ...; comm may hold spaces, so read after the last ')'.
        const std::string stat = read_file(entry.path() / "stat");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        std::string state, ppid;
        rest >> state >> ppid;
        if (ppid != parent) continue;
        std::error_code link_error;
        out.push_back({std::stoi(name), fs::read_symlink(entry.path() / "exe", link_error)});
    }
    return out;
}

// The line a pane's shell prints once the program has ended: its exit status follows.
inline constexpr std::string_view exit_marker = "EXIT=";

// A temporary folder holding a copy of the program and a separate HOME.
struct Sandbox {
    fs::path root, bin, home, exe;

    explicit Sandbox(const char* program) {
        char name[] = "/tmp/orvello-e2e-XXXXXX";
        root = ::mkdtemp(name);
        bin = root / "bin";
        home = root / "home";
        fs::create_directories(bin);
        fs::create_directories(home);
        exe = bin / "orvello";
        fs::copy_file(program, exe);
    }
    ~Sandbox() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Where the program keeps its layout: in the configuration folder, or in
    // a file of the user's own beside the program when there is one.
    fs::path layout_file() const { return home / ".config" / "orvello" / "orvello.toml"; }
    fs::path beside_file() const { return bin / "orvello.toml"; }

    // A shell command that runs the program in the sandbox and, once it has
    // ended, reports how it left the terminal: TTY-RESTORED when the modes
    // are as before, the modes that matter for a shell, and the exit status
    // after exit_marker. `env` adds variables, `prefix` runs the program
    // through another command (a different user, say), `stderr_file` keeps
    // what it wrote there.
    std::string script(const std::string& env = "", const std::string& prefix = "",
                       const std::string& stderr_file = "") const {
        const std::string sh = fmt::format(
            "cd {root}; before=$(stty -g); {prefix} env -u XDG_CONFIG_HOME TERM=xterm-256color HOME={home} {env} "
            "{exe}{stderr}; s=$?; "
            "[ \"$before\" = \"$(stty -g)\" ] && echo TTY-RESTORED; "
            "echo \"MODES:$(stty -a | grep -o -e '-\\?icanon' -e ' -\\?echo ' | tr -d ' \\n')\"; "
            "echo {marker}$s; exec sleep 600",
            fmt::arg("root", shell_quote(root.string())), fmt::arg("home", shell_quote(home.string())),
            fmt::arg("prefix", prefix), fmt::arg("env", env), fmt::arg("exe", shell_quote(exe.string())),
            fmt::arg("stderr", stderr_file.empty() ? "" : " 2>" + shell_quote((root / stderr_file).string())),
            fmt::arg("marker", exit_marker));
        return "sh -c " + shell_quote(sh);
    }
};

class Tmux {
public:
    Tmux() : socket_(fmt::format("orvello-e2e-{}-{}", ::getpid(), counter()++)) {}
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;
    ~Tmux() { stop(); }

    // Ends the pane's programs and then the server, and waits until it is
    // gone, so that a next start does not reach the dying one. The programs
    // are killed by their pids: one stuck in a loop would not notice the
    // hang-up that the server's end sends it.
    void stop() const {
        const std::string shell = display("#{pane_pid}");
        if (!shell.empty() && shell.find_first_not_of("0123456789") == std::string::npos) {
            for (const ChildProcess& child : children_of(shell)) ::kill(child.pid, SIGKILL);
        }
        run("kill-server");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        auto gone = [&] {
            const std::string out = run("list-sessions");
            return out.find("no server running") != std::string::npos ||
                   out.find("error connecting") != std::string::npos;
        };
        while (!gone() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    // The child of the pane's shell that runs `exe`.
    std::optional<int> program_pid(const fs::path& exe) const {
        const std::string shell = display("#{pane_pid}");
        if (shell.empty() || shell.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
        for (const ChildProcess& child : children_of(shell))
            if (child.exe == exe) return child.pid;
        return std::nullopt;
    }

    // Starts `command` in a fresh server with a pane of the given size.
    void start(const std::string& command, int width, int height) {
        run(fmt::format("-f /dev/null new-session -d -x {} -y {} {}", width, height, shell_quote(command)));
        run("set-option -g remain-on-exit on");
    }

    std::string run(const std::string& args) const { return capture(fmt::format("tmux -L {} {} 2>&1", socket_, args)); }

    void keys(const std::string& args) const { run("send-keys -t 0 " + args); }
    void literal(const std::string& text) const { run("send-keys -t 0 -l " + shell_quote(text)); }
    // Raw bytes, as the terminal would send them (mouse reports).
    void bytes(std::string_view raw) const {
        std::string hex;
        for (unsigned char c : raw) hex += fmt::format(" {:02x}", c);
        run("send-keys -t 0 -H" + hex);
    }
    // An SGR mouse report; column and row from 0.
    void mouse(int code, int column, int row, bool release = false) const {
        bytes(fmt::format("\x1b[<{};{};{}{}", code, column + 1, row + 1, release ? 'm' : 'M'));
    }
    void click(int column, int row) const {
        mouse(0, column, row);
        mouse(0, column, row, true);
    }

    std::string screen() const { return run("capture-pane -p -t 0"); }
    std::string styled_screen() const { return run("capture-pane -p -e -t 0"); }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::string s = screen();
        std::size_t start = 0;
        for (std::size_t nl; (nl = s.find('\n', start)) != std::string::npos; start = nl + 1)
            out.push_back(s.substr(start, nl - start));
        return out;
    }
    // The text on the program's search line after "> " (its visible start).
    std::string search_line() const {
        const auto rows = lines();
        if (rows.size() < 2) return {};
        const std::string& row = rows[1];
        const std::size_t at = row.find("> ");
        if (at == std::string::npos) return {};
        std::string q = row.substr(at + 2);
        q = q.substr(0, q.find("│"));
        while (!q.empty() && q.back() == ' ') q.pop_back();
        return q;
    }
    std::string display(const std::string& format) const {
        std::string s = run("display -p -t 0 " + shell_quote(format));
        while (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }

    // Polls the screen until `ok` holds for it; false after `timeout`.
    bool wait_for(const std::function<bool(const std::string&)>& ok,
                  std::chrono::milliseconds timeout = std::chrono::seconds(5)) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        do {
            if (ok(screen())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < end);
        return ok(screen());
    }
    bool wait_for_text(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const {
        return wait_for([&](const std::string& s) { return s.find(text) != std::string::npos; }, timeout);
    }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::string socket_;
};

}  // namespace orvello::e2e
