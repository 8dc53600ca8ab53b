#pragma once
// Pane titles built from pieces that give way one by one as the pane
// narrows: each piece has its forms, longest first, and a rank; the piece of
// the lowest rank shrinks first, and a last empty form lets it go.

#include <span>
#include <string>
#include <vector>

namespace orvello {

struct TitlePiece {
    std::vector<std::string> forms;  // longest first; "" drops the piece
    int rank = 0;                    // the lowest shrinks first
};

// The title candidates, longest first, for choose_title: " a · b · c ",
// each candidate one step shorter than the one before.
std::vector<std::string> compose_titles(std::span<const TitlePiece> pieces);

// A count the way people read it: 101,691; from a million on 20.4 M.
std::string count_text(std::uint64_t n);
// 20431612 -> "20,431,612".
std::string grouped_digits(std::uint64_t n);

}  // namespace orvello
