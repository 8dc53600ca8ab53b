#include "app/decode.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        {"a\xc3", U"a", true},                 // the rest comes in a later read
        {"\x80\xbfok", U"ok", false},          // stray continuation bytes
        {"\xc3x", U"x", false},                // an unfinished character cut by ASCII
        {"\xed\xa0\x80z", U"z", false},        // a surrogate is no character
        {"\xc0\xafz", U"z", false},            // nor an overlong form
        {"\xe2\x82\xc3\xa4", U"ä", false},     // a new lead byte restarts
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
        {"<0;0;5M", B::None, std::nullopt, B::None},                             // columns count from 1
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

}  // namespace
}  // namespace orvello
