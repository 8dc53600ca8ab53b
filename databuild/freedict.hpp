#pragma once
// Parser of dictd dictionaries as FreeDict ships them: an .index of
// (key, offset, length) lines over the decompressed .dict text, and entries of
// a header line ("HEADWORD /PRON/ <tag>") followed by senses, each a line of
// translations and the definition lines that belong to it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/error.hpp"

namespace orvello {

struct DictSense {
    std::string translations;              // the line as it stands, sense markers removed
    std::vector<std::string> definitions;  // zero or more lines
};

struct DictEntry {
    std::string headword;  // from the header, not from the index key
    std::string tag;       // empty when the header has none
    std::vector<DictSense> senses;
};

struct DictParse {
    std::vector<DictEntry> entries;                  // in the order of the text
    std::uint64_t meta_spans = 0;                    // the 00database* spans, skipped
    std::map<std::string, std::uint64_t> malformed;  // reason -> entries dropped
};

// Decodes one index number: base-64 digits, most significant first.
std::optional<std::uint64_t> decode_index_number(std::string_view digits);

// Malformed lines and entries are counted by reason and left out whole; only
// an index with no usable line at all is an error.
Result<DictParse> parse_freedict(std::string_view index, std::string_view text);

// One entry's text (header and body, each line ending in LF). Fails with the
// reason it is malformed.
Result<DictEntry> parse_entry(std::string_view entry);

}  // namespace orvello
