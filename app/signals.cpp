#include "app/signals.hpp"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "format/fst.hpp"

namespace orvello {

namespace {

constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Fixed storage: the handler may run with the heap in any state, and may
// only make async-signal-safe calls.
struct Saved {
    volatile std::sig_atomic_t armed = 0;
    int fd = -1;
    termios modes{};
    char leave[256]{};
    std::size_t leave_size = 0;
    struct sigaction previous[std::size(crash_signals)]{};
};
Saved saved;

void put_terminal_back() {
    if (!saved.armed) return;
    saved.armed = 0;
    ::tcsetattr(saved.fd, TCSAFLUSH, &saved.modes);
    for (std::size_t done = 0; done < saved.leave_size;) {
        const ssize_t n = ::write(saved.fd, saved.leave + done, saved.leave_size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
}

extern "C" void on_crash(int sig) {
    put_terminal_back();
    // Hand the signal on to whoever had it before (the default action, or a
    // sanitizer's report), so that the process still dies of it.
    for (std::size_t i = 0; i < std::size(crash_signals); ++i)
        if (crash_signals[i] == sig) sigaction(sig, &saved.previous[i], nullptr);
    std::raise(sig);
}

// A damaged image stops the program; the message goes to the normal screen,
// where the user can read it, once the terminal is back.
[[noreturn]] void on_fst_fault(const char* message) {
    put_terminal_back();
    std::fprintf(stderr, "orvello: internal fault: %s\n", message);
    std::abort();
}

}  // namespace

void arm_crash_restore(int fd, const termios& before, std::string_view leave_sequence) {
    saved.fd = fd;
    saved.modes = before;
    saved.leave_size = std::min(leave_sequence.size(), sizeof saved.leave);
    std::memcpy(saved.leave, leave_sequence.data(), saved.leave_size);
    saved.armed = 1;
    struct sigaction sa {};
    sa.sa_handler = on_crash;
    sigemptyset(&sa.sa_mask);
    for (std::size_t i = 0; i < std::size(crash_signals); ++i) sigaction(crash_signals[i], &sa, &saved.previous[i]);
    set_fst_fault_handler(&on_fst_fault);
}

void disarm_crash_restore() {
    if (saved.fd < 0) return;
    saved.armed = 0;
    saved.fd = -1;
    set_fst_fault_handler(nullptr);
    for (std::size_t i = 0; i < std::size(crash_signals); ++i) sigaction(crash_signals[i], &saved.previous[i], nullptr);
}

}  // namespace orvello
