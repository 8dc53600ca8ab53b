#pragma once
// Little-endian reads from unaligned byte views. Every read is bounds-checked;
// an out-of-range read yields nothing rather than touching memory it does not own.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace orvello {

using Bytes = std::span<const std::uint8_t>;

inline Bytes as_bytes(std::string_view s) { return Bytes(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); }
inline std::string_view as_chars(Bytes b) {
    return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
}

// Reads `width` bytes (0 to 8) at `offset`, zero-extended; nothing when the
// read would leave the view or the width is above 8.
inline std::optional<std::uint64_t> read_le(Bytes data, std::size_t offset, std::size_t width) {
    if (width > 8 || offset > data.size() || data.size() - offset < width) return std::nullopt;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width; ++i) v |= std::uint64_t{data[offset + i]} << (8 * i);
    return v;
}

inline std::optional<std::uint16_t> read_u16(Bytes data, std::size_t offset) {
    auto v = read_le(data, offset, 2);
    if (!v) return std::nullopt;
    return static_cast<std::uint16_t>(*v);
}
inline std::optional<std::uint32_t> read_u32(Bytes data, std::size_t offset) {
    auto v = read_le(data, offset, 4);
    if (!v) return std::nullopt;
    return static_cast<std::uint32_t>(*v);
}
inline std::optional<std::uint64_t> read_u64(Bytes data, std::size_t offset) { return read_le(data, offset, 8); }

}  // namespace orvello
