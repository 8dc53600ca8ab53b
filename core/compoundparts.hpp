#pragma once
// A compound's parts as a reader knows them: the transducer splits a
// compound into its smallest parts (ruoka + torvi + syöpä, koko + nainen +
// luku), while the dictionary lists some runs of them as words of their own
// (ruokatorvi, kokonainen). The parts a reader wants are the fewest, each a
// headword or a part as the transducer gives it.

#include <span>
#include <string>
#include <vector>

#include "core/commonness.hpp"

namespace orvello {

// The fewest parts, each a run of `parts` joined, where every run of more
// than one part is a headword; among equally few, the one with the longest
// runs first. Parts as given when `is_headword` is empty.
std::vector<std::string> fewest_headword_parts(std::span<const std::string> parts, const IsHeadword& is_headword);

// Every compound analysis with its parts so joined; one that joins into a
// single part is no compound any more (its base word is the whole word).
void join_headword_parts(std::vector<WordAnalysis>& analyses, const IsHeadword& is_headword);

}  // namespace orvello
