/*
 * Steps title pieces down one form at a time and formats counts with digit groups. compose_titles
 * keeps one form index per piece, has joined build the text for the current indexes, and ends once
 * no piece has a further form.
 */
#include "screen/title.hpp"

#include <fmt/format.h>

#include <cstdint>

namespace orvello {

namespace {

std::string joined(std::span<const TitlePiece> pieces, const std::vector<std::size_t>& form) {
    std::string out = " ";
    bool first = true;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (form[i] >= pieces[i].forms.size()) continue;
        const std::string& text = pieces[i].forms[form[i]];
        if (text.empty()) continue;
        if (!first) out += " · ";
        out += text;
        first = false;
    }
    return out + " ";
}

}  // namespace

std::vector<std::string> compose_titles(std::span<const TitlePiece> pieces) {
    std::vector<std::size_t> form(pieces.size(), 0);
    std::vector<std::string> out{joined(pieces, form)};
    for (;;) {
        // The piece to shrink next: the lowest rank with a form left, the last of equals.
        std::size_t pick = pieces.size();
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (form[i] + 1 >= pieces[i].forms.size()) continue;
            if (pick == pieces.size() || pieces[i].rank <= pieces[pick].rank) pick = i;
        }
        if (pick == pieces.size()) return out;
        ++form[pick];
        std::string next = joined(pieces, form);
        // A step can leave the text as it was, as when a piece's next form equals the present one;
        // such a repeat is not listed.
        if (next != out.back()) out.push_back(std::move(next));
    }
}

std::string grouped_digits(std::uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where a multiple of three digits remains: 1234567 gets one at i = 1 and one
        // at i = 4.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string count_text(std::uint64_t n) {
    if (n >= 1'000'000) return fmt::format("{:.1f} M", static_cast<double>(n) / 1e6);
    return grouped_digits(n);
}

}  // namespace orvello
