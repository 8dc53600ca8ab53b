/*
 * Lays out a transducer as one byte image: a 16-byte header, the symbol count and NUL-ended
 * symbols, zero padding to a multiple of 8, then 8-byte cells. write_vfst goes over the states
 * twice, first to number the cells so that arcs can point forward, then to write them; both passes
 * must count the same cells for a state. The other two functions build its input: a symbol table
 * whose positions are the symbol numbers, and a state list grown one path at a time.
 */
#include "format/write/vfstwriter.hpp"

#include <algorithm>

namespace orvello {

namespace {

void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Exactly 8 bytes, the unit in which targets are counted. Only the low 24 bits of `target` are
// kept.
void put_cell(std::vector<std::uint8_t>& b, std::uint16_t in, std::uint16_t out, std::uint32_t target,
              std::uint8_t more) {
    put16(b, in);
    put16(b, out);
    b.push_back(static_cast<std::uint8_t>(target));
    b.push_back(static_cast<std::uint8_t>(target >> 8));
    b.push_back(static_cast<std::uint8_t>(target >> 16));
    b.push_back(more);
}

}  // namespace

std::vector<std::uint8_t> write_vfst(const std::vector<std::string>& symbols,
                                     const std::vector<VfstStateInput>& states) {
    std::vector<std::uint8_t> b = {0x6E, 0x3A, 0x01, 0x00, 0xFA, 0x51, 0x03, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
    put16(b, static_cast<std::uint32_t>(symbols.size()));
    for (const std::string& s : symbols) {
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
    }
    while (b.size() % 8) b.push_back(0);

    // Cell index of each state: the final marker and the arcs, plus the
    // overflow cell of a state with more than 255 further cells.
    std::vector<std::uint32_t> first(states.size());
    std::uint32_t next = 0;
    for (std::size_t i = 0; i < states.size(); ++i) {
        first[i] = next;
        // At least one cell, for the dead-end arc written below. 300 arcs without a final marker
        // take 301 cells, overflow cell included.
        const std::size_t cells = std::max<std::size_t>(1, states[i].arcs.size() + states[i].final);
        next += static_cast<std::uint32_t>(cells + (cells > 256 ? 1 : 0));
    }
    for (const VfstStateInput& s : states) {
        struct Cell {
            std::uint16_t in, out;
            std::uint32_t target;
        };
        std::vector<Cell> cells;
        if (s.final) cells.push_back({0xFFFF, 0, 0});
        // Arcs name states but cells name cells, and `first` translates. A target outside the list
        // is written unchanged, as a cell number.
        for (const VfstArc& a : s.arcs) cells.push_back({a.in, a.out, a.to < first.size() ? first[a.to] : a.to});
        // A state with nothing at all is a dead end: one arc that cannot be taken.
        if (cells.empty()) cells.push_back({static_cast<std::uint16_t>(symbols.size() - 1), 0, 0});
        const std::size_t rest = cells.size() - 1;
        // The same limit as in the first pass: over 255 further cells is over 256 in all. The
        // count byte then stays at 255 and the extra cell holds the real count, which leaves that
        // cell itself out.
        if (rest > 255) {
            put_cell(b, cells[0].in, cells[0].out, cells[0].target, 255);
            put16(b, static_cast<std::uint32_t>(rest));
            put16(b, static_cast<std::uint32_t>(rest >> 16));
            put16(b, 0);
            put16(b, 0);
        } else {
            put_cell(b, cells[0].in, cells[0].out, cells[0].target, static_cast<std::uint8_t>(rest));
        }
        for (std::size_t i = 1; i < cells.size(); ++i) put_cell(b, cells[i].in, cells[i].out, cells[i].target, 0);
    }
    return b;
}

// With 5 flags and 7 characters, the flags are 1 to 5, the characters 6 to 12, and "[Bc]" is 13.
std::vector<std::string> vfst_fixture_symbols(const std::vector<std::string>& flags,
                                              const std::vector<std::string>& characters,
                                              const std::vector<std::string>& extra_tags) {
    std::vector<std::string> tags = {
        "[Bc]",  "[Bh]",  "[Bm]",  "[Xp]", "[Xj]",   "[Xr]", "[X]",   "[Ef]",  "[Fkin]", "[Fkaan]", "[Fko]", "[Ln]",
        "[Ll]",  "[Lnl]", "[Lt]",  "[Lu]", "[Lur]",  "[La]", "[Lee]", "[Les]", "[Lep]",  "[Lem]",   "[Dg]",  "[De]",
        "[Ica]", "[Icu]", "[Isf]", "[Sn]", "[Ssti]", "[Nm]", "[Ny]",  "[Tn4]", "[Cc]",   "[Cs]",    "[O1y]", "[O2y]",
        "[O1m]", "[O2m]", "[O3]",  "[Rv]", "[Ra]",   "[Ru]", "[Rt]",  "[Rm]",  "[Re]",
    };
    tags.insert(tags.end(), extra_tags.begin(), extra_tags.end());
    std::vector<std::string> symbols = {""};
    symbols.insert(symbols.end(), flags.begin(), flags.end());
    symbols.insert(symbols.end(), characters.begin(), characters.end());
    symbols.insert(symbols.end(), tags.begin(), tags.end());
    return symbols;
}

void add_vfst_path(std::vector<VfstStateInput>& states,
                   const std::vector<std::pair<std::uint16_t, std::uint16_t>>& steps) {
    if (states.empty()) states.emplace_back();
    // An index and not a reference, because emplace_back may move the states.
    std::uint32_t from = 0;
    for (const auto& [in, out] : steps) {
        const auto to = static_cast<std::uint32_t>(states.size());
        states.emplace_back();
        states[from].arcs.push_back({in, out, to});
        from = to;
    }
    // Without steps the start state itself becomes final.
    states[from].final = true;
}

}  // namespace orvello
