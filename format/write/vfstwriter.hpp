#pragma once
// Writes small unweighted little-endian VFST transducers, for test fixtures,
// fuzz seeds and the sample images (the real one comes from voikko-fi).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orvello {

struct VfstArc {
    std::uint16_t in = 0;  // symbol numbers
    std::uint16_t out = 0;
    std::uint32_t to = 0;  // index of the target state in the list
};

struct VfstStateInput {
    bool final = false;
    std::vector<VfstArc> arcs;
};

// `symbols` must start with "" (epsilon); state 0 is the start state.
std::vector<std::uint8_t> write_vfst(const std::vector<std::string>& symbols,
                                     const std::vector<VfstStateInput>& states);

// A symbol table in the order the format requires: epsilon, `flags`
// ("@P.F.V@"), `characters`, then the tags the readers rely on and `extra_tags`.
std::vector<std::string> vfst_fixture_symbols(const std::vector<std::string>& flags,
                                              const std::vector<std::string>& characters,
                                              const std::vector<std::string>& extra_tags = {});

// A new path from the start state (created when `states` is empty) through
// fresh states, one per (input, output) step, to a final state.
void add_vfst_path(std::vector<VfstStateInput>& states,
                   const std::vector<std::pair<std::uint16_t, std::uint16_t>>& steps);

}  // namespace orvello
