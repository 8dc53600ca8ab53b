#pragma once
// The English index: English translations to the Finnish headwords whose
// entries carry them, over the compiled-in english.fst and english-multi.bin.
// Plain functions, usable without the interface.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/dictionary.hpp"
#include "core/morphology.hpp"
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

// One Finnish headword for an English key, with the translation item of its
// entry that carries the key, as the entry writes it.
struct Translation {
    std::string headword;
    std::string english;
    bool operator==(const Translation&) const = default;
};

// The Finnish headwords of an English key, best first: those whose first
// meaning begins with the word; then those whose sense that carries it is
// the Finnish–English dictionary's own (it has a Finnish definition) before
// those that only inverting the English–Finnish dictionary gave; then by the
// first meaning and the first item within it that carry the key; then in
// byte order. Nothing for a key that is not in the index; ids the data sets
// cannot resolve are left out.
std::vector<Translation> translations_of(const EnglishIndex& index, const Dictionary& dictionary,
                                         const Morphology& morphology, std::string_view key);

// The meanings of `entry` (numbered across its sections) that carry `key`.
std::vector<std::size_t> meanings_with(const Entry& entry, std::string_view key);

}  // namespace orvello
