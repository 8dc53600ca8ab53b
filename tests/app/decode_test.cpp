#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/decode.hpp"

namespace orvello {
namespace {

std::u32string assemble(const std::string& bytes, bool* pending = nullptr) {
    Utf8Assembler a;
    std::u32string out;
    for (char b : bytes)
        if (auto c = a.push(static_cast<std::uint8_t>(b))) out.push_back(*c);
    if (pending) *pending = a.pending();
    return out;
}

TEST(Utf8Assembler, CharactersFromBytesWhateverTheReads) {
    struct Case {
        std::string bytes;
        std::u32string chars;
        bool pending;
    };
    const Case cases[] = {
        {"talo", U"talo", false},
        {"p\xc3\xa4iv\xc3\xa4", U"päivä", false},
        {"\xf0\x9f\x98\x80x", U"😀x", false},
        {"a\xc3", U"a", true},              // the rest comes in a later read
        {"\x80\xbfok", U"ok", false},       // stray continuation bytes
        {"\xc3x", U"x", false},             // an unfinished character cut by ASCII
        {"\xed\xa0\x80z", U"z", false},     // a surrogate is no character
        {"\xc0\xafz", U"z", false},         // nor an overlong form
        {"\xe2\x82\xc3\xa4", U"ä", false},  // a new lead byte restarts
    };
    for (const Case& c : cases) {
        bool pending = false;
        EXPECT_EQ(assemble(c.bytes, &pending), c.chars) << c.bytes;
        EXPECT_EQ(pending, c.pending) << c.bytes;
    }
}

TEST(SgrMouse, ReportsBecomeEvents) {
    struct Case {
        std::string body;
        MouseButton held_before;
        std::optional<MouseEvent> event;
        MouseButton held_after;
    };
    const auto ev = [](MouseKind k, MouseButton b, std::uint16_t c, std::uint16_t r, Modifiers m = {}) {
        return MouseEvent{k, b, c, r, m};
    };
    using B = MouseButton;
    using K = MouseKind;
    const Case cases[] = {
        {"<0;10;5M", B::None, ev(K::Press, B::Left, 9, 4), B::Left},
        {"<0;10;5m", B::Left, ev(K::Release, B::Left, 9, 4), B::None},
        {"<2;1;1M", B::None, ev(K::Press, B::Right, 0, 0), B::Right},
        {"<32;300;2M", B::Left, ev(K::Drag, B::Left, 299, 1), B::Left},
        {"<35;7;7M", B::Left, ev(K::Drag, B::Left, 6, 6), B::Left},  // motion naming no button: the held one
        {"<35;7;7M", B::None, ev(K::Move, B::None, 6, 6), B::None},
        {"<64;3;4M", B::None, ev(K::WheelUp, B::None, 2, 3), B::None},
        {"<65;3;4M", B::None, ev(K::WheelDown, B::None, 2, 3), B::None},
        {"<16;2;2M", B::None, ev(K::Press, B::Left, 1, 1, Modifiers{.ctrl = true}), B::Left},
        {"<0;99999999;5M", B::None, ev(K::Press, B::Left, 65535, 4), B::Left},  // far outside: clamped
        {"<0;0;5M", B::None, std::nullopt, B::None},                            // columns count from 1
        {"<0;5;0M", B::None, std::nullopt, B::None},                            // and rows
        {"<0;1M", B::None, std::nullopt, B::None},
        {"<0;1;2;3M", B::None, std::nullopt, B::None},
        {"<0;a;2M", B::None, std::nullopt, B::None},
        {"0;1;2M", B::None, std::nullopt, B::None},
        {"<", B::None, std::nullopt, B::None},
    };
    for (const Case& c : cases) {
        MouseButton held = c.held_before;
        EXPECT_EQ(decode_sgr_mouse(c.body, held), c.event) << c.body;
        EXPECT_EQ(held, c.held_after) << c.body;
    }
}

// ---------------------------------------------------------------- the decoder

KeyEvent key(KeyCode code, Modifiers m = {}) { return KeyEvent{code, 0, m, KeyKind::Press}; }
KeyEvent chr(char32_t c, Modifiers m = {}) { return KeyEvent{KeyCode::Char, c, m, KeyKind::Press}; }
KeyEvent fkey(char32_t number, Modifiers m = {}) { return KeyEvent{KeyCode::Function, number, m, KeyKind::Press}; }
MouseEvent mouse(MouseKind kind, MouseButton button, std::uint16_t column, std::uint16_t row) {
    return MouseEvent{kind, button, column, row, {}};
}
constexpr Modifiers ctrl{.ctrl = true};
constexpr Modifiers alt{.alt = true};
constexpr Modifiers shift{.shift = true};

std::vector<Event> decode(InputDecoder& d, std::string_view bytes) {
    std::vector<Event> out;
    for (char b : bytes) d.push(static_cast<std::uint8_t>(b), out);
    return out;
}

// Every sequence gives its events once its last byte is in, and nothing
// before: however far apart its bytes arrive, the decoder sees the same.
TEST(InputDecoder, SequencesReadWholeAndNothingBeforeTheirLastByte) {
    using B = MouseButton;
    using K = MouseKind;
    struct Case {
        std::string bytes;
        std::vector<Event> events;
    };
    const Case cases[] = {
        {"ta\xc3\xa4", {chr(U't'), chr(U'a'), chr(U'ä')}},
        {"\x7f\x08\r\n\t",
         {key(KeyCode::Backspace), key(KeyCode::Backspace), key(KeyCode::Enter), key(KeyCode::Enter),
          key(KeyCode::Tab)}},
        {"\x03\x06\x15\x17", {chr(U'c', ctrl), chr(U'f', ctrl), chr(U'u', ctrl), chr(U'w', ctrl)}},
        {"\x1b[A\x1b[B\x1bOA\x1bOB", {key(KeyCode::Up), key(KeyCode::Down), key(KeyCode::Up), key(KeyCode::Down)}},
        {"\x1b[1;5A\x1b[1;5B\x1b[1;2B", {key(KeyCode::Up, ctrl), key(KeyCode::Down, ctrl), key(KeyCode::Down, shift)}},
        {"\x1b[5~\x1b[6~\x1b[H\x1b[F\x1b[1~\x1b[4~\x1bOH\x1bOF",
         {key(KeyCode::PageUp), key(KeyCode::PageDown), key(KeyCode::Home), key(KeyCode::End), key(KeyCode::Home),
          key(KeyCode::End), key(KeyCode::Home), key(KeyCode::End)}},
        {"\x1bOP\x1b[1;2P\x1b[15~\x1b[24~\x1b[[A\x1b[Z\x1b[3~\x1b[34~",
         {fkey(1), fkey(1, shift), fkey(5), fkey(12), fkey(1), key(KeyCode::BackTab, shift), key(KeyCode::Delete),
          fkey(20)}},
        {"\x1bx\x1b\xc3\xa4\x1b\x1b[A", {chr(U'x', alt), chr(U'ä', alt), key(KeyCode::Up, alt)}},
        {"\x1b[27;5;99~\x1b[99;5u", {chr(U'c', ctrl), chr(U'c', ctrl)}},
        {"\x1b[57399u\x1b[999z\x1b[?1;2c", {key(KeyCode::Other), key(KeyCode::Other), key(KeyCode::Other)}},
        {"\x1b[I\x1b[O", {FocusEvent{true}, FocusEvent{false}}},
        // Reports that arrive together are each an event.
        {"\x1b[<0;40;11M\x1b[<32;60;11M\x1b[<0;60;11m",
         {mouse(K::Press, B::Left, 39, 10), mouse(K::Drag, B::Left, 59, 10), mouse(K::Release, B::Left, 59, 10)}},
        {"\x1b[<64;5;5M\x1b[<65;5;5M", {mouse(K::WheelUp, B::None, 4, 4), mouse(K::WheelDown, B::None, 4, 4)}},
        {"\x1b[M !!\x1b[M@\x2a!\x1b[M#\x2a!",
         {mouse(K::Press, B::Left, 0, 0), mouse(K::Drag, B::Left, 9, 0), mouse(K::Release, B::Left, 9, 0)}},
        {"\x1b[200~ tal\x1b[2o\x1b[201~", {PasteEvent{"tal[2o"}}},
        {"\x1b[200;201;202~x", {key(KeyCode::Other), chr(U'x')}},  // not a paste
        // An Esc inside a sequence starts the next one; a control byte ends it.
        {"\x1b[1;\x1b[B\x1b[12\x03", {key(KeyCode::Down), chr(U'c', ctrl)}},
        // A paste's end marker begun and broken off, at an Esc, inside the text.
        {"\x1b[200~ab\x1b[20\x1b[201~", {PasteEvent{"ab[20"}}},
        {"\x1b[200~a\x1b\x1b[201~", {PasteEvent{"a"}}},
        {"\x1b[200~a\x1b[201x\x1b[201~b", {PasteEvent{"a[201x"}, chr(U'b')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        InputDecoder whole;
        EXPECT_EQ(decode(whole, c.bytes), c.events);
        EXPECT_EQ(whole.open(), InputDecoder::Open::Nothing);

        // Byte by byte: events appear only as their sequences end.
        InputDecoder apart;
        std::vector<Event> events;
        for (char b : c.bytes) {
            const std::size_t before = events.size();
            apart.push(static_cast<std::uint8_t>(b), events);
            if (events.size() == before && static_cast<unsigned char>(b) < 0x80) {
                EXPECT_NE(apart.open(), InputDecoder::Open::Nothing);  // held, with a time limit
            }
        }
        EXPECT_EQ(events, c.events);
    }
}

// Each key the program binds, as the common terminals send it: xterm in its
// normal and application cursor modes, rxvt (its own Home, End and modifier
// finals), the Linux console, the keypad, and the kitty/modifyOtherKeys codes.
TEST(InputDecoder, EveryBoundKeyAsTheCommonTerminalsSendIt) {
    struct Case {
        const char* terminal;
        std::string bytes;
        Event event;
    };
    const Case cases[] = {
        {"xterm", "\x1b[A", key(KeyCode::Up)},
        {"xterm application", "\x1bOB", key(KeyCode::Down)},
        {"xterm", "\x1b[1;5A", key(KeyCode::Up, ctrl)},
        {"xterm", "\x1b[1;5B", key(KeyCode::Down, ctrl)},
        {"rxvt", "\x1bOa", key(KeyCode::Up, ctrl)},
        {"rxvt", "\x1bOb", key(KeyCode::Down, ctrl)},
        {"rxvt", "\x1b[a", key(KeyCode::Up, shift)},
        {"xterm", "\x1b[H", key(KeyCode::Home)},
        {"xterm application", "\x1bOH", key(KeyCode::Home)},
        {"vt220, linux", "\x1b[1~", key(KeyCode::Home)},
        {"rxvt", "\x1b[7~", key(KeyCode::Home)},
        {"rxvt", "\x1b[7^", key(KeyCode::Home, ctrl)},
        {"xterm", "\x1b[F", key(KeyCode::End)},
        {"xterm application", "\x1bOF", key(KeyCode::End)},
        {"vt220, linux", "\x1b[4~", key(KeyCode::End)},
        {"rxvt", "\x1b[8~", key(KeyCode::End)},
        {"xterm", "\x1b[1;5F", key(KeyCode::End, ctrl)},
        {"all", "\x1b[5~", key(KeyCode::PageUp)},
        {"all", "\x1b[6~", key(KeyCode::PageDown)},
        {"xterm", "\x1b[6;5~", key(KeyCode::PageDown, ctrl)},
        {"rxvt", "\x1b[6^", key(KeyCode::PageDown, ctrl)},
        {"all", "\x1b[2~", key(KeyCode::Insert)},
        {"all", "\x1b[3~", key(KeyCode::Delete)},
        {"xterm, Meta", "\x1b[1;9A", key(KeyCode::Up, alt)},
        {"rxvt", "\x1bOd", key(KeyCode::Left, ctrl)},
        {"xterm", "\x1b[C", key(KeyCode::Right)},
        {"xterm application", "\x1bOD", key(KeyCode::Left)},
        {"xterm", "\x1bOP", fkey(1)},
        {"rxvt, vt220", "\x1b[11~", fkey(1)},
        {"linux", "\x1b[[A", fkey(1)},
        {"xterm", "\x1b[Z", key(KeyCode::BackTab, shift)},
        {"all", "\t", key(KeyCode::Tab)},
        {"all", "\r", key(KeyCode::Enter)},
        {"keypad", "\x1bOM", key(KeyCode::Enter)},
        {"kitty", "\x1b[13u", key(KeyCode::Enter)},
        {"all", "\x7f", key(KeyCode::Backspace)},
        {"some", "\x08", key(KeyCode::Backspace)},
        {"kitty", "\x1b[127u", key(KeyCode::Backspace)},
        {"all", "\x1b", key(KeyCode::Esc)},
        {"kitty", "\x1b[27u", key(KeyCode::Esc)},
        {"all", std::string(1, '\0'), chr(U' ', ctrl)},
        {"all", "\x03", chr(U'c', ctrl)},
        {"all", "\x06", chr(U'f', ctrl)},
        {"all", "\x0c", chr(U'l', ctrl)},
        {"all", "\x14", chr(U't', ctrl)},
        {"kitty", "\x1b[116;5u", chr(U't', ctrl)},
        {"xterm modifyOtherKeys", "\x1b[27;5;116~", chr(U't', ctrl)},
        {"all", "\x15", chr(U'u', ctrl)},
        {"all", "\x17", chr(U'w', ctrl)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.terminal) + " " + c.bytes.substr(1));
        InputDecoder d;
        std::vector<Event> out = decode(d, c.bytes);
        d.expire(out);  // a lone Esc needs the time-out to be the key
        EXPECT_EQ(out, std::vector<Event>{c.event});
    }
    // The end marker of a paste that never began is no key at all.
    InputDecoder d;
    EXPECT_EQ(decode(d, "\x1b[201~x"), std::vector<Event>{chr(U'x')});
}

// When the rest does not come in time: only a lone Esc is a key.
TEST(InputDecoder, WhatATimeOutMakesOfUnfinishedInput) {
    using O = InputDecoder::Open;
    struct Case {
        std::string bytes;
        O open;
        std::vector<Event> expired;
    };
    const Case cases[] = {
        {"\x1b", O::Escape, {key(KeyCode::Esc)}},
        {"\x1b\x1b", O::Escape, {key(KeyCode::Esc, alt)}},
        {"\x1b[", O::Sequence, {chr(U'[', alt)}},
        {"\x1bO", O::Sequence, {chr(U'O', alt)}},
        {"\x1b[<0;40;1", O::Sequence, {}},
        {"\x1b[M!", O::Sequence, {}},
        {"\xc3", O::Nothing, {}},  // waits for its next byte however long it takes
        {"\x1b[200~ talo \n kissa", O::Paste, {PasteEvent{"talo"}}},
        {"\x1b[200~talo\x1b[20", O::Paste, {PasteEvent{"talo"}}},  // a half end marker is no text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        InputDecoder d;
        EXPECT_TRUE(decode(d, c.bytes).empty());
        EXPECT_EQ(d.open(), c.open);
        std::vector<Event> out;
        d.expire(out);
        EXPECT_EQ(out, c.expired);
        EXPECT_EQ(d.open(), O::Nothing);
        EXPECT_EQ(decode(d, "a"), std::vector<Event>{chr(U'a')});  // and the next byte starts afresh
    }
}

}  // namespace
}  // namespace orvello
