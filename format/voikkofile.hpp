#pragma once
// The Voikko morphology transducer (mor.vfst), decoded into native arrays so
// the enumeration can walk it without re-reading bytes.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "format/error.hpp"

namespace orvello {

struct VfstCell {
    std::uint16_t in = 0;
    std::uint16_t out = 0;
    std::uint32_t target = 0;  // cell index where the target state starts
};

// What the enumeration needs to know about a symbol without comparing text.
enum class SymbolKind : std::uint8_t {
    Epsilon,
    Flag,
    Char,
    Tag,  // any bracketed tag not singled out below
    Bc,
    Bh,
    Xp,
    Xj,
    Xr,
    Xs,
    XEnd,
    Ef,
    FocusTag,    // [Fkin] [Fkaan] [Fko]
    Possessive,  // [O..]
    Participle,  // [R..]
    ClassTag,    // [L..]
    Comparison,  // [Cc] [Cs]
    Plural,      // [Nm]
};

enum class FlagOp : std::uint8_t { Set, Clear, Unify, Require, Disallow };

struct FlagDiacritic {
    FlagOp op = FlagOp::Disallow;
    std::uint8_t feature = 0;
    std::uint16_t value = 0;  // 0 neutral, 1 "any" (no value given), 2.. named values
};

// Whether a path may take a flag transition when its feature holds `cur`,
// updating `cur` as the flag says (libvoikko's semantics). Shared by the
// data build's walk and the run-time analyser, which must agree.
[[gnu::always_inline]] inline bool pass_flag(const FlagDiacritic& f, std::uint16_t& cur) {
    switch (f.op) {
        case FlagOp::Set: cur = f.value; return true;
        case FlagOp::Clear: cur = 0; return true;
        case FlagOp::Unify:
            if (cur == 0) {
                cur = f.value;
                return true;
            }
            return cur == f.value;
        case FlagOp::Require: return f.value == 1 ? cur != 0 : cur == f.value;
        case FlagOp::Disallow: return f.value == 1 ? cur == 0 : cur != f.value;
    }
    return false;
}

inline constexpr std::uint16_t kFinalMarker = 0xFFFF;
// The walker keeps the flag values of a path in a fixed array.
inline constexpr std::size_t kMaxFeatures = 64;

struct Vfst {
    std::vector<std::string> symbols;  // UTF-8 text by symbol number
    std::vector<std::u32string> text;  // the same as code points
    std::vector<SymbolKind> kind;
    std::vector<FlagDiacritic> flags;  // by symbol number, meaningful for Flag symbols
    std::size_t feature_count = 0;
    std::uint16_t first_normal = 0;     // F
    std::uint16_t first_multichar = 0;  // M
    std::vector<VfstCell> cells;
    std::vector<std::uint8_t> more;  // more-count of each cell

    // Transitions of the state starting at `state`: cell `state` and then a
    // contiguous run (which skips the overflow cell of a state with > 255).
    struct Range {
        std::uint32_t first;
        std::uint32_t rest_begin;
        std::uint32_t rest_end;
    };
    Range transitions(std::uint32_t state) const {
        std::uint32_t c = more[state];
        if (c == 255) {
            std::uint32_t x = overflow_count(state);
            return {state, state + 2, state + 2 + x};
        }
        return {state, state + 1, state + 1 + c};
    }
    std::uint32_t overflow_count(std::uint32_t state) const;

    std::vector<std::uint32_t> overflow;  // X of each overflow cell, by cell index (0 elsewhere)

    // The symbol of an input character, or 0 when the morphology has none.
    std::uint16_t char_symbol(char32_t c) const;
    std::vector<std::pair<char32_t, std::uint16_t>> char_map;  // sorted by code point

    std::uint16_t tag(std::string_view name) const;  // 0 when absent
};

// The header and symbol table of a VFST image, checked, and where its
// transition table lies: all a reader needs to walk the table in place.
struct VfstSymbols {
    std::vector<std::string> symbols;
    std::vector<FlagDiacritic> flags;  // by symbol number, meaningful below first_normal
    std::size_t feature_count = 0;
    std::uint16_t first_normal = 0;
    std::uint16_t first_multichar = 0;
    bool big_endian = false;
    std::size_t table_offset = 0;  // byte offset of cell 0
    std::size_t cell_count = 0;
};
Result<VfstSymbols> parse_vfst_symbols(std::span<const std::uint8_t> image);

// Parses and checks a whole VFST image; an image this build does not
// understand fails with a message naming what differs.
Result<Vfst> parse_vfst(std::span<const std::uint8_t> image);
Result<Vfst> load_vfst(const std::filesystem::path& path);

}  // namespace orvello
