#include "app/terminal.hpp"

#include "app/decode.hpp"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

#include <fmt/format.h>

#include "app/paint.hpp"
#include "format/utf8.hpp"
#include "app/signals.hpp"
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

constexpr int terminating_signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// Key codes we bind ourselves, far above those ncurses hands out for
// terminfo's extended keys.
constexpr int code_paste_begin = 0x7000;
constexpr int code_paste_end = 0x7001;
constexpr int code_first_free = 0x7010;

// Esc must act at once; the bytes of a key's escape sequence arrive together,
// so a few milliseconds tell an Esc from the start of a sequence.
constexpr int escape_delay_ms = 20;
constexpr int sequence_byte_wait_ms = 5;
constexpr int split_input_wait_ms = 50;

// Button-event tracking (presses, releases, motion while a button is held),
// SGR coordinates (no limit at column 223), bracketed paste. Sent by the
// program itself: some terminfo entries declare only the legacy encoding.
constexpr std::string_view input_modes_on = "\x1b[?1002h\x1b[?1006h\x1b[?2004h";
constexpr std::string_view input_modes_off = "\x1b[?2004l\x1b[?1006l\x1b[?1002l\x1b[?1000l";

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

Error os_error(std::string_view what) { return make_error(fmt::format("{}: {}", what, std::strerror(errno))); }

std::string capability(const char* name) {
    char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
    return s;
}

std::uint16_t clamp16(int v) {
    if (v < 0) return 0;
    if (v > 65535) return 65535;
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
    bool colour = false;
    bool in_paste = false;
    bool input_modes = false;
    MouseButton held = MouseButton::None;
    std::string show_cursor;
    std::unordered_map<int, KeyEvent> bound_keys;
    std::optional<TerminalSize> drawn_size;
    Utf8Assembler utf8;  // the bytes of a character not yet complete
    struct sigaction previous[std::size(terminating_signals)]{};

    enum class Got { Nothing, Consumed, Event };
    Got read_one(Event& out, int wait_ms);
    std::optional<Event> decode_char(wint_t c);
    std::optional<Event> decode_code(wint_t code);
    std::optional<Event> decode_escape();
    std::optional<Event> decode_mouse();
    int read_with_wait(int wait_ms, wint_t& c);
    void bind_modified_arrows();
    void close_screen();
};

namespace {

KeyEvent key(KeyCode code, Modifiers modifiers = {}) { return KeyEvent{code, 0, modifiers, KeyKind::Press}; }
KeyEvent character(char32_t c, Modifiers modifiers = {}) {
    return KeyEvent{KeyCode::Char, c, modifiers, KeyKind::Press};
}
Modifiers ctrl() { return Modifiers{.ctrl = true}; }

std::optional<Event> with_alt(std::optional<Event> event) {
    if (event) {
        if (auto* k = std::get_if<KeyEvent>(&*event)) k->modifiers.alt = true;
    }
    return event;
}

}  // namespace

int Terminal::State::read_with_wait(int wait_ms, wint_t& c) {
    // Bytes are assembled into characters here rather than by ncurses, which
    // drops the first bytes of a character whose rest comes in a later read;
    // an unfinished character waits in `utf8` for its next byte instead.
    for (;;) {
        wtimeout(stdscr, !utf8.pending() ? wait_ms : std::max(wait_ms, sequence_byte_wait_ms));
        const int b = wgetch(stdscr);
        wtimeout(stdscr, 0);
        if (b == ERR) return ERR;
        if (b >= KEY_MIN) {
            utf8.reset();
            c = static_cast<wint_t>(b);
            return KEY_CODE_YES;
        }
        const std::optional<char32_t> ch = utf8.push(static_cast<std::uint8_t>(b));
        if (!ch) continue;
        c = static_cast<wint_t>(*ch);
        return OK;
    }
}

