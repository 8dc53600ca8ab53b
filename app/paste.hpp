#pragma once
// What a paste puts into the search line: the first line of the pasted text
// that holds more than white space, trimmed, without control characters, cut
// to a query's length. Fed one character at a time, so a paste of any size
// costs no more memory than the line it keeps.

#include <cstddef>
#include <string>

namespace orvello {

// The most characters a paste puts into the search line.
inline constexpr std::size_t paste_limit = 200;

class PasteLine {
public:
    void push(char32_t c);
    // The line, trimmed; empty when the paste held no text. Starts over.
    std::string take();

private:
    std::string line_;
    std::size_t chars_ = 0;
    std::size_t trimmed_size_ = 0;  // `line_` without its trailing white space
    bool complete_ = false;         // the first line with text has ended
};

// The whole of `text` through a PasteLine.
std::string paste_line(std::string_view text);

}  // namespace orvello
