#pragma once
// Encoder of the English index: english.fst from every key of every
// translation item (format/englishkey) to the headwords that carry it, valued
// as inflections.fst is (one base id, or bit 31 and the index of an entry of
// english-multi.bin, which has the format of inflections-multi.bin).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "format/error.hpp"

namespace orvello {

struct EnglishMeaning {
    std::string_view text;
    bool verb = false;  // in a verb section
};

// One headword's meanings in entry order; its position in the list is its base id.
using EnglishSource = std::vector<EnglishMeaning>;

// An English word form or spelling and a word it stands for (format/englishkey).
struct EnglishFormLink {
    std::string form;
    std::string key;
    std::uint64_t flags = 0;
    bool operator==(const EnglishFormLink&) const = default;
};

struct EnglishImages {
    std::vector<std::uint8_t> fst;
    std::vector<std::uint8_t> multi;
    std::uint64_t items = 0;          // translation items read from the meanings
    std::uint64_t keys = 0;           // keys of english.fst
    std::uint64_t multi_entries = 0;  // keys with more than one headword
    std::uint64_t capped = 0;         // keys whose headword list was cut to 255
    std::uint64_t largest = 0;        // the most headwords one key has before the cut
    std::uint64_t links = 0;          // form and spelling links kept: their key is in the index
    std::uint64_t linked_forms = 0;   // distinct forms and spellings among them
};

// How often an English word is a noun, a verb, an adjective and an adverb
// in running English text (English index value bits 32 to 63, a share of
// 255 each; format/englishkey).
using EnglishPartOfSpeechCounts = std::array<std::uint32_t, 4>;

struct EnglishWordData {
    std::vector<EnglishFormLink> links;
    std::unordered_map<std::string, EnglishPartOfSpeechCounts> parts_of_speech;
};

// Links whose key the headwords do not carry, or that link a word to
// itself, are left out; those of one form and key are joined.
Result<EnglishImages> encode_english_index(const std::vector<EnglishSource>& headwords, EnglishWordData words = {});

}  // namespace orvello