void Terminal::State::bind_modified_arrows() {
    // xterm's modified cursor keys: ESC [ 1 ; m A, with m - 1 the modifier bits.
    int next = code_first_free;
    for (int m = 2; m <= 8; ++m) {
        const Modifiers mods{.ctrl = ((m - 1) & 4) != 0, .shift = ((m - 1) & 1) != 0, .alt = ((m - 1) & 2) != 0};
        for (auto [final, code] : {std::pair{'A', KeyCode::Up}, std::pair{'B', KeyCode::Down}}) {
            const std::string seq = fmt::format("\x1b[1;{}{}", m, final);
            int bound = key_defined(seq.c_str());
            if (bound == 0) {
                bound = next++;
                if (define_key(seq.c_str(), bound) != OK) continue;
            }
            if (bound > 0) bound_keys[bound] = key(code, mods);
        }
    }
    // Some terminals send these for Shift+Up and Shift+Down.
    bound_keys[KEY_SR] = key(KeyCode::Up, Modifiers{.shift = true});
    bound_keys[KEY_SF] = key(KeyCode::Down, Modifiers{.shift = true});
    define_key("\x1b[200~", code_paste_begin);
    define_key("\x1b[201~", code_paste_end);
}

std::optional<Event> Terminal::State::decode_char(wint_t c) {
    switch (c) {
        case 127:
        case 8: return key(KeyCode::Backspace);
        case 13:
        case 10: return key(KeyCode::Enter);
        case 9: return key(KeyCode::Tab);
        case 27: return decode_escape();
        case 0: return character(U' ', ctrl());
        default: break;
    }
    if (c >= 1 && c <= 26) return character(U'a' + (c - 1), ctrl());
    if (c >= 28 && c <= 31) return character(U"\\]^_"[c - 28], ctrl());
    if (c >= 0x80 && c <= 0x9f) return key(KeyCode::Other);
    return character(static_cast<char32_t>(c));
}

std::optional<Event> Terminal::State::decode_escape() {
    // ncurses hands out a lone ESC when the bytes after it form no key it knows:
    // an Alt combination, an Esc on its own, or a sequence missing from terminfo,
    // which must be swallowed whole rather than typed into the search.
    wint_t next = 0;
    const int r = read_with_wait(0, next);
    if (r == ERR) return key(KeyCode::Esc);
    if (r == KEY_CODE_YES) return with_alt(decode_code(next));
    if (next == U'[' || next == U'O') {
        std::string body;
        wint_t c = 0;
        for (;;) {
            const int rc = read_with_wait(sequence_byte_wait_ms, c);
            if (rc != OK) break;
            if (body.size() < 64) body.push_back(c < 0x80 ? static_cast<char>(c) : '?');
            if (next == U'O' || (c >= 0x40 && c <= 0x7e)) break;
            // Parameter and intermediate bytes continue a sequence however
            // long it is (cutting it short would type its tail); any other
            // byte ends a malformed one.
            if (c < 0x20 || c > 0x3f) break;
        }
        if (body.empty()) return character(static_cast<char32_t>(next), Modifiers{.alt = true});
        if (next == U'[' && body.size() > 1 && body[0] == '<' && (body.back() == 'M' || body.back() == 'm'))
            return decode_sgr_mouse(body, held);
        if (next == U'[' && body == "I") return FocusEvent{true};
        if (next == U'[' && body == "O") return FocusEvent{false};
        return key(KeyCode::Other);
    }
    if (next == 27) return key(KeyCode::Esc, Modifiers{.alt = true});
    return with_alt(decode_char(next));
}

std::optional<Event> Terminal::State::decode_code(wint_t code) {
    if (auto it = bound_keys.find(static_cast<int>(code)); it != bound_keys.end()) return it->second;
    switch (code) {
        case KEY_UP: return key(KeyCode::Up);
        case KEY_DOWN: return key(KeyCode::Down);
        case KEY_LEFT: return key(KeyCode::Left);
        case KEY_RIGHT: return key(KeyCode::Right);
        case KEY_SLEFT: return key(KeyCode::Left, Modifiers{.shift = true});
        case KEY_SRIGHT: return key(KeyCode::Right, Modifiers{.shift = true});
        case KEY_HOME: return key(KeyCode::Home);
        case KEY_END: return key(KeyCode::End);
        case KEY_PPAGE: return key(KeyCode::PageUp);
        case KEY_NPAGE: return key(KeyCode::PageDown);
        case KEY_DC: return key(KeyCode::Delete);
        case KEY_IC: return key(KeyCode::Insert);
        case KEY_BTAB: return key(KeyCode::BackTab, Modifiers{.shift = true});
        case KEY_BACKSPACE: return key(KeyCode::Backspace);
        case KEY_ENTER: return key(KeyCode::Enter);
        case KEY_RESIZE: return ResizeEvent{clamp16(COLS), clamp16(LINES)};
        case KEY_MOUSE: return decode_mouse();
        default: break;
    }
    if (code >= KEY_F0 && code <= KEY_F(63)) return key(KeyCode::Function);
    return key(KeyCode::Other);
}

