/*
 * Checks the text format_report makes of an error and its causes, with the chains built from the
 * inside out by wrapping make_error in with_context.
 */
#include <gtest/gtest.h>

#include "format/report.hpp"

namespace orvello {
namespace {

TEST(FormatReport, Shapes) {
    struct Case {
        const char* name;
        Error error;
        std::string report;
    };
    // A single cause stands without a number, while several are numbered from 0, outermost first.
    // Further lines of a cause are indented to its text, seven columns when numbered, and a blank
    // line gets the indent too.
    const Case cases[] = {
        {"no cause", make_error("invalid fst: FST error"), "orvello: invalid fst: FST error\n"},
        {"one cause", with_context("parsing glosses.bin header", make_error("bad magic")),
         "orvello: parsing glosses.bin header\n\nCaused by:\n    bad magic\n"},
        {"several causes", with_context("a", with_context("b", with_context("c", make_error("d")))),
         "orvello: a\n\nCaused by:\n    0: b\n    1: c\n    2: d\n"},
        {"multi-line single cause", with_context("top", make_error("first\nsecond\n\nfourth")),
         "orvello: top\n\nCaused by:\n    first\n    second\n    \n    fourth\n"},
        {"multi-line numbered cause", with_context("top", with_context("one\ntwo", make_error("three"))),
         "orvello: top\n\nCaused by:\n    0: one\n       two\n    1: three\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_report(c.error), c.report) << c.name;
}

TEST(FormatReport, NumbersStayRightAlignedPastNine) {
    // Building starts at the innermost cause, so that cause i ends up with number i. Numbers are
    // padded to five columns, which keeps the colons in line from 9 to 10.
    Error e = make_error("cause 10");
    for (int i = 9; i >= 0; --i) e = with_context("cause " + std::to_string(i), e);
    e = with_context("top", e);
    const std::string report = format_report(e);
    EXPECT_NE(report.find("\n    9: cause 9\n   10: cause 10\n"), std::string::npos) << report;
    EXPECT_TRUE(report.ends_with("   10: cause 10\n")) << report;
}

}  // namespace
}  // namespace orvello
