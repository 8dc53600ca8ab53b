/*
 * Extracts running text from a message catalogue and cuts text into words, leaving out words that
 * touch digits, markup or paths. The two functions are independent; a caller can pass each message
 * of the first to the second. Messages are views into the catalogue, while a word is a view of a
 * local buffer that is reused, so it must be copied to outlast the callback.
 */
#include "format/runningtext.hpp"

#include <cstdint>
#include <cstring>
#include <string>

#include "format/utf8.hpp"

namespace orvello {

namespace {

// A read past the end gives 0, so input too short for the magic number yields no messages.
std::uint32_t read32(std::string_view b, std::size_t at, bool swap) {
    if (at > b.size() || b.size() - at < 4) return 0;
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return swap ? __builtin_bswap32(v) : v;
}

bool is_letter(char32_t c) {
    // The two code points left out are the multiplication and division signs, which lie among the
    // accented letters.
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

// Characters that make the word they touch something other than a word of
// the text: a directive ("%s", "\\n", "$HOME"), markup, a path, a number.
bool is_spoiler(char32_t c) {
    return (c >= U'0' && c <= U'9') || std::u32string_view(U"%$\\&<>/_@={}#~*+^|").find(c) != std::u32string_view::npos;
}

}  // namespace

std::vector<std::string_view> catalogue_messages(std::string_view mo) {
    std::vector<std::string_view> out;
    const std::uint32_t magic = read32(mo, 0, false);
    bool swap = false;
    // The magic number with its bytes reversed: the catalogue was written in the other byte order,
    // so every later field is swapped.
    if (magic == 0xde120495)
        swap = true;
    else if (magic != 0x950412de)
        return out;
    const std::uint32_t count = read32(mo, 8, swap), table = read32(mo, 16, swap);
    for (std::uint32_t i = 1; i < count; ++i) {  // message 0 is the catalogue's header
        // Computed in 64 bits, so that a large table offset cannot wrap past the bounds check.
        const std::uint64_t entry = std::uint64_t{table} + 8 * std::uint64_t{i};
        if (entry + 8 > mo.size()) break;
        const std::uint32_t length = read32(mo, entry, swap), offset = read32(mo, entry + 4, swap);
        if (offset > mo.size() || length > mo.size() - offset) break;
        std::string_view text = mo.substr(offset, length);
        // A message may hold several texts separated by NUL bytes; each becomes an element of its
        // own, empty ones included.
        for (std::size_t start = 0;;) {
            const std::size_t nul = text.find('\0', start);
            out.push_back(text.substr(start, nul == std::string_view::npos ? std::string_view::npos : nul - start));
            if (nul == std::string_view::npos) break;
            start = nul + 1;
        }
    }
    return out;
}

void cut_words(std::string_view text, const std::function<void(std::string_view word)>& word_found) {
    if (!is_valid_utf8(text)) return;
    std::string word;
    bool spoiled = false;
    char32_t previous = 0;
    auto finish = [&] {
        while (!word.empty() && (word.back() == '-' || word.back() == '\'')) word.pop_back();
        if (!word.empty() && !spoiled) word_found(word);
        word.clear();
        spoiled = false;
    };
    for (Utf8Char c : Utf8Chars(text)) {
        const char32_t ch = c.value;
        if (is_letter(ch)) {
            // In "5th" the digit comes before any letter, so the word is marked when its first
            // letter arrives.
            if (word.empty() && is_spoiler(previous)) spoiled = true;
            append_utf8(word, ch);
        } else if ((ch == U'-' || ch == U'\'') && is_letter(previous) && !word.empty()) {
            // A hyphen or apostrophe joins only directly after a letter: "a--b" gives "a" and "b",
            // and finish removes the one left trailing.
            append_utf8(word, ch);
        } else if (is_spoiler(ch)) {
            // The word is marked but not ended, so "src/main" is dropped as a whole, not just up
            // to the slash.
            if (!word.empty()) spoiled = true;
        } else {
            finish();
        }
        previous = ch;
    }
    // Text that ends in a letter has no character after it to close its last word.
    finish();
}

}  // namespace orvello
