#include "format/fst.hpp"

#include <atomic>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvello {

namespace {

void default_fault(const char* message) {
    std::fprintf(stderr, "orvello: internal fault: %s\n", message);
    std::abort();
}

std::atomic<FstFaultHandler> fault_handler{&default_fault};

// Single inputs of One and OneNext nodes are packed into the state byte
// through this table; index i stands for kCommonInputs[i - 1].
constexpr char kCommonInputs[] = "te/oasripcnw.hlm-du012g=:bf3y5&_4v9678k%?xCDASFIBEjPTzRNM+LOqHG";
static_assert(sizeof(kCommonInputs) == 64);

constexpr std::uint64_t kMinImage = 36;

// Reads `width` bytes (0 to 8) at `at`. The caller has already proved that
// the range lies inside the node; where eight bytes fit inside the image one
// unaligned load replaces the byte loop.
inline std::uint64_t unpack(const std::uint8_t* data, std::uint64_t size, std::uint64_t at, unsigned width) {
    if constexpr (std::endian::native == std::endian::little) {
        if (at + 8 <= size) [[likely]] {
            std::uint64_t v;
            std::memcpy(&v, data + at, 8);
            return width >= 8 ? v : v & ((std::uint64_t{1} << (8 * width)) - 1);
        }
    }
    std::uint64_t v = 0;
    for (unsigned i = 0; i < width; ++i) v |= std::uint64_t{data[at + i]} << (8 * i);
    return v;
}

// Position of `b` among the n input bytes at `inputs` (lowest first), or -1.
// The inputs of one node are distinct, so the first match is the match.
inline int find_byte(const std::uint8_t* inputs, std::uint32_t n, std::uint8_t b, bool may_read_32) {
#if defined(__SSE2__)
    if (n <= 32 && may_read_32) {
        const __m128i needle = _mm_set1_epi8(static_cast<char>(b));
        __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(inputs));
        std::uint32_t bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(lo, needle)));
        if (n > 16) {
            __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(inputs + 16));
            bits |= static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(hi, needle))) << 16;
        }
        // Bytes above the n inputs belong to the rest of the node or beyond.
        bits &= static_cast<std::uint32_t>((std::uint64_t{1} << n) - 1);
        return bits == 0 ? -1 : std::countr_zero(bits);
    }
#else
    (void)may_read_32;
#endif
    for (std::uint32_t k = 0; k < n; ++k)
        if (inputs[k] == b) return static_cast<int>(k);
    return -1;
}

inline std::uint64_t below(std::uint64_t a, std::uint64_t n) {
    if (n > a) fst_fault("FST node extends below the start of the image");
    return a - n;
}

inline bool input_in_state(std::uint8_t state) { return (state & 0x3f) != 0; }

// Address of the widths byte of a One or Many node.
inline std::uint64_t widths_address(const FstNode& n) { return n.start - (input_in_state(n.state) ? 1 : 2); }

// One above the highest input byte of a Many node.
inline std::uint64_t inputs_top(const FstNode& n) { return widths_address(n) - (n.has_index ? 256 : 0); }

}  // namespace

FstFaultHandler set_fst_fault_handler(FstFaultHandler handler) {
    return fault_handler.exchange(handler != nullptr ? handler : &default_fault);
}

void fst_fault(const char* message) {
    fault_handler.load()(message);
    // A handler that returns would let a lookup continue on garbage.
    std::abort();
}

Result<FstMap> FstMap::open(Bytes image) {
    auto error = [] { return fail("FST error"); };
    if (image.size() < kMinImage) return error();
    FstMap map;
    map.version = *read_u64(image, 0);
    if (map.version < 1 || map.version > 3) return error();
    map.type = *read_u64(image, 8);
    std::uint64_t footer_end = image.size();
    if (map.version == 3) {
        map.checksum = *read_u32(image, image.size() - 4);
        footer_end -= 4;
    }
    map.root_offset = *read_u64(image, footer_end - 8);
    map.stored_key_count = *read_u64(image, footer_end - 16);
    if (map.root_offset == 0 && !(map.version == 3 && image.size() == kMinImage)) return error();
    map.image = image;
    return map;
}

