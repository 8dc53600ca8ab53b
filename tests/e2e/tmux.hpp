#pragma once
// A private tmux server with one pane, for driving the real program as a
// user would: keys, raw mouse reports, resizes, and reading the screen.

#include <fmt/format.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace orvello::e2e {

namespace fs = std::filesystem;

inline std::string shell_quote(std::string_view s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += "'\\''";
        else out += c;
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
    fs::path layout_file() const { return bin / "orvello.toml"; }
};

class Tmux {
public:
    Tmux() : socket_(fmt::format("orvello-e2e-{}-{}", ::getpid(), counter()++)) {}
    ~Tmux() { run("kill-server 2>/dev/null"); }

    // Starts `command` in a fresh server with a pane of the given size.
    void start(const std::string& command, int width, int height) {
        run(fmt::format("-f /dev/null new-session -d -x {} -y {} {}", width, height, shell_quote(command)));
        run("set-option -g remain-on-exit on");
    }

    std::string run(const std::string& args) const {
        return capture(fmt::format("tmux -L {} {} 2>&1", socket_, args));
    }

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
