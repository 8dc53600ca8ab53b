/*
 * Prepares raw text for lookup in two independent steps. One composes the text with utf8proc and
 * then drops format characters; the other trims the ends, walking code points forwards from the
 * front and then backwards from the back to find two byte offsets. Both steps check the encoding
 * first and hand malformed input back as it came, so the walking helpers can count on valid UTF-8.
 */
#include "core/cleanword.hpp"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>

#include "format/utf8.hpp"

namespace orvello {

namespace {

bool is_punctuation(char32_t c) {
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
        case UTF8PROC_CATEGORY_PC:
        case UTF8PROC_CATEGORY_PD:
        case UTF8PROC_CATEGORY_PS:
        case UTF8PROC_CATEGORY_PE:
        case UTF8PROC_CATEGORY_PI:
        case UTF8PROC_CATEGORY_PF:
        case UTF8PROC_CATEGORY_PO: return true;
        default: return false;
    }
}

// Where the word proper begins: after a leading run of punctuation and
// spaces that holds at least one punctuation mark. A run of spaces alone is
// kept: "talo " searches the phrases that begin with the word.
std::size_t word_start(std::string_view text) {
    std::size_t at = 0;
    bool marked = false;
    while (const auto ch = decode_at(text, at)) {
        if (is_punctuation(ch->value))
            marked = true;
        else if (!is_white_space(ch->value))
            break;
        at += ch->length;
    }
    // The offset counts only if the run held a mark: a space and « before "talo" give 3 (« is two
    // bytes), a space alone gives 0.
    return marked ? at : 0;
}

// Walks back from the end but never past `start`. When the text is all punctuation, `start` is
// already the end, so the loop does not run and the caller's slice is empty. "talo, " gives 4,
// while "talo " keeps its 5 bytes.
std::size_t word_end(std::string_view text, std::size_t start) {
    std::size_t at = text.size();
    bool marked = false;
    while (at > start) {
        const std::size_t before = last_char_offset(text.substr(0, at));
        const auto ch = decode_at(text, before);
        if (is_punctuation(ch->value))
            marked = true;
        else if (!is_white_space(ch->value))
            break;
        at = before;
    }
    return marked ? at : text.size();
}

}  // namespace

std::string normalised_text(std::string_view text) {
    if (text.empty() || !is_valid_utf8(text)) return std::string(text);
    utf8proc_uint8_t* mapped = nullptr;
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    const utf8proc_ssize_t n = utf8proc_map(bytes, static_cast<utf8proc_ssize_t>(text.size()), &mapped,
                                            static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    // utf8proc allocates the result with malloc, so it needs free; taking ownership before the
    // error check covers both returns.
    const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(mapped, &std::free);
    if (n < 0) return std::string(text);
    const std::string_view composed(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(n));
    std::string out;
    out.reserve(composed.size());
    std::size_t at = 0;
    while (const auto ch = decode_at(composed, at)) {
        if (utf8proc_category(static_cast<utf8proc_int32_t>(ch->value)) != UTF8PROC_CATEGORY_CF)
            out += composed.substr(at, ch->length);
        at += ch->length;
    }
    return out;
}

std::string without_outer_punctuation(std::string_view text) {
    if (!is_valid_utf8(text)) return std::string(text);
    const std::size_t start = word_start(text);
    return std::string(text.substr(start, word_end(text, start) - start));
}

}  // namespace orvello