std::optional<Event> Terminal::State::decode_mouse() {
    MEVENT me{};
    if (getmouse(&me) != OK) return std::nullopt;
    const mmask_t b = me.bstate;
    MouseEvent ev;
    ev.column = clamp16(me.x);
    ev.row = clamp16(me.y);
    ev.modifiers = Modifiers{.ctrl = (b & BUTTON_CTRL) != 0, .shift = (b & BUTTON_SHIFT) != 0,
                             .alt = (b & BUTTON_ALT) != 0};
    struct ButtonBits {
        mmask_t pressed, released;
        MouseButton button;
    };
    const ButtonBits button_bits[] = {{BUTTON1_PRESSED, BUTTON1_RELEASED, MouseButton::Left},
                                  {BUTTON2_PRESSED, BUTTON2_RELEASED, MouseButton::Middle},
                                  {BUTTON3_PRESSED, BUTTON3_RELEASED, MouseButton::Right}};
    if (b & BUTTON4_PRESSED) {
        ev.kind = MouseKind::WheelUp;
        return ev;
    }
    if (b & BUTTON5_PRESSED) {
        ev.kind = MouseKind::WheelDown;
        return ev;
    }
    for (const auto& bits : button_bits) {
        if (b & bits.pressed) {
            ev.kind = MouseKind::Press;
            ev.button = held = bits.button;
            return ev;
        }
        if (b & bits.released) {
            ev.kind = MouseKind::Release;
            ev.button = bits.button;
            if (held == bits.button) held = MouseButton::None;
            return ev;
        }
    }
    if (b & REPORT_MOUSE_POSITION) {
        // The motion report does not say which button is down; the last press does.
        ev.kind = held == MouseButton::None ? MouseKind::Move : MouseKind::Drag;
        ev.button = held;
        return ev;
    }
    return std::nullopt;
}

Terminal::State::Got Terminal::State::read_one(Event& out, int wait_ms) {
    wint_t c = 0;
    const int r = read_with_wait(wait_ms, c);
    if (r == ERR) return Got::Nothing;
    if (r == KEY_CODE_YES && c == code_paste_begin) {
        in_paste = true;
        return Got::Consumed;
    }
    if (in_paste) {
        // Pasted text is dropped whole; only its end marker is reported.
        if (r == KEY_CODE_YES && c == code_paste_end) {
            in_paste = false;
            out = PasteEvent{};
            return Got::Event;
        }
        return Got::Consumed;
    }
    if (r == KEY_CODE_YES && c == code_paste_end) return Got::Consumed;
    std::optional<Event> ev = r == KEY_CODE_YES ? decode_code(c) : decode_char(c);
    if (!ev) return Got::Consumed;
    out = std::move(*ev);
    return Got::Event;
}

void Terminal::State::close_screen() {
    if (screen != nullptr) {
        delscreen(screen);
        screen = nullptr;
    }
    for (std::size_t i = 0; i < std::size(terminating_signals); ++i)
        sigaction(terminating_signals[i], &previous[i], nullptr);
}

Terminal::Terminal(std::unique_ptr<State> state) : state_(std::move(state)) {}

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
    pending_signal = 0;

    const char* term = std::getenv("TERM");
    state->screen = newterm(nullptr, stdout, stdin);
    if (state->screen == nullptr) {
        state->close_screen();
        return fail(term == nullptr || *term == '\0' ? std::string("TERM is not set")
                                                     : fmt::format("unknown terminal type \"{}\"", term));
    }
    set_term(state->screen);
    auto undo = [&](Error error) -> Result<std::unique_ptr<Terminal>> {
        if (state->input_modes) write_all(STDOUT_FILENO, input_modes_off);
        endwin();
        state->close_screen();
        return fail(std::move(error));
    };

    // Raw mode: no line buffering, no echo, Ctrl+C and Ctrl+Z arrive as keys.
    if (raw() == ERR || noecho() == ERR) return undo(make_error("cannot switch the terminal to raw mode"));
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);  // all eight bits of every byte
    set_escdelay(escape_delay_ms);

    // The alternate screen is entered by ncurses itself; this flushes it.
    if (refresh() == ERR) return undo(make_error("cannot enter the alternate screen"));

    mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
    mouseinterval(0);  // presses and releases, never synthesised clicks
    refresh();         // ncurses' own mouse sequence goes out before ours
    if (!write_all(STDOUT_FILENO, input_modes_on)) return undo(os_error("cannot enable mouse capture"));
    state->input_modes = true;

    if (!no_color_requested() && has_colors()) {
        start_color();
        use_default_colors();
        state->colour = true;
        init_colour_pairs();
    }
    state->show_cursor = capability("cnorm");
    state->cursor_hidden = curs_set(0) != ERR;
    state->bind_modified_arrows();
    if (modes_known)
        arm_crash_restore(STDOUT_FILENO, before,
                          std::string(input_modes_off) + capability("rmcup") + state->show_cursor);
    return std::unique_ptr<Terminal>(new Terminal(std::move(state)));
}

