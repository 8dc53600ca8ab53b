#include "app/terminal.hpp"

#include <curses.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/shown.hpp"
#include "app/decode.hpp"
#include "app/paint.hpp"
#include "app/signals.hpp"
#include "app/writeall.hpp"
#include "format/utf8.hpp"
#include "ui/frame.hpp"

// term.h defines macros named like terminfo capabilities; keep them out of our names.
#undef lines
#undef columns

namespace orvello {

namespace {

// Set by the handler of a terminating signal, read by the event loop, so
// that the terminal is restored before the process ends.
volatile std::sig_atomic_t pending_signal = 0;

extern "C" void note_signal(int sig) { pending_signal = sig; }

volatile std::sig_atomic_t resize_pending = 0;

extern "C" void note_resize(int) { resize_pending = 1; }

// SIGTSTP (kill -TSTP, or a shell's job control) asks for a suspension,
// which the event loop carries out so that the terminal is put back first.
volatile std::sig_atomic_t suspend_pending = 0;

extern "C" void note_suspend(int) { suspend_pending = 1; }

// Drawing is held within this many cells each way, whatever the terminal
// reports: the library's screens grow with the size, and no screen is this big.
constexpr std::uint16_t max_cells = 1000;

constexpr int terminating_signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// How long the rest of the input may take. A lone Esc must act at once, so
// only a few milliseconds tell it from the start of a sequence. A started
// sequence or character is whole however its bytes are spaced (over a
// network, or on a busy machine) as long as they come within a time that a
// user does not feel; a paste that stops without its end marker ends after a
// pause no pasting terminal makes.
constexpr std::chrono::milliseconds escape_wait{20};
constexpr std::chrono::milliseconds sequence_wait{200};
constexpr std::chrono::milliseconds paste_wait{2000};

// Button-event tracking (presses, releases, motion while a button is held),
// SGR coordinates (no limit at column 223), bracketed paste. Sent by the
// program itself: some terminfo entries declare only the legacy encoding.
constexpr std::string_view input_modes_on = "\x1b[?1002h\x1b[?1006h\x1b[?2004h";
constexpr std::string_view input_modes_off = "\x1b[?2004l\x1b[?1006l\x1b[?1002l\x1b[?1000l";

Error os_error(std::string_view what) { return make_error(fmt::format("{}: {}", what, std::strerror(errno))); }

// The capability's string for writing it ourselves: its padding marks
// ("$<50>", delays for hardware terminals) left out.
std::string capability(const char* name) {
    char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
    std::string out = s;
    for (std::size_t at; (at = out.find("$<")) != std::string::npos;) {
        const std::size_t end = out.find('>', at);
        if (end == std::string::npos) break;
        out.erase(at, end + 1 - at);
    }
    return out;
}

std::uint16_t clamp_cells(int v) {
    if (v < 0) return 0;
    if (v > max_cells) return max_cells;
    return static_cast<std::uint16_t>(v);
}

bool no_color_requested() {
    const char* v = std::getenv("NO_COLOR");
    return v != nullptr && *v != '\0';
}

void use_utf8_locale() {
    std::setlocale(LC_ALL, "");
    // The program's text is UTF-8 whatever the locale says; without a UTF-8
    // character type ncursesw would neither read nor write ä and ö.
    if (std::string_view(nl_langinfo(CODESET)) != "UTF-8") std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

struct Terminal::State {
    SCREEN* screen = nullptr;
    bool cursor_hidden = false;
    bool restored = false;
    TerminalStyles styles;
    bool input_modes = false;
    bool cursor_shown = false;  // at the frame's input point
    std::string show_cursor;
    std::string clear_on_exit;  // without an alternate screen the last frame would stay behind
    std::optional<TerminalSize> drawn_size;
    InputDecoder decoder;
    std::vector<Event> events;  // decoded, not yet handed out
    std::size_t next_event = 0;
    std::chrono::steady_clock::time_point last_byte;
    struct sigaction previous[std::size(terminating_signals)]{};
    struct sigaction previous_winch {};
    struct sigaction previous_tstp {};
    sigset_t previous_mask{};

    void close_screen();
    // A stop needs a shell with job control to resume it. Without one the
    // program shares the session leader's process group, which has no parent
    // in the session, and the kernel discards stops there: leaving raw mode
    // for nothing would hand the input meanwhile to the line discipline, where
    // a Ctrl+\ ends the whole session.
    bool may_suspend() const { return previous_tstp.sa_handler != SIG_IGN && ::getpgrp() != ::getsid(0); }
    void suspend();
};

// Everything the session switched on, off, as at exit; the process stops as
// SIGTSTP's default action would stop it; once continued (fg), the session
// is set up again and the next frame repaints the whole screen.
void Terminal::State::suspend() {
    suspend_pending = 0;
    if (input_modes) write_all(STDOUT_FILENO, input_modes_off);
    endwin();
    if (!clear_on_exit.empty()) write_all(STDOUT_FILENO, clear_on_exit);
    if (cursor_hidden) write_all(STDOUT_FILENO, show_cursor);

    struct sigaction stop {
    }, ours{};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &ours);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    ::raise(SIGTSTP);  // pending while blocked, so the stop comes at the unblock
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    // Continued.
    sigprocmask(SIG_BLOCK, &tstp, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
    suspend_pending = 0;

    refresh();  // back to raw mode and the alternate screen
    if (input_modes) write_all(STDOUT_FILENO, input_modes_on);
    if (cursor_hidden) curs_set(0);
    cursor_shown = false;  // the next frame shows it at the input point again
    drawn_size.reset();
}

void Terminal::State::close_screen() {
    if (screen != nullptr) {
        delscreen(screen);
        screen = nullptr;
    }
    // Unblocked while our handlers are still in place: a signal that came
    // after the last wait (the hang-up of a closed terminal) is only noted,
    // and the error report that follows still gets out.
    sigprocmask(SIG_SETMASK, &previous_mask, nullptr);
    for (std::size_t i = 0; i < std::size(terminating_signals); ++i)
        sigaction(terminating_signals[i], &previous[i], nullptr);
    sigaction(SIGWINCH, &previous_winch, nullptr);
    sigaction(SIGTSTP, &previous_tstp, nullptr);
}

Terminal::Terminal(std::unique_ptr<State> state) : state_(std::move(state)) {}

std::optional<std::string> terminal_without_screen() {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') return std::nullopt;
    if (std::string_view(term) == "dumb") return std::string(term);
    // Only the description is read; nothing is sent to the terminal.
    int status = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) return std::nullopt;
    const bool addressable = !capability("cup").empty();
    del_curterm(cur_term);
    if (addressable) return std::nullopt;
    return std::string(term);
}

Result<std::unique_ptr<Terminal>> Terminal::open() {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
        return fail("standard input and standard output must be a terminal");
    use_utf8_locale();
    termios before{};
    const bool modes_known = ::tcgetattr(STDOUT_FILENO, &before) == 0;

    auto state = std::make_unique<State>();
    // Our own handlers, installed before ncurses looks, so that a terminating
    // signal ends the loop and the terminal is restored on the way out.
    // A signal ignored by whoever started us (nohup) stays ignored.
    for (std::size_t i = 0; i < std::size(terminating_signals); ++i) {
        sigaction(terminating_signals[i], nullptr, &state->previous[i]);
        if (state->previous[i].sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = note_signal;
        sigemptyset(&sa.sa_mask);
        sigaction(terminating_signals[i], &sa, nullptr);
    }
    // A resize is noticed by our own handler too, installed before ncurses
    // would install one, since the program reads its input itself.
    {
        struct sigaction sa {};
        sa.sa_handler = note_resize;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGWINCH, &sa, &state->previous_winch);
    }
    // Suspending is ours too: the library's own handler knows nothing of the
    // mouse and paste modes, and on SIGCONT would set the terminal up again
    // even during our exit. Without job control (the signal ignored, or no
    // job of our own) Ctrl+Z is ignored as well.
    sigaction(SIGTSTP, nullptr, &state->previous_tstp);
    if (state->may_suspend()) {
        struct sigaction sa {};
        sa.sa_handler = note_suspend;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGTSTP, &sa, nullptr);
    }
    // These signals are taken only while waiting for input, so that one that
    // comes just before the wait still ends it at once.
    sigset_t watched;
    sigemptyset(&watched);
    sigaddset(&watched, SIGWINCH);
    sigaddset(&watched, SIGTSTP);
    for (int sig : terminating_signals) sigaddset(&watched, sig);
    sigprocmask(SIG_BLOCK, &watched, &state->previous_mask);
    pending_signal = 0;
    resize_pending = 0;
    suspend_pending = 0;

