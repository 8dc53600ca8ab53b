#include "app/decode.hpp"

#include <algorithm>

#include "format/utf8.hpp"

namespace orvello {

namespace {

std::uint16_t cell(unsigned one_based) { return static_cast<std::uint16_t>(std::min(one_based - 1, 65535u)); }

KeyEvent key(KeyCode code, Modifiers modifiers = {}) { return KeyEvent{code, 0, modifiers, KeyKind::Press}; }
KeyEvent character(char32_t c, Modifiers modifiers = {}) {
    return KeyEvent{KeyCode::Char, c, modifiers, KeyKind::Press};
}

Modifiers with_alt(Modifiers m) {
    m.alt = true;
    return m;
}

// A control byte as the key that sends it.
KeyEvent control_key(std::uint8_t c, Modifiers modifiers = {}) {
    switch (c) {
        case 127:
        case 8: return key(KeyCode::Backspace, modifiers);
        case 13:
        case 10: return key(KeyCode::Enter, modifiers);
        case 9: return key(KeyCode::Tab, modifiers);
        case 27: return key(KeyCode::Esc, modifiers);
        case 0: modifiers.ctrl = true; return character(U' ', modifiers);
        default: break;
    }
    modifiers.ctrl = true;
    if (c <= 26) return character(U'a' + (c - 1), modifiers);
    return character(U"\\]^_"[c - 28], modifiers);
}

// A character typed as it is, or Other for the C1 controls, which no key types.
KeyEvent typed(char32_t c, Modifiers modifiers = {}) {
    if (c >= 0x80 && c <= 0x9f) return key(KeyCode::Other, modifiers);
    return character(c, modifiers);
}

// xterm's modifier parameter: 1 plus the bits of Shift (1), Alt (2), Ctrl (4) and Meta (8).
Modifiers modifiers_of(unsigned parameter) {
    if (parameter < 2) return {};
    const unsigned bits = parameter - 1;
    return Modifiers{.ctrl = (bits & 4) != 0, .shift = (bits & 1) != 0, .alt = (bits & 10) != 0};
}

// The numbers of a sequence's parameters, "" giving none; nothing when the
// parameters are not plain numbers (a private marker, say).
std::optional<std::vector<unsigned>> numbers(std::string_view body) {
    std::vector<unsigned> out;
    if (body.empty()) return out;
    out.push_back(0);
    for (char ch : body) {
        if (ch == ';') {
            out.push_back(0);
        } else if (ch >= '0' && ch <= '9') {
            out.back() = std::min(out.back() * 10 + static_cast<unsigned>(ch - '0'), 1'000'000u);
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// The key of a final byte shared by CSI and SS3 sequences (cursor keys,
// Home and End, F1 to F4).
std::optional<KeyCode> cursor_key(char final) {
    switch (final) {
        case 'A': return KeyCode::Up;
        case 'B': return KeyCode::Down;
        case 'C': return KeyCode::Right;
        case 'D': return KeyCode::Left;
        case 'H': return KeyCode::Home;
        case 'F': return KeyCode::End;
        case 'P':
        case 'Q':
        case 'R':
        case 'S': return KeyCode::Function;
        default: return std::nullopt;
    }
}

// A function key with its number, 1 for F1.
KeyEvent function_key(unsigned number, Modifiers modifiers = {}) {
    return KeyEvent{KeyCode::Function, static_cast<char32_t>(number), modifiers, KeyKind::Press};
}

// The function key of "ESC [ n ~", or 0: F1 to F12 with the gaps of the VT220's numbering.
unsigned tilde_function(unsigned n) {
    constexpr unsigned numbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
    for (unsigned i = 0; i < std::size(numbers); ++i)
        if (numbers[i] == n) return i + 1;
    return 0;
}

// rxvt's modified cursor keys: "ESC O a" to "ESC O d" with Ctrl, "ESC [ a"
// to "ESC [ d" with Shift.
std::optional<KeyCode> rxvt_arrow(char final) {
    if (final < 'a' || final > 'd') return std::nullopt;
    return cursor_key(static_cast<char>(final - 'a' + 'A'));
}

// A final byte's key, with the number of F1 to F4 (P to S).
KeyEvent final_key(KeyCode code, char final, Modifiers modifiers) {
    if (code == KeyCode::Function) return function_key(static_cast<unsigned>(final - 'P') + 1, modifiers);
    return key(code, modifiers);
}

// "ESC [ n ~" keys by n.
KeyCode tilde_key(unsigned n) {
    switch (n) {
        case 1:
        case 7: return KeyCode::Home;
        case 2: return KeyCode::Insert;
        case 3: return KeyCode::Delete;
        case 4:
        case 8: return KeyCode::End;
        case 5: return KeyCode::PageUp;
        case 6: return KeyCode::PageDown;
        default: break;
    }
    return KeyCode::Other;
}

// A key sent as its character code (xterm's modifyOtherKeys "27;m;c~" and
// the "c;mu" form): control characters as the keys they name.
KeyEvent coded_key(unsigned code, Modifiers modifiers) {
    if (code < 0x20 || code == 0x7f) return control_key(static_cast<std::uint8_t>(code), modifiers);
    // Keys without a character (the keypad's, media keys) come as codes of
    // the private use area.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || (code >= 0xE000 && code <= 0xF8FF))
        return key(KeyCode::Other, modifiers);
    return typed(static_cast<char32_t>(code), modifiers);
}

constexpr std::string_view paste_end_marker = "\x1b[201~";
constexpr std::size_t body_limit = 64;

}  // namespace

std::optional<char32_t> Utf8Assembler::push(std::uint8_t byte) {
    if (byte < 0x80) {
        bytes_.clear();
        return byte;
    }
    if ((byte & 0xC0) != 0x80) {
        bytes_.assign(1, static_cast<char>(byte));
    } else if (!bytes_.empty()) {
        bytes_.push_back(static_cast<char>(byte));
    } else {
        return std::nullopt;  // a stray continuation byte
    }
    const auto lead = static_cast<unsigned char>(bytes_[0]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (bytes_.size() < length) return std::nullopt;
    const std::optional<Utf8Char> ch = is_valid_utf8(bytes_) ? decode_at(bytes_, 0) : std::nullopt;
    bytes_.clear();
    if (!ch) return std::nullopt;
    return ch->value;
}

std::optional<MouseEvent> decode_sgr_mouse(std::string_view body, MouseButton& held) {
    if (body.size() < 2 || body.front() != '<' || (body.back() != 'M' && body.back() != 'm')) return std::nullopt;
    unsigned values[3] = {0, 0, 0};
    std::size_t field = 0;
    for (char ch : body.substr(1, body.size() - 2)) {
        if (ch == ';') {
            if (++field == 3) return std::nullopt;
        } else if (ch >= '0' && ch <= '9') {
            values[field] = std::min(values[field] * 10 + static_cast<unsigned>(ch - '0'), 1'000'000u);
        } else {
            return std::nullopt;
        }
    }
    if (field != 2 || values[1] == 0 || values[2] == 0) return std::nullopt;
    const unsigned b = values[0];
    MouseEvent ev;
    ev.column = cell(values[1]);
    ev.row = cell(values[2]);
    ev.modifiers = Modifiers{.ctrl = (b & 16) != 0, .shift = (b & 4) != 0, .alt = (b & 8) != 0};
    if (b & 64) {
        constexpr MouseKind wheels[] = {MouseKind::WheelUp, MouseKind::WheelDown, MouseKind::WheelLeft,
                                        MouseKind::WheelRight};
        ev.kind = wheels[b & 3];
        return ev;
    }
    constexpr MouseButton buttons_by_code[] = {MouseButton::Left, MouseButton::Middle, MouseButton::Right,
                                               MouseButton::None};
    const MouseButton button = buttons_by_code[b & 3];
    if (b & 32) {
        ev.button = button != MouseButton::None ? button : held;
        ev.kind = ev.button == MouseButton::None ? MouseKind::Move : MouseKind::Drag;
    } else if (body.back() == 'm') {
        ev.kind = MouseKind::Release;
        ev.button = button;
        if (held == button) held = MouseButton::None;
    } else {
        ev.kind = MouseKind::Press;
        ev.button = held = button;
    }
    return ev;
}

std::optional<MouseEvent> decode_x10_mouse(std::uint8_t b, std::uint8_t x, std::uint8_t y, MouseButton& held) {
    if (b < 32 || x < 33 || y < 33) return std::nullopt;
    const unsigned code = b - 32u;
    MouseEvent ev;
    ev.column = static_cast<std::uint16_t>(x - 33);
    ev.row = static_cast<std::uint16_t>(y - 33);
    ev.modifiers = Modifiers{.ctrl = (code & 16) != 0, .shift = (code & 4) != 0, .alt = (code & 8) != 0};
    if (code & 64) {
        constexpr MouseKind wheels[] = {MouseKind::WheelUp, MouseKind::WheelDown, MouseKind::WheelLeft,
                                        MouseKind::WheelRight};
        ev.kind = wheels[code & 3];
        return ev;
    }
    constexpr MouseButton buttons_by_code[] = {MouseButton::Left, MouseButton::Middle, MouseButton::Right,
                                               MouseButton::None};
    const MouseButton button = buttons_by_code[code & 3];
    if (code & 32) {
        ev.button = button != MouseButton::None ? button : held;
        ev.kind = ev.button == MouseButton::None ? MouseKind::Move : MouseKind::Drag;
    } else if (button == MouseButton::None) {
        // The legacy release names no button: the held one is let go.
        ev.kind = MouseKind::Release;
        ev.button = held;
        held = MouseButton::None;
    } else {
        ev.kind = MouseKind::Press;
        ev.button = held = button;
    }
    return ev;
}

// ---------------------------------------------------------------- decoder

void InputDecoder::push(std::uint8_t byte, std::vector<Event>& out) {
    switch (mode_) {
        case Mode::Ground: return ground(byte, out);
        case Mode::Escape: return escape(byte, out);
        case Mode::EscapeChar:
            if (byte >= 0x80) {
                if (const std::optional<char32_t> c = utf8_.push(byte)) {
                    out.push_back(typed(*c, Modifiers{.alt = true}));
                    mode_ = Mode::Ground;
                } else if (!utf8_.pending()) {
                    mode_ = Mode::Ground;
                }
                return;
            }
            mode_ = Mode::Ground;
            return ground(byte, out);
        case Mode::Csi: return csi(byte, out);
        case Mode::Ss3: return ss3(byte, out);
        case Mode::X10Mouse:
            extra_.push_back(static_cast<char>(byte));
            if (extra_.size() == 3) {
                const auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(extra_[i]); };
                if (auto ev = decode_x10_mouse(b(0), b(1), b(2), held_)) out.push_back(*ev);
                mode_ = Mode::Ground;
            }
            return;
        case Mode::LinuxFunction:
            // The Linux console's F1 to F5: "ESC [ [" and A to E.
            out.push_back(byte >= 'A' && byte <= 'E' ? function_key(byte - 'A' + 1u) : key(KeyCode::Other));
            mode_ = Mode::Ground;
            return;
        case Mode::Paste: return paste(byte, out);
    }
}

void InputDecoder::ground(std::uint8_t byte, std::vector<Event>& out) {
    if (byte >= 0x80) {
        if (const std::optional<char32_t> c = utf8_.push(byte)) out.push_back(typed(*c));
        return;
    }
    utf8_.reset();  // an unfinished character cut short by this byte
    if (byte == 0x1b) {
        mode_ = Mode::Escape;
        alt_ = false;
        return;
    }
    if (byte < 0x20 || byte == 0x7f) {
        out.push_back(control_key(byte));
        return;
    }
    out.push_back(character(byte));
}

void InputDecoder::escape(std::uint8_t byte, std::vector<Event>& out) {
    const Modifiers modifiers{.alt = alt_};
    if (byte == '[' || byte == 'O') {
        mode_ = byte == '[' ? Mode::Csi : Mode::Ss3;
        body_.clear();
        return;
    }
    if (byte == 0x1b) {
        // Esc Esc: Alt with the key whose sequence may follow; a third is an Esc of its own.
        if (!alt_) {
            alt_ = true;
            return;
        }
        out.push_back(key(KeyCode::Esc, modifiers));
        alt_ = false;
        return;
    }
    mode_ = Mode::Ground;
    if (byte >= 0x80) {
        utf8_.reset();
        if (!utf8_.push(byte) && utf8_.pending()) mode_ = Mode::EscapeChar;
        return;
    }
    if (byte < 0x20 || byte == 0x7f) {
        out.push_back(control_key(byte, with_alt(modifiers)));
        return;
    }
    out.push_back(character(byte, with_alt(modifiers)));
}

void InputDecoder::csi(std::uint8_t byte, std::vector<Event>& out) {
    if (byte >= 0x20 && byte <= 0x3f) {
        // Parameter and intermediate bytes continue a sequence however long
        // it is: cutting it short would type its tail.
        if (body_.size() < body_limit) body_.push_back(static_cast<char>(byte));
        return;
    }
    if (byte >= 0x40 && byte <= 0x7e) {
        mode_ = Mode::Ground;
        if (body_.empty() && byte == 'M') {
            mode_ = Mode::X10Mouse;
            extra_.clear();
            return;
        }
        if (body_.empty() && byte == '[') {
            mode_ = Mode::LinuxFunction;
            return;
        }
        finish_csi(static_cast<char>(byte), out);
        return;
    }
    // Any other byte ends a malformed sequence, which is dropped; the byte
    // itself (an Esc starting the next sequence, say) counts.
    mode_ = Mode::Ground;
    ground(byte, out);
}

void InputDecoder::finish_csi(char final, std::vector<Event>& out) {
    const Modifiers alt{.alt = alt_};
    if (!body_.empty() && body_.front() == '<' && (final == 'M' || final == 'm')) {
        if (auto ev = decode_sgr_mouse(body_ + final, held_)) out.push_back(*ev);
        return;
    }
    if (body_.empty() && (final == 'I' || final == 'O')) {
        out.emplace_back(std::in_place_type<FocusEvent>, final == 'I');
        return;
    }
    const std::optional<std::vector<unsigned>> n = numbers(body_);
    if (!n) {
        out.push_back(key(KeyCode::Other));
        return;
    }
    const auto at = [&](std::size_t i) { return i < n->size() ? (*n)[i] : 0u; };
    Modifiers modifiers = modifiers_of(at(1));
    modifiers.alt = modifiers.alt || alt_;
    if (const std::optional<KeyCode> code = cursor_key(final)) {
        out.push_back(final_key(*code, final, modifiers));
        return;
    }
    if (const std::optional<KeyCode> code = rxvt_arrow(final); code && body_.empty()) {
        out.push_back(key(*code, Modifiers{.shift = true, .alt = alt_}));
        return;
    }
    switch (final) {
        case 'Z': out.push_back(key(KeyCode::BackTab, Modifiers{.shift = true, .alt = alt_})); return;
        // rxvt's "ESC [ n ^" and "ESC [ n @": the "n ~" key with Ctrl, with Ctrl and Shift.
        case '^':
        case '@':
            if (const KeyCode code = tilde_key(at(0)); code != KeyCode::Other && n->size() == 1)
                out.push_back(key(code, Modifiers{.ctrl = true, .shift = final == '@', .alt = alt_}));
            else
                out.push_back(key(KeyCode::Other, alt));
            return;
        case '~':
            if (body_ == "200") {
                mode_ = Mode::Paste;
                paste_end_matched_ = 0;
                paste_utf8_.reset();
                return;
            }
            if (body_ == "201") return;  // the end of a paste that was not open
            if (at(0) == 27) {
                Modifiers m = modifiers_of(at(1));
                m.alt = m.alt || alt_;
                out.push_back(coded_key(at(2), m));
                return;
            }
            if (const unsigned f = tilde_function(at(0)); f != 0)
                out.push_back(function_key(f, modifiers));
            else if (const KeyCode code = tilde_key(at(0)); code != KeyCode::Other)
                out.push_back(key(code, modifiers));
            else
                out.push_back(key(KeyCode::Other));
            return;
        case 'u': out.push_back(coded_key(at(0), modifiers)); return;
        default: out.push_back(key(KeyCode::Other, alt)); return;
    }
}

void InputDecoder::ss3(std::uint8_t byte, std::vector<Event>& out) {
    if (byte >= '0' && byte <= '9') {
        if (body_.size() < body_limit) body_.push_back(static_cast<char>(byte));
        return;
    }
    mode_ = Mode::Ground;
    if (byte < 0x40 || byte > 0x7e) {
        ground(byte, out);
        return;
    }
    const std::optional<std::vector<unsigned>> n = numbers(body_);
    Modifiers modifiers = modifiers_of(n && !n->empty() ? n->front() : 0);
    modifiers.alt = modifiers.alt || alt_;
    if (const std::optional<KeyCode> code = cursor_key(static_cast<char>(byte))) {
        out.push_back(final_key(*code, static_cast<char>(byte), modifiers));
    } else if (const std::optional<KeyCode> arrow = rxvt_arrow(static_cast<char>(byte))) {
        out.push_back(key(*arrow, Modifiers{.ctrl = true, .alt = modifiers.alt}));
    } else {
        out.push_back(key(byte == 'M' ? KeyCode::Enter : KeyCode::Other, modifiers));  // M: the keypad's Enter
    }
}

void InputDecoder::paste(std::uint8_t byte, std::vector<Event>& out) {
    if (byte == static_cast<std::uint8_t>(paste_end_marker[paste_end_matched_])) {
        if (++paste_end_matched_ < paste_end_marker.size()) return;
        out.push_back(PasteEvent{paste_line_.take()});
        mode_ = Mode::Ground;
        return;
    }
    // What looked like the end marker was text; the marker's first byte
    // appears nowhere else in it, so a new match can only start at an Esc.
    for (std::size_t i = 0; i < paste_end_matched_; ++i) paste_byte(static_cast<std::uint8_t>(paste_end_marker[i]));
    paste_end_matched_ = byte == 0x1b ? 1 : 0;
    if (paste_end_matched_ == 0) paste_byte(byte);
}

void InputDecoder::paste_byte(std::uint8_t byte) {
    if (const std::optional<char32_t> c = paste_utf8_.push(byte)) paste_line_.push(*c);
}

InputDecoder::Open InputDecoder::open() const {
    switch (mode_) {
        // An unfinished character needs no time limit: whatever byte comes
        // next either completes it or cuts it off, and counts itself.
        case Mode::Ground: return Open::Nothing;
        case Mode::Escape: return Open::Escape;
        case Mode::Paste: return Open::Paste;
        default: return Open::Sequence;
    }
}

void InputDecoder::expire(std::vector<Event>& out) {
    switch (mode_) {
        case Mode::Escape: out.push_back(key(KeyCode::Esc, Modifiers{.alt = alt_})); break;
        case Mode::Csi:
        case Mode::Ss3:
            // Alt+[ and Alt+O send what starts a sequence; nothing followed.
            if (body_.empty()) out.push_back(character(mode_ == Mode::Csi ? U'[' : U'O', Modifiers{.alt = true}));
            break;
        case Mode::Paste: out.push_back(PasteEvent{paste_line_.take()}); break;
        default: break;
    }
    mode_ = Mode::Ground;
    alt_ = false;
    utf8_.reset();
}

}  // namespace orvello