Terminal::~Terminal() {
    if (!state_->restored) (void)restore();
    if (state_->cursor_hidden) {
        if (!write_all(STDOUT_FILENO, state_->show_cursor))
            std::fprintf(stderr, "Failed to show the cursor: %s\n", std::strerror(errno));
        state_->cursor_hidden = false;
    }
    state_->close_screen();
}

TerminalSize Terminal::size() const {
    // Asked of the terminal itself, so that a resize whose signal was missed
    // is still noticed at the next frame.
    struct winsize ws {};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        if (ws.ws_col != COLS || ws.ws_row != LINES) resizeterm(ws.ws_row, ws.ws_col);
        return {ws.ws_col, ws.ws_row};
    }
    return {clamp16(COLS), clamp16(LINES)};
}

Result<void> Terminal::draw(const ui::Frame& frame) {
    const TerminalSize frame_size{frame.width(), frame.height()};
    if (state_->drawn_size != frame_size) {
        // A new size: the old content is of no use, repaint everything.
        clearok(curscr, TRUE);
        werase(stdscr);
        state_->drawn_size = frame_size;
    }
    paint_frame(frame, state_->colour);
    if (wnoutrefresh(stdscr) == ERR || doupdate() == ERR) return fail("cannot write to the terminal");
    return {};
}

Result<std::optional<Event>> Terminal::poll(std::chrono::milliseconds timeout) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + timeout;
    // Input that polls as readable but never yields a byte: the terminal is gone.
    int readable_but_empty = 0;
    bool readable = false;
    for (;;) {
        if (pending_signal != 0)
            return fail(fmt::format("interrupted by signal {}", sigabbrev_np(pending_signal)
                                                                     ? sigabbrev_np(pending_signal)
                                                                     : "?"));
        // Whatever ncurses has buffered comes first. Once the descriptor is
        // readable, wait a little for the rest of a character or key that
        // arrived split, rather than losing its first bytes.
        Event event;
        switch (state_->read_one(event, readable ? split_input_wait_ms : 0)) {
            case State::Got::Event: return std::optional<Event>(std::move(event));
            case State::Got::Consumed: readable_but_empty = 0; readable = false; continue;
            case State::Got::Nothing: break;
        }
        // Bytes ncurses took without making a key of them leave a read empty
        // too; only an input that stays readable with nothing waiting is closed.
        int waiting = 0;
        const bool bytes_waiting = ::ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting > 0;
        if (readable && !bytes_waiting && ++readable_but_empty > 20) return fail("the terminal's input was closed");
        readable = false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
        if (left.count() <= 0) return std::optional<Event>();
        pollfd p{STDIN_FILENO, POLLIN, 0};
        const int r = ::poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0) {
            if (errno == EINTR) continue;  // a resize or a signal, both looked at above
            return fail(os_error("reading the terminal"));
        }
        if (r == 0) return std::optional<Event>();
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return fail("the terminal was closed");
        readable = true;
    }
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
    mousemask(0, nullptr);
    if (endwin() == ERR) note(os_error("cannot leave the alternate screen"));
    if (s.cursor_hidden) {
        if (write_all(STDOUT_FILENO, s.show_cursor)) s.cursor_hidden = false;
        else note(os_error("cannot show the cursor"));
    }
    if (first) return fail(std::move(*first));
    return {};
}

}  // namespace orvello
