#include <gtest/gtest.h>

#include <string>

#include "app/paste.hpp"

namespace orvello {
namespace {

TEST(PasteLine, TheFirstLineWithTextTrimmedAndCleaned) {
    struct Case {
        std::string pasted;
        std::string query;
    };
    const std::string long_word(250, 'a');
    const Case cases[] = {
        {"talo", "talo"},
        {"  talossa.\t ", "talossa."},
        {"\n\r\n \t \n kissa istuu\r\nkoira", "kissa istuu"},
        {"ta\x01l\x7fo\xc2\x85x", "talo"},                 // controls dropped; NEL ends the line
        {"talo\tja\xc2\xa0puutarha", "talo ja puutarha"},  // tabs and no-break spaces as spaces
        {" \t\n\r\n", ""},
        {long_word + "b", std::string(200, 'a')},
        {std::string(199, 'a') + "     b", std::string(199, 'a')},     // no trailing space from the cut
        {"\xc3\xa4" + long_word, "\xc3\xa4" + std::string(199, 'a')},  // characters, not bytes
    };
    for (const Case& c : cases) EXPECT_EQ(paste_line(c.pasted), c.query) << c.pasted;
}

}  // namespace
}  // namespace orvello
