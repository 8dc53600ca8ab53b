#include "app/paste.hpp"

#include "format/utf8.hpp"

namespace orvello {

namespace {

bool is_line_break(char32_t c) { return c == U'\n' || c == U'\r' || c == 0x85 || c == 0x2028 || c == 0x2029; }

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

}  // namespace

void PasteLine::push(char32_t c) {
    if (complete_) return;
    if (is_line_break(c)) {
        complete_ = chars_ > 0;
        return;
    }
    // Tabs and the other spaces of copied text (no-break spaces from web
    // pages) count as plain spaces: the search knows no other.
    if (is_white_space(c)) {
        if (chars_ == 0) return;  // leading white space
        c = U' ';
    } else if (is_control(c)) {
        return;
    }
    if (chars_ == paste_limit) return;
    append_utf8(line_, c);
    ++chars_;
    if (c != U' ') trimmed_size_ = line_.size();
}

std::string PasteLine::take() {
    std::string out = std::move(line_);
    out.resize(trimmed_size_);
    *this = PasteLine{};
    return out;
}

std::string paste_line(std::string_view text) {
    PasteLine line;
    for (Utf8Char c : Utf8Chars(text)) line.push(c.value);
    return line.take();
}

}  // namespace orvello