namespace {

// The decoders are forced inline: lookups and streams spend their time here,
// and a call that returns a node through memory costs more than the decode.
[[gnu::always_inline]] inline FstNode decode_node(const FstMap& map, std::uint64_t address) {
    const Bytes image = map.image;
    const std::uint64_t version = map.version;
    FstNode n;
    if (address == 0) return n;  // FinalLeaf
    if (address >= image.size()) fst_fault("FST node address outside the image");
    const std::uint8_t* data = image.data();
    std::uint8_t s = data[address];
    n.start = address;
    n.state = s;
    n.is_final = false;
    switch (s >> 6) {
        case 3:
            n.kind = NodeKind::OneNext;
            n.ntrans = 1;
            n.end = input_in_state(s) ? address : below(address, 1);
            return n;
        case 2: {
            n.kind = NodeKind::One;
            n.ntrans = 1;
            std::uint64_t p = below(address, input_in_state(s) ? 1 : 2);
            std::uint8_t w = data[p];
            n.trans_width = w >> 4;
            n.output_width = w & 0x0f;
            if (n.trans_width == 0 || n.trans_width > 8) fst_fault("FST transition width out of range");
            if (n.output_width > 8) fst_fault("FST output width out of range");
            n.end = below(p, n.trans_width + n.output_width);
            return n;
        }
        default: {
            n.kind = NodeKind::Many;
            n.is_final = (s & 0x40) != 0;
            std::uint32_t count = s & 0x3f;
            std::uint64_t p = below(address, 1);
            if (count == 0) {
                std::uint8_t stored = data[p];
                count = stored == 1 ? 256 : stored;
                p = below(p, 1);
            }
            n.ntrans = count;
            std::uint8_t w = data[p];
            n.trans_width = w >> 4;
            n.output_width = w & 0x0f;
            if (count > 0 && (n.trans_width == 0 || n.trans_width > 8)) fst_fault("FST transition width out of range");
            if (n.trans_width > 8) fst_fault("FST transition width out of range");
            if (n.output_width > 8) fst_fault("FST output width out of range");
            n.has_index = version >= 2 && count > 32;
            std::uint64_t span = std::uint64_t{count} * (1u + n.trans_width + n.output_width) +
                                 (n.has_index ? 256u : 0u) + (n.is_final ? n.output_width : 0u);
            n.end = below(p, span);
            if (n.is_final && n.output_width > 0) n.final_output = unpack(data, image.size(), n.end, n.output_width);
            return n;
        }
    }
}

[[gnu::always_inline]] inline std::optional<std::uint32_t> find_input(const FstMap& map, const FstNode& node, std::uint8_t input) {
    const Bytes image = map.image;
    const std::uint8_t* data = image.data();
    switch (node.kind) {
        case NodeKind::FinalLeaf:
            return std::nullopt;
        case NodeKind::OneNext:
        case NodeKind::One: {
            std::uint8_t idx = node.state & 0x3f;
            std::uint8_t own = idx != 0 ? static_cast<std::uint8_t>(kCommonInputs[idx - 1]) : data[node.start - 1];
            if (own == input) return 0u;
            return std::nullopt;
        }
        case NodeKind::Many: {
            std::uint64_t top = inputs_top(node);
            std::uint32_t n = node.ntrans;
            if (node.has_index) {
                std::uint32_t i = data[top + input];
                // A damaged index could name a transition on another byte,
                // which would answer for a key that is not there.
                if (i < n && data[top - 1 - i] == input) return i;
                return std::nullopt;
            }
            int k = find_byte(data + (top - n), n, input, top - n + 32 <= image.size());
            if (k < 0) return std::nullopt;
            return n - 1 - static_cast<std::uint32_t>(k);
        }
    }
    return std::nullopt;
}

[[gnu::always_inline]] inline FstTransition nth_transition(const FstMap& map, const FstNode& node, std::uint32_t i) {
    const Bytes image = map.image;
    if (i >= node.ntrans) fst_fault("FST transition number out of range");
    const std::uint8_t* data = image.data();
    FstTransition t;
    switch (node.kind) {
        case NodeKind::FinalLeaf:
            break;  // unreachable: ntrans is 0
        case NodeKind::OneNext: {
            std::uint8_t idx = node.state & 0x3f;
            t.input = idx != 0 ? static_cast<std::uint8_t>(kCommonInputs[idx - 1]) : data[node.start - 1];
            t.target = below(node.end, 1);
            break;
        }
        case NodeKind::One: {
            std::uint8_t idx = node.state & 0x3f;
            t.input = idx != 0 ? static_cast<std::uint8_t>(kCommonInputs[idx - 1]) : data[node.start - 1];
            std::uint64_t p = widths_address(node);
            std::uint64_t delta = unpack(data, image.size(), p - node.trans_width, node.trans_width);
            if (node.output_width > 0)
                t.output = unpack(data, image.size(), p - node.trans_width - node.output_width, node.output_width);
            t.target = delta == 0 ? 0 : below(node.end, delta);
            break;
        }
        case NodeKind::Many: {
            std::uint64_t top = inputs_top(node);
            std::uint64_t n = node.ntrans;
            unsigned tw = node.trans_width;
            unsigned ow = node.output_width;
            t.input = data[top - 1 - i];
            std::uint64_t delta = unpack(data, image.size(), top - n - (i + 1) * std::uint64_t{tw}, tw);
            if (ow > 0) t.output = unpack(data, image.size(), top - n - n * tw - (i + 1) * std::uint64_t{ow}, ow);
            t.target = delta == 0 ? 0 : below(node.end, delta);
            break;
        }
    }
    return t;
}

}  // namespace

