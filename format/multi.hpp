#pragma once
// Decoders of inflections-multi.bin (and english-multi.bin): the headword-id
// lists of forms that belong to several headwords, read in place.
//
// Layout: "ORVM", version 2, u32 E, then E u32 offsets of the entries within
// the body, then the body: per entry a u8 count n and n u32 ids.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "format/bytes.hpp"
#include "format/error.hpp"

namespace orvello {

using MultiEntry = std::vector<std::uint32_t>;

inline constexpr std::uint8_t multi_version = 2;

struct MultiTable {
    std::uint32_t count = 0;
    Bytes offsets;  // E u32: byte offset of each entry within `body`
    Bytes body;     // after the offsets
};

// Reads only the header; each entry is checked when it is fetched.
Result<MultiTable> decode_multi_table(Bytes file);
Result<MultiEntry> multi_entry(const MultiTable& table, std::uint32_t index);

// Bit 31 of an inflections.fst value: the low 31 bits index a MultiEntry.
inline constexpr std::uint32_t multi_value_flag = 0x8000'0000u;

// A multi entry counts its ids in one byte.
inline constexpr std::size_t max_multi_ids = 255;

// The base ids of one index value, read in place: one id held here, or the
// ids of a table entry as they stand in the image. Every keystroke resolves
// many values, so nothing is allocated.
class ValueIds {
public:
    explicit ValueIds(std::uint32_t id) : single_(id) {}
    explicit ValueIds(Bytes entry_ids) : ids_(entry_ids), many_(true) {}

    std::size_t size() const { return many_ ? ids_.size() / 4 : 1; }
    // `i` below size(): the entry's bounds were checked when it was read.
    std::uint32_t operator[](std::size_t i) const { return many_ ? *read_u32(ids_, 4 * i) : single_; }

    class iterator {
    public:
        using value_type = std::uint32_t;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(const ValueIds* ids, std::size_t i) : ids_(ids), i_(i) {}
        std::uint32_t operator*() const { return (*ids_)[i_]; }
        iterator& operator++() {
            ++i_;
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++i_;
            return before;
        }
        bool operator==(const iterator& other) const { return i_ == other.i_; }

    private:
        const ValueIds* ids_ = nullptr;
        std::size_t i_ = 0;
    };
    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, size()}; }

    bool operator==(const MultiEntry& ids) const { return std::equal(begin(), end(), ids.begin(), ids.end()); }

private:
    Bytes ids_;
    std::uint32_t single_ = 0;
    bool many_ = false;
};

// The base ids an index value names (its low 32 bits are one id, or with
// multi_value_flag an entry of `table`). A value is whole or damaged: an
// entry that cannot be read, or any id at or past `base_count`, fails it.
Result<ValueIds> value_ids(const MultiTable& table, std::uint64_t value, std::uint32_t base_count);

}  // namespace orvello