    const char* term = std::getenv("TERM");
    // The size comes from the terminal (size() asks it), not from LINES and
    // COLUMNS, which may be stale or absurd and would size the library's screens.
    use_env(FALSE);
    state->screen = newterm(nullptr, stdout, stdin);
    if (state->screen == nullptr) {
        state->close_screen();
        return fail(term == nullptr || *term == '\0' ? std::string("TERM is not set")
                                                     : fmt::format("unknown terminal type \"{}\"", cli::shown(term)));
    }
    set_term(state->screen);
    auto undo = [&](Error error) -> Result<std::unique_ptr<Terminal>> {
        if (state->input_modes) write_all(STDOUT_FILENO, input_modes_off);
        endwin();
        state->close_screen();
        return fail(std::move(error));
    };

    // Raw mode: no line buffering, no echo, Ctrl+C and Ctrl+Z arrive as keys.
    // The input is read and decoded by the program (app/decode), not by
    // ncurses: no keypad mode, and no look at the input while drawing.
    if (raw() == ERR || noecho() == ERR) return undo(make_error("cannot switch the terminal to raw mode"));
    nonl();
    intrflush(stdscr, FALSE);
    meta(stdscr, TRUE);  // all eight bits of every byte
    typeahead(-1);

    // The alternate screen is entered by ncurses itself; this flushes it.
    if (refresh() == ERR) return undo(make_error("cannot enter the alternate screen"));