FstNode FstMap::node_at(std::uint64_t address) const { return decode_node(*this, address); }

std::optional<std::uint32_t> FstMap::transition_for(const FstNode& node, std::uint8_t input) const {
    return find_input(*this, node, input);
}

FstTransition FstMap::transition(const FstNode& node, std::uint32_t i) const { return nth_transition(*this, node, i); }

namespace {

constexpr std::uint64_t kWidthMask[9] = {0,
                                         0xff,
                                         0xffff,
                                         0xffffff,
                                         0xffffffff,
                                         0xffffffffff,
                                         0xffffffffffff,
                                         0xffffffffffffff,
                                         0xffffffffffffffff};

// Eight bytes at `at`, which the caller knows lie inside the image.
inline std::uint64_t load8(const std::uint8_t* data, std::uint64_t at) {
    std::uint64_t v;
    std::memcpy(&v, data + at, 8);
    if constexpr (std::endian::native != std::endian::little) v = std::byteswap(v);
    return v;
}

}  // namespace

// The hot path of the dictionary: walks the key with only what each step
// needs (no node records), under the same checks as the general decoder.
// Once a node's lowest byte is known not to lie below the image, and its
// state byte sits at least eight bytes before the image's end, every field
// can be read with one unchecked eight-byte load.
std::optional<std::uint64_t> FstMap::get(std::string_view key) const {
    // The empty map has no root at all; address 0 would read as FinalLeaf and
    // wrongly report the empty key as present.
    if (root_offset == 0) return std::nullopt;
    const std::uint8_t* data = image.data();
    const std::uint64_t size = image.size();
    const bool indexes = version >= 2;
    std::uint64_t a = root_offset;
    std::uint64_t sum = 0;
    for (char c : key) {
        const auto b = static_cast<std::uint8_t>(c);
        if (a == 0) return std::nullopt;  // FinalLeaf: no transitions
        if (a >= size) fst_fault("FST node address outside the image");
        const std::uint8_t s = data[a];
        const bool roomy = a + 8 <= size && a >= 7;
        if (s >= 0x80) {
            const std::uint8_t idx = s & 0x3f;
            const unsigned off = idx != 0 ? 1 : 2;  // state byte down to the widths byte
            const std::uint64_t p = below(a, off);
            if (roomy) [[likely]] {
                // The state byte and the seven bytes below it, which for most
                // One nodes is the whole node: one wait on memory per step.
                const std::uint64_t window = load8(data, a - 7);
                const std::uint8_t own =
                    idx != 0 ? static_cast<std::uint8_t>(kCommonInputs[idx - 1]) : static_cast<std::uint8_t>(window >> 48);
                if (own != b) return std::nullopt;
                if (s >= 0xC0) {  // OneNext: output 0, the node just below
                    a = p;
                    continue;
                }
                const std::uint8_t w = static_cast<std::uint8_t>(window >> (8 * (7 - off)));
                const unsigned tw = w >> 4;
                const unsigned ow = w & 0x0f;
                if (tw - 1 > 7) fst_fault("FST transition width out of range");
                if (ow > 8) fst_fault("FST output width out of range");
                const std::uint64_t end = below(p, tw + ow);
                std::uint64_t delta;
                if (off + tw + ow <= 7) {
                    const unsigned shift = 8 * (7 - off - tw);
                    delta = (window >> shift) & kWidthMask[tw];
                    sum += (window >> (shift - 8 * ow)) & kWidthMask[ow];
                } else {
                    delta = load8(data, p - tw) & kWidthMask[tw];
                    sum += load8(data, end) & kWidthMask[ow];
                }
                a = delta == 0 ? 0 : below(end, delta);
                continue;
            }
            const std::uint8_t own = idx != 0 ? static_cast<std::uint8_t>(kCommonInputs[idx - 1]) : data[a - 1];
            if (own != b) return std::nullopt;
            if (s >= 0xC0) {
                a = p;
                continue;
            }
            const std::uint8_t w = data[p];
            const unsigned tw = w >> 4;
            const unsigned ow = w & 0x0f;
            if (tw - 1 > 7) fst_fault("FST transition width out of range");
            if (ow > 8) fst_fault("FST output width out of range");
            const std::uint64_t end = below(p, tw + ow);
            const std::uint64_t delta = unpack(data, size, p - tw, tw);
            sum += unpack(data, size, end, ow);
            a = delta == 0 ? 0 : below(end, delta);
            continue;
        }
        std::uint32_t n = s & 0x3f;
        std::uint64_t p = below(a, 1);
        if (n == 0) {
            const std::uint8_t stored = data[p];
            n = stored == 1 ? 256 : stored;
            p = below(p, 1);
        }
        const std::uint8_t w = data[p];
        const unsigned tw = w >> 4;
        const unsigned ow = w & 0x0f;
        if (n == 0) return std::nullopt;
        if (tw - 1 > 7) fst_fault("FST transition width out of range");
        if (ow > 8) fst_fault("FST output width out of range");
        const bool indexed = indexes && n > 32;
        const bool final = (s & 0x40) != 0;
        const std::uint64_t end =
            below(p, std::uint64_t{n} * (1u + tw + ow) + (indexed ? 256u : 0u) + (final ? ow : 0u));
        const std::uint64_t top = p - (indexed ? 256 : 0);
        std::uint32_t i;
        if (indexed) {
            i = data[top + b];
            if (i >= n || data[top - 1 - i] != b) return std::nullopt;
        } else {
            int k = find_byte(data + (top - n), n, b, top - n + 32 <= size);
            if (k < 0) return std::nullopt;
            i = n - 1 - static_cast<std::uint32_t>(k);
        }
        const std::uint64_t at_delta = top - n - (i + 1) * std::uint64_t{tw};
        const std::uint64_t at_output = top - n - n * std::uint64_t{tw} - (i + 1) * std::uint64_t{ow};
        std::uint64_t delta;
        if (roomy) [[likely]] {
            delta = load8(data, at_delta) & kWidthMask[tw];
            sum += load8(data, at_output) & kWidthMask[ow];
        } else {
            delta = unpack(data, size, at_delta, tw);
            sum += unpack(data, size, at_output, ow);
        }
        a = delta == 0 ? 0 : below(end, delta);
    }
    if (a == 0) return sum;  // FinalLeaf
    FstNode node = decode_node(*this, a);
    if (!node.is_final) return std::nullopt;
    return sum + node.final_output;
}

