#pragma once
// The English index: English translations to the Finnish headwords whose
// entries carry them, over the compiled-in english.fst and english-multi.bin.
// Plain functions, usable without the interface.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dictionary.hpp"
#include "core/formindex.hpp"
#include "format/bytes.hpp"
#include "format/error.hpp"
#include "format/fst.hpp"
#include "format/multi.hpp"

namespace orvello {

struct EnglishIndex {
    FstMap keys;       // english.fst: a key's value names base ids as inflections.fst does
    MultiTable multi;  // english-multi.bin
};

Result<EnglishIndex> load_english_index(Bytes english_fst, Bytes english_multi);

// The index's keys that begin with the query as the index folds it, in byte
// order, at most `limit`. An index that was never loaded has none.
std::vector<std::string> english_matches(const EnglishIndex& index, std::string_view query, std::size_t limit);

// A key that a typed English word stands for: the word is an inflected form
// of it, or its other spelling (format/englishkey's link flags).
struct EnglishLink {
    std::string key;
    std::uint64_t flags = 0;
    bool operator==(const EnglishLink&) const = default;
};

// The keys a typed word (folded as the index folds it) stands for, in byte order.
std::vector<EnglishLink> english_links(const EnglishIndex& index, std::string_view word);

// The key and its other spellings that the index holds: what counts as the
// word itself when its translations are ranked and marked.
std::vector<std::string> english_spellings(const EnglishIndex& index, std::string_view key);

// The English list for a query: the index's keys that begin with it, and
// before them the keys the query stands for as a word form or spelling
// ("files" leads with "file", "color" with "colour" when the index lacks
// "color"). A query that is a key itself leads, unless it is only a form
// of another key and no word of its own ("books" leads with "book";
// "glasses" and "left" with themselves). `found_as` is the leading key when
// a link put it there, else empty; `found_by` its link's flags.
struct EnglishMatches {
    std::vector<std::string> keys;
    std::string found_as;
    std::uint64_t found_by = 0;
};
EnglishMatches english_rows(const EnglishIndex& index, std::string_view query, std::size_t limit);

// One Finnish headword for an English key, with the translation item of its
// entry that carries the key, as the entry writes it.
struct Translation {
    std::string headword;
    std::string english;
    bool operator==(const Translation&) const = default;
};

// How common a Finnish headword is, as a positive weight (the commonness
// model's occurrences); without one, all words weigh alike.
using WordWeight = std::function<double(std::string_view headword)>;

// The Finnish headwords of an English key (with its other spellings), best
// first by a score that adds up, on the scale of the natural logarithm of
// commonness (core/english.cpp holds the weights):
// - how central the word is to the Finnish word at the best place that
//   carries it: the first item of one of the dictionary's own senses (with
//   a Finnish definition, or several translations), more in the first
//   meaning; a second item less, a later one less again; an inverted sense
//   counts as central only as the word's first meaning, since it is one
//   English headword that named the Finnish word somewhere among its
//   translations;
// - the part of speech of that sense: that of the form typed when the
//   query was a form of the key (`parts_of_speech`, format/englishkey's
//   link flags: "opened" prefers avata to avoin), else by how often the
//   English word has it (the shares in the key's value);
// - how common the Finnish word is (the logarithm of its weight, less that
//   of 1 + the number of the meaning, since a word's commonness is mostly
//   its first meaning's), so that a much commoner word can overtake a
//   rarer but more central one.
// Only equal scores go by the meaning and item that carry the key, then by
// byte order. Nothing for a key that is not in the index; ids the data
// sets cannot resolve are left out.
std::vector<Translation> translations_of(const EnglishIndex& index, const Dictionary& dictionary,
                                         const FormIndex& form_index, std::string_view key,
                                         const WordWeight& weight = {}, std::uint64_t parts_of_speech = 0);

// The meanings of `entry` (numbered across its sections) that carry `key`,
// or one of `words` (the key's spellings).
std::vector<std::size_t> meanings_with(const Entry& entry, std::string_view key);
std::vector<std::size_t> meanings_with(const Entry& entry, std::span<const std::string> words);

}  // namespace orvello