    if (!write_all(STDOUT_FILENO, input_modes_on)) return undo(os_error("cannot enable mouse capture"));
    state->input_modes = true;

    if (!no_color_requested() && has_colors()) {
        start_color();
        use_default_colors();
        state->styles.colours = COLORS;
        init_colour_pairs();
    }
    state->styles.dim = !capability("dim").empty();
    if (capability("smcup").empty()) state->clear_on_exit = capability("clear");
    state->show_cursor = capability("cnorm");
    state->cursor_hidden = curs_set(0) != ERR;
    if (modes_known)
        arm_crash_restore(
            STDOUT_FILENO, before,
            std::string(input_modes_off) + capability("rmcup") + state->clear_on_exit + state->show_cursor);
    return std::unique_ptr<Terminal>(new Terminal(std::move(state)));
}

Terminal::~Terminal() {
    if (!state_->restored) (void)restore();
    if (state_->cursor_hidden) {
        if (!write_all(STDOUT_FILENO, state_->show_cursor))
            std::fprintf(stderr, "orvello: cannot show the cursor: %s\n", std::strerror(errno));
        state_->cursor_hidden = false;
    }
    state_->close_screen();
}

bool Terminal::colour() const { return state_->styles.colours > 0; }

TerminalSize Terminal::size() const {
    // Asked of the terminal itself, so that a resize whose signal was missed
    // is still noticed at the next frame.
    struct winsize ws {};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        const TerminalSize held{clamp_cells(ws.ws_col), clamp_cells(ws.ws_row)};
        if (held.width != COLS || held.height != LINES) resizeterm(held.height, held.width);
        return held;
    }
    return {clamp_cells(COLS), clamp_cells(LINES)};
}

Result<void> Terminal::draw(const ui::Frame& frame) {
    const TerminalSize frame_size{frame.width(), frame.height()};
    if (state_->drawn_size != frame_size) {
        // A new size: the old content is of no use, repaint everything.
        clearok(curscr, TRUE);
        werase(stdscr);
        state_->drawn_size = frame_size;
    }
    paint_frame(frame, state_->styles);
    // The terminal's cursor at the input point, or hidden.
    const bool show = frame.cursor().has_value();
    if (show) wmove(stdscr, frame.cursor()->row, frame.cursor()->column);
    if (show != state_->cursor_shown && curs_set(show ? 1 : 0) != ERR) state_->cursor_shown = show;
    if (wnoutrefresh(stdscr) == ERR || doupdate() == ERR) return fail("cannot write to the terminal");
    return {};
}

