#pragma once
// The terminal's input bytes decoded into events: characters, the keys'
// escape sequences, mouse reports and bracketed pastes. The program reads the
// bytes itself rather than through terminfo, so that a sequence whose bytes
// arrive apart, or several that arrive together, still read as what they are.
// Pure functions of the bytes, so they can be tested and fuzzed without a
// terminal; the terminal layer only says when the time for more bytes ran out.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/event.hpp"
#include "app/paste.hpp"

namespace orvello {

// Turns a byte stream into characters. A character whose bytes arrive in
// separate reads waits here for the rest; malformed bytes are dropped.
class Utf8Assembler {
public:
    // The character completed by `byte`, if any.
    std::optional<char32_t> push(std::uint8_t byte);
    // Whether the bytes of an unfinished character are waiting.
    bool pending() const { return !bytes_.empty(); }
    void reset() { bytes_.clear(); }

private:
    std::string bytes_;
};

// An SGR mouse report's body after "ESC [": "<b;x;yM" (press, motion) or
// "<b;x;ym" (release). `held` is the button held down so far; motion reports
// that name no button take it, and presses and releases update it.
std::optional<MouseEvent> decode_sgr_mouse(std::string_view body, MouseButton& held);

// The legacy mouse report "ESC [ M" b x y, each byte offset by 32.
std::optional<MouseEvent> decode_x10_mouse(std::uint8_t b, std::uint8_t x, std::uint8_t y, MouseButton& held);

class InputDecoder {
public:
    // Takes the next byte; the events it completes go to `out`.
    void push(std::uint8_t byte, std::vector<Event>& out);

    // What the bytes so far leave open, for a limited time. A lone Esc may be
    // the key or the start of a sequence, which only a short wait tells; a
    // started sequence waits for its rest; a paste for its end.
    enum class Open : std::uint8_t { Nothing, Escape, Sequence, Paste };
    Open open() const;

    // No byte came in the time allowed: a lone Esc is the Esc key, an
    // unfinished sequence or character is dropped, a paste ends with what it
    // has so far.
    void expire(std::vector<Event>& out);

private:
    enum class Mode : std::uint8_t { Ground, Escape, EscapeChar, Csi, Ss3, X10Mouse, LinuxFunction, Paste };
    void ground(std::uint8_t byte, std::vector<Event>& out);
    void escape(std::uint8_t byte, std::vector<Event>& out);
    void csi(std::uint8_t byte, std::vector<Event>& out);
    void ss3(std::uint8_t byte, std::vector<Event>& out);
    void paste(std::uint8_t byte, std::vector<Event>& out);
    void paste_byte(std::uint8_t byte);
    void finish_csi(char final, std::vector<Event>& out);

    Mode mode_ = Mode::Ground;
    bool alt_ = false;   // Esc Esc: Alt held with what follows
    std::string body_;   // parameters of the sequence being read (the first 64 bytes)
    std::string extra_;  // the bytes after "ESC [ M" or "ESC [ ["
    Utf8Assembler utf8_;
    Utf8Assembler paste_utf8_;
    PasteLine paste_line_;
    std::size_t paste_end_matched_ = 0;  // bytes of the end marker seen so far
    MouseButton held_ = MouseButton::None;
};

}  // namespace orvello
