// The cell frame's edges: rectangles at the end of the coordinate space, and
// text clipped to a rectangle that the frame may not fully hold.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/draw.hpp"
#include "ui/frame.hpp"

namespace orvello::ui {
namespace {

TEST(Rect, EdgesSaturateAtTheEndOfTheCoordinateSpace) {
    struct Case {
        Rect rect;
        std::uint16_t right, bottom;
        bool empty;
    };
    // In the third case 65530 + 10 is 65540, which would wrap to 4 in 16 bits; the edge has to
    // stop at 65535 instead. The fourth has its right edge equal to its x and still counts as not
    // empty, so emptiness follows the width and height, not the edges. In the last, one zero side
    // is enough to make it empty.
    const Case cases[] = {
        {{0, 0, 0, 0}, 0, 0, true},
        {{3, 4, 5, 6}, 8, 10, false},
        {{65530, 65530, 10, 10}, 65535, 65535, false},
        {{65535, 65535, 65535, 65535}, 65535, 65535, false},
        {{65535, 0, 0, 1}, 65535, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height);
        EXPECT_EQ(c.rect.right(), c.right);
        EXPECT_EQ(c.rect.bottom(), c.bottom);
        EXPECT_EQ(c.rect.empty(), c.empty);
    }
}

TEST(Rect, ContainsInnerAndIntersectAtTheEdges) {
    // The right and bottom edges are exclusive and stop at 65535, so this covers 65530 to 65534 on
    // both axes.
    const Rect edge{65530, 65530, 10, 10};
    EXPECT_TRUE(edge.contains(65530, 65530));
    EXPECT_TRUE(edge.contains(65534, 65534));
    EXPECT_FALSE(edge.contains(65529, 65530));
    EXPECT_FALSE(Rect{}.contains(0, 0));

    // The inner rectangle loses one cell on each side, so a width of 2 leaves no columns, while 3
    // by 4 leaves 1 by 2 at (1, 1).
    EXPECT_TRUE((Rect{0, 0, 1, 1}.inner().empty()));
    EXPECT_TRUE((Rect{0, 0, 2, 5}.inner().empty()));
    EXPECT_EQ((Rect{0, 0, 3, 4}.inner()), (Rect{1, 1, 1, 2}));

    EXPECT_EQ((Rect{0, 0, 10, 10}.intersect(Rect{5, 5, 10, 10})), (Rect{5, 5, 5, 5}));
    // These two only touch: the first ends with column 3 and the second begins at column 4.
    EXPECT_TRUE((Rect{0, 0, 4, 4}.intersect(Rect{4, 0, 4, 4}).empty()));
    EXPECT_TRUE((Rect{0, 0, 4, 4}.intersect(Rect{10, 10, 4, 4}).empty()));
    // The width comes out as 65535 - 65530 = 5, not the 10 the rectangle was given.
    EXPECT_EQ(edge.intersect(Rect{0, 0, 65535, 65535}), (Rect{65530, 65530, 5, 5}));
}

// Gives one byte per cell, whatever the character, so that a position in the string is a column of
// the frame.
std::string row_text(const Frame& frame, std::uint16_t row) {
    std::string text;
    for (std::uint16_t c = 0; c < frame.width(); ++c) {
        const char32_t ch = frame.at(c, row).ch;
        if (ch < 0x80)
            text += static_cast<char>(ch);
        else
            text += '*';  // a drawn non-ASCII character
    }
    return text;
}

TEST(DrawText, ClipsToTheRectangleAndCountsEveryColumn) {
    struct Case {
        const char* what;
        Rect clip;
        std::uint32_t column;
        std::uint16_t row;
        std::string_view text;
        std::string row1;  // the frame's middle row afterwards
        // The column after the text as if nothing had been clipped: the start column plus the
        // number of characters.
        std::uint32_t next;
    };
    // In "cut at both sides" the clip spans columns 2 to 5, so of the text begun at column 0 only
    // "cdef" is drawn, yet the result is 8. In "clip larger than the frame" columns 8 and 9 take
    // "ab", the rest falls past the frame's width of 10, and the result is 8 + 4 = 12.
    const Case cases[] = {
        {"inside", {0, 0, 10, 3}, 1, 1, "talo", " talo     ", 5},
        {"cut at both sides", {2, 0, 4, 3}, 0, 1, "abcdefgh", "  cdef    ", 8},
        {"begins past the clip", {0, 0, 3, 3}, 5, 1, "abc", "          ", 8},
        {"begins before the clip", {4, 0, 6, 3}, 0, 1, "abcdef", "    ef    ", 6},
        {"row outside the clip", {0, 0, 10, 1}, 0, 1, "abc", "          ", 3},
        {"clip larger than the frame", {0, 0, 500, 500}, 8, 1, "abcd", "        ab", 12},
        {"clip at the coordinate edge", {65530, 0, 10, 3}, 0, 1, "abc", "          ", 3},
        {"letters of several bytes", {0, 0, 10, 3}, 0, 1, "äöå", "***       ", 3},
        {"several bytes cut at the edge", {1, 0, 2, 3}, 0, 1, "aäöb", " **       ", 4},
        {"empty text", {0, 0, 10, 3}, 4, 1, "", "          ", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new frame for each case, so nothing drawn by an earlier one can show; the rows above
        // and below must stay blank too.
        Frame frame(10, 3);
        EXPECT_EQ(draw_text(frame, c.clip, c.column, c.row, c.text, Style{}), c.next);
        EXPECT_EQ(row_text(frame, 1), c.row1);
        EXPECT_EQ(row_text(frame, 0), "          ");
        EXPECT_EQ(row_text(frame, 2), "          ");
    }
}

TEST(DrawText, FramesOfNoCellsTakeNothing) {
    Frame empty;
    EXPECT_EQ(draw_text(empty, Rect{0, 0, 10, 10}, 0, 0, "abc", Style{}), 3u);
    Frame frame(3, 1);
    frame.set(3, 0, U'x', Style{});  // outside: ignored
    frame.set(0, 1, U'x', Style{});
    EXPECT_EQ(row_text(frame, 0), "   ");
}

TEST(FittedText, CutsWithAnEllipsisOnlyWhenTooLong) {
    struct Case {
        std::string_view text;
        std::size_t width;
        std::string want;
    };
    // Widths count characters, not bytes, and the ellipsis takes one of them: "talossa" in 4 keeps
    // three letters. A width of 1 leaves room for the ellipsis alone, and 0 for nothing.
    const Case cases[] = {
        {"talo", 4, "talo"}, {"talo", 10, "talo"}, {"talossa", 4, "tal…"}, {"talossa", 1, "…"},
        {"talossa", 0, ""},  {"", 0, ""},          {"äänellä", 3, "ää…"},
    };
    for (const Case& c : cases) EXPECT_EQ(fitted_text(c.text, c.width), c.want) << c.text << " in " << c.width;
}

}  // namespace
}  // namespace orvello::ui