Result<std::optional<Event>> Terminal::poll(std::chrono::milliseconds timeout) {
    using clock = std::chrono::steady_clock;
    State& s = *state_;
    const auto deadline = clock::now() + timeout;
    sigset_t during_wait = s.previous_mask;
    sigdelset(&during_wait, SIGWINCH);
    sigdelset(&during_wait, SIGTSTP);
    for (int sig : terminating_signals) sigdelset(&during_wait, sig);
    for (;;) {
        if (pending_signal != 0)
            return fail(fmt::format("interrupted by signal {}",
                                    sigabbrev_np(pending_signal) ? sigabbrev_np(pending_signal) : "?"));
        if (suspend_pending != 0 && s.may_suspend()) {
            s.suspend();
            resize_pending = 1;  // the size may have changed meanwhile; the screen is drawn anew
            continue;
        }
        if (s.next_event < s.events.size()) {
            Event& event = s.events[s.next_event++];
            // Ctrl+Z suspends, as the terminal's own job control would in line mode.
            if (const auto* key = std::get_if<KeyEvent>(&event); key && key->kind == KeyKind::Press &&
                                                                 key->code == KeyCode::Char && key->ch == U'z' &&
                                                                 key->modifiers.ctrl && !key->modifiers.alt) {
                if (s.may_suspend()) suspend_pending = 1;
                continue;
            }
            return std::optional<Event>(std::move(event));
        }
        s.events.clear();
        s.next_event = 0;
        if (resize_pending != 0) {
            resize_pending = 0;
            const TerminalSize now = size();
            return std::optional<Event>(ResizeEvent{now.width, now.height});
        }

        // The wait: for the rest of what the input left open, else for the caller's time-out.
        const InputDecoder::Open open = s.decoder.open();
        const auto now = clock::now();
        clock::time_point until = deadline;
        if (open != InputDecoder::Open::Nothing) {
            until = s.last_byte + (open == InputDecoder::Open::Escape     ? escape_wait
                                   : open == InputDecoder::Open::Sequence ? sequence_wait
                                                                          : paste_wait);
        }
        if (until <= now) {
            if (open == InputDecoder::Open::Nothing) return std::optional<Event>();
            s.decoder.expire(s.events);
            continue;
        }
        const auto left = std::chrono::ceil<std::chrono::nanoseconds>(until - now);
        const timespec wait{static_cast<time_t>(left.count() / 1'000'000'000),
                            static_cast<long>(left.count() % 1'000'000'000)};
        pollfd p{STDIN_FILENO, POLLIN, 0};
        const int r = ::ppoll(&p, 1, &wait, &during_wait);
        if (r < 0) {
            if (errno == EINTR) continue;  // a resize or a signal, both looked at above
            return fail(os_error("reading the terminal"));
        }
        if (r == 0) continue;  // the time is looked at above
        if ((p.revents & POLLIN) == 0) return fail("the terminal was closed");
        std::uint8_t buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return fail(os_error("reading the terminal"));
        }
        if (n == 0) return fail("the terminal's input was closed");
        s.last_byte = clock::now();
        for (ssize_t i = 0; i < n; ++i) s.decoder.push(buffer[i], s.events);
    }
}

bool Terminal::input_waiting() const {
    const State& s = *state_;
    if (s.next_event < s.events.size() || pending_signal != 0 || resize_pending != 0 || suspend_pending != 0)
        return true;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

Result<void> Terminal::restore() {
    State& s = *state_;
    if (s.restored) return {};
    s.restored = true;
    disarm_crash_restore();
    std::optional<Error> first;
    auto note = [&](Error e) {
        if (!first) first = std::move(e);
    };
    if (reset_shell_mode() == ERR) note(os_error("cannot switch raw mode off"));
    if (s.input_modes) {
        if (!write_all(STDOUT_FILENO, input_modes_off)) note(os_error("cannot disable mouse capture"));
        s.input_modes = false;
    }
    if (endwin() == ERR) note(os_error("cannot leave the alternate screen"));
    if (!s.clear_on_exit.empty() && !write_all(STDOUT_FILENO, s.clear_on_exit))
        note(os_error("cannot clear the screen"));
    if (s.cursor_hidden) {
        if (write_all(STDOUT_FILENO, s.show_cursor))
            s.cursor_hidden = false;
        else
            note(os_error("cannot show the cursor"));
    }
    if (first) return fail(std::move(*first));
    return {};
}

}  // namespace orvello