FstStream FstMap::stream_all() const { return FstStream(*this, {}); }

FstStream FstMap::stream_prefix(std::string_view prefix) const { return FstStream(*this, prefix); }

FstStream::FstStream(const FstMap& map, std::string_view prefix) : map_(&map), prefix_(prefix) {
    if (map.root_offset == 0) return;  // the empty map: nothing to enumerate
    FstNode root = decode_node(map, map.root_offset);
    if (root.is_final) pending_empty_ = root.final_output;
    PrefixState start;
    start.kind = prefix_.empty() ? PrefixState::Matched : PrefixState::Partial;
    stack_.push_back(Frame{root, 0, 0, 0, start});
}

namespace {

// Advances the prefix state by one input byte; false when the path leaves
// the prefix.
inline bool advance(PrefixState& state, std::string_view prefix, std::uint8_t input) {
    if (state.kind != PrefixState::Partial) return state.kind == PrefixState::Matched;
    if (static_cast<std::uint8_t>(prefix[state.matched]) != input) {
        state.kind = PrefixState::Dead;
        return false;
    }
    if (state.matched + 1 == prefix.size()) {
        state.kind = PrefixState::Matched;
    } else {
        ++state.matched;
    }
    return true;
}

}  // namespace

std::optional<FstItem> FstStream::next() {
    if (pending_empty_) {
        std::uint64_t value = *pending_empty_;
        pending_empty_.reset();
        if (prefix_.empty()) return FstItem{std::string_view(), value};
    }
    while (!stack_.empty()) {
        Frame& top = stack_.back();
        if (top.next_transition >= top.node.ntrans || top.state.kind == PrefixState::Dead) {
            stack_.pop_back();
            continue;
        }
        std::uint32_t number = top.next_transition;
        PrefixState state = top.state;
        if (state.kind == PrefixState::Partial) {
            // Only the transition on the next prefix byte can lead to a match,
            // so the siblings that would die at once are skipped outright.
            auto found = find_input(*map_, top.node, static_cast<std::uint8_t>(prefix_[state.matched]));
            top.next_transition = top.node.ntrans;
            if (!found) continue;
            number = *found;
        } else {
            ++top.next_transition;
        }
        FstTransition t = nth_transition(*map_, top.node, number);
        if (!advance(state, prefix_, t.input)) continue;
        std::uint64_t output = top.output + t.output;
        key_.resize(top.depth);
        key_.push_back(static_cast<char>(t.input));
        FstNode child = decode_node(*map_, t.target);
        // A node with one transition that ends no key has nothing to come
        // back to, so runs of them are followed without frames; a key's
        // unshared tail costs one decode per byte and no stack traffic.
        bool alive = true;
        while (child.ntrans == 1 && !child.is_final) {
            FstTransition u = nth_transition(*map_, child, 0);
            if (!advance(state, prefix_, u.input)) {
                alive = false;
                break;
            }
            output += u.output;
            key_.push_back(static_cast<char>(u.input));
            child = decode_node(*map_, u.target);
        }
        if (!alive) continue;
        const bool accept = child.is_final && state.kind == PrefixState::Matched;
        if (child.ntrans > 0) {
            // `top` may dangle after this push. Field by field: a node built
            // in bytes and copied whole would stall on the wide reload.
            Frame& f = stack_.emplace_back();
            f.node.start = child.start;
            f.node.end = child.end;
            f.node.final_output = child.final_output;
            f.node.ntrans = child.ntrans;
            f.node.kind = child.kind;
            f.node.state = child.state;
            f.node.trans_width = child.trans_width;
            f.node.output_width = child.output_width;
            f.node.is_final = child.is_final;
            f.node.has_index = child.has_index;
            f.output = output;
            f.next_transition = 0;
            f.depth = static_cast<std::uint32_t>(key_.size());
            f.state = state;
        }
        if (accept) return FstItem{key_, output + child.final_output};
    }
    return std::nullopt;
}

}  // namespace orvello
