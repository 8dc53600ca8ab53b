/*
 * Cuts a text that arrives in chunks into words and reports each through a callback. feed decodes
 * one character at a time and sorts it into letter, joiner or boundary; letters gather in
 * current_, a joiner waits in joiner_ until a letter follows, and a boundary hands the word over.
 * That state outlives a call, so a word may span chunks, and the final call must pass last or the
 * word still being read is not reported.
 */
#include "core/textwords.hpp"

#include "format/utf8.hpp"

namespace orvello {

namespace {

enum class Kind { Letter, Joiner, Boundary };

Kind kind_of(char32_t c) {
    // Joiners are tested first because is_word_letter rejects all four, which would make them
    // boundaries.
    if (c == U'-' || c == U'\'' || c == U':' || c == U'\u2019') return Kind::Joiner;
    return is_word_letter(c) ? Kind::Letter : Kind::Boundary;
}

}  // namespace

// Beyond ASCII a character counts as a letter unless a range here excludes it. ASCII digits are
// not letters, so they end a word.
bool is_word_letter(char32_t c) {
    if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    if (is_white_space(c)) return false;
    if (c < 0xC0) return c == 0xAA || c == 0xB5 || c == 0xBA;  // Latin-1 punctuation and signs
    if (c == 0xD7 || c == 0xF7) return false;                  // × ÷
    if (c >= 0x2000 && c <= 0x2BFF) return false;              // punctuation, symbols, arrows, boxes
    if (c >= 0x3000 && c <= 0x303F) return false;              // CJK punctuation
    if (c >= 0xFE30 && c <= 0xFE6F) return false;              // compatibility punctuation
    if (c >= 0xFFF0 && c <= 0xFFFF) return false;              // specials: the replacement character
    if (c >= 0xFF00 && c <= 0xFF0F) return false;              // fullwidth punctuation
    if (c >= 0x1F000 && c <= 0x1FAFF) return false;            // emoji and pictographs
    return true;
}

void TextWords::letter(std::string_view bytes, std::uint64_t offset) {
    if (overlong_) return;
    if (current_.empty()) start_ = offset;
    // The waiting joiner counts as well: 255 bytes, a hyphen and one more letter make 257, over
    // the limit of 256.
    if (current_.size() + joiner_.size() + bytes.size() > max_word_bytes) {
        overlong_ = true;  // current_ keeps the whole characters that fit
        return;
    }
    current_ += joiner_;
    joiner_.clear();
    current_ += bytes;
}

void TextWords::joiner(std::string_view bytes) {
    // Kept only between letters: one at the start of a word or a second in a row ends it.
    if (current_.empty() && !overlong_) return;
    // "a--b" gives "a" and "b": the second hyphen ends the word, and both hyphens are dropped.
    if (!joiner_.empty()) {
        end_word();
        return;
    }
    joiner_.assign(bytes);
}

void TextWords::end_word() {
    // Without an overlong callback such a word is dropped silently. A joiner still waiting is
    // never part of what is reported, so "linja-" gives "linja".
    if (overlong_ && overlong_word_)
        overlong_word_(current_);
    else if (!current_.empty() && !overlong_)
        word_(current_, start_);
    current_.clear();
    joiner_.clear();
    overlong_ = false;
}

void TextWords::feed(std::string_view chunk, bool last) {
    buffer_.append(chunk);
    const std::string_view text = buffer_;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t c = b;
        std::size_t n = 1;
        if (b >= 0x80) {
            std::size_t invalid = 0;
            n = sequence_length(text, i, invalid);
            if (n == 0) {
                if (invalid == 0 && !last) break;  // a character cut by the chunk's end
                if (invalid == 0) invalid = text.size() - i;
                // The word goes out before the invalid stretch, so that reports keep the order of
                // the text.
                end_word();
                invalid_(offset_ + i, invalid);
                i += invalid;
                continue;
            }
            c = decode_at(text, i)->value;
        }
        const std::string_view bytes = text.substr(i, n);
        switch (kind_of(c)) {
            case Kind::Letter: letter(bytes, offset_ + i); break;
            case Kind::Joiner: joiner(bytes); break;
            case Kind::Boundary: end_word(); break;
        }
        i += n;
    }
    if (last) end_word();
    // Only the bytes read are counted and removed. If a chunk ends after the first byte of "ä",
    // that byte stays in the buffer, and offset_ points at it for the next call.
    offset_ += i;
    buffer_.erase(0, i);
}

}  // namespace orvello
