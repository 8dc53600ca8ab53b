#pragma once
// One entry point per decoder, shared by the libFuzzer targets and the
// regression tests, so a crashing input found by a fuzzer is replayed through
// exactly the code that found it. Each returns nothing when the input was
// handled soundly (decoded, or refused with an error), else what went wrong.
// Memory errors and undefined behaviour are left to the sanitizers.

#include <optional>
#include <string>
#include <string_view>

#include "format/bytes.hpp"

namespace orvello::fuzz {

using Finding = std::optional<std::string>;

// Input: byte 0 = prefix length n (mod 32), then n prefix bytes, then the image.
Finding check_fst(Bytes input);
// The whole input as glosses.bin, and also as a run of records.
Finding check_glosses(Bytes input);
// The whole input as inflections-multi.bin; trailing u64 values are resolved.
Finding check_multi(Bytes input);
// The whole input as layout-file text.
Finding check_layout(Bytes input);
// The whole input as bytes read from the terminal: assembled into characters,
// and taken as the body of an SGR mouse report.
Finding check_terminal_input(Bytes input);
// Input: byte 0 = word length n (mod 64), then n word bytes, then a VFST
// morphology image. Loaded as the analyser loads it; a loaded image then
// analyses the word and a few fixed ones into sound readings.
Finding check_analyser(Bytes input);
// The whole input as commonness.bin: every base record read, each found
// again by its word, and readings weighed under the model.
Finding check_commonness(Bytes input);

struct Target {
    std::string_view name;
    Finding (*check)(Bytes);
};

// Every fuzz target, by the name of its fuzzer, its seed corpus and its kept
// regression cases. fuzz/CMakeLists.txt reads the names from this table, one
// a line, to build a fuzzer for each.
inline constexpr Target targets[] = {
    {"fst_open_get_stream", check_fst}, {"glosses_header_entry", check_glosses},  {"multi_table_resolve", check_multi},
    {"parse_layout", check_layout},     {"terminal_input", check_terminal_input}, {"analyser", check_analyser},
    {"commonness", check_commonness},
};

}  // namespace orvello::fuzz
