#include "format/fst.hpp"

#include <array>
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
// An input held twice (only in a damaged node) matches at its lowest position.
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

[[gnu::always_inline]] inline std::optional<std::uint32_t> find_input(const FstMap& map, const FstNode& node,
                                                                      std::uint8_t input) {
    const Bytes image = map.image;
    const std::uint8_t* data = image.data();
    switch (node.kind) {
        case NodeKind::FinalLeaf: return std::nullopt;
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
        case NodeKind::FinalLeaf: break;  // unreachable: ntrans is 0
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

constexpr std::uint64_t kWidthMask[9] = {
    0, 0xff, 0xffff, 0xffffff, 0xffffffff, 0xffffffffff, 0xffffffffffff, 0xffffffffffffff, 0xffffffffffffffff};

// The packed input of a One or OneNext node by its 6-bit index; entry 0 is
// never selected (the input then has its own byte).
constexpr auto kInputOf = [] {
    std::array<std::uint8_t, 64> t{};
    for (int i = 1; i < 64; ++i) t[i] = static_cast<std::uint8_t>(kCommonInputs[i - 1]);
    return t;
}();

// Eight bytes at `at`, which the caller knows lie inside the image.
inline std::uint64_t load8(const std::uint8_t* data, std::uint64_t at) {
    std::uint64_t v;
    std::memcpy(&v, data + at, 8);
    if constexpr (std::endian::native != std::endian::little) v = std::byteswap(v);
    return v;
}

// Nodes whose state byte lies in [kFastLow, size - 8] are read with whole
// eight- and sixteen-byte loads: the state byte's word, and the 32 bytes
// below the widths byte that hold the inputs of a Many node of up to 32
// transitions, all stay inside the image.
constexpr std::uint64_t kFastLow = 40;

// The outcome of one lookup step, returned in registers: a step that wrote
// through references would keep the walk's address in memory.
struct Step {
    std::uint64_t target = 0;
    std::uint64_t output = 0;
    bool found = false;  // the node has a transition on the byte
};

// One step through the general decoder, for the nodes the fast step leaves
// out: near either end of the image, FinalLeaf, wide nodes of version-1
// images.
[[gnu::noinline]] Step slow_step(const FstMap& map, std::uint64_t a, std::uint8_t b) {
    if (a == 0) return {};  // FinalLeaf: no transitions
    const FstNode node = decode_node(map, a);
    if (node.kind == NodeKind::Many && node.ntrans == 0) return {};
    const auto i = find_input(map, node, b);
    if (!i) return {};
    const FstTransition t = nth_transition(map, node, *i);
    return {t.target, t.output, true};
}

// The transition of a One node at `a` whose state byte lies in the fast
// range: `window` is the word ending at its state byte, `off` the distance
// down to its widths byte (1 with a packed input, 2 without). The node is at
// most 18 bytes and its state byte at least 40 bytes into the image, so every
// read stays inside it.
inline Step one_node_step(const std::uint8_t* data, std::uint64_t a, std::uint64_t window, unsigned off) {
    const unsigned w = static_cast<unsigned>(window >> (56 - 8 * off)) & 0xff;
    const unsigned tw = w >> 4;
    const unsigned ow = w & 0x0f;
    if (tw - 1 > 7) fst_fault("FST transition width out of range");
    if (ow > 8) fst_fault("FST output width out of range");
    const std::uint64_t end = a - off - tw - ow;
    std::uint64_t delta;
    if (off + tw <= 7) [[likely]] {
        delta = (window >> (8 * (7 - off - tw))) & kWidthMask[tw];
    } else {
        delta = load8(data, a - off - tw) & kWidthMask[tw];
    }
    const std::uint64_t output = load8(data, end) & kWidthMask[ow];
    if (delta > end) fst_fault("FST node extends below the start of the image");
    return {delta == 0 ? 0 : end - delta, output, true};
}

// Bit k set where the byte at from[k] equals b, for k in 0..31.
inline std::uint32_t matches_below(const std::uint8_t* from, std::uint8_t b) {
#if defined(__SSE2__)
    const __m128i needle = _mm_set1_epi8(static_cast<char>(b));
    const auto* v = reinterpret_cast<const __m128i*>(from);
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(v), needle))) |
           static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(v + 1), needle))) << 16;
#else
    std::uint32_t bits = 0;
    for (unsigned k = 0; k < 32; ++k) bits |= std::uint32_t{from[k] == b} << k;
    return bits;
#endif
}

// The transition of the lowest matching input byte, as the general decoder's
// scan finds it: `bits` has bit 31 for the input of transition 0, just below
// the widths byte, and bit 31 - i for transition i. Only a damaged node holds
// an input twice, and then lookups and streams must still agree.
inline unsigned lowest_position_transition(std::uint32_t bits) {
    return 31u - static_cast<unsigned>(std::countr_zero(bits));
}

// A lookup step at a Many node that stores its count in a byte or has more
// than 32 transitions; the caller has checked that a lies in the fast range.
[[gnu::always_inline]] inline Step wide_step(const FstMap& map, std::uint64_t a, std::uint8_t b) {
    const std::uint8_t* data = map.image.data();
    const unsigned s = data[a];
    std::uint64_t p = a - 1;
    unsigned n = s & 0x3f;
    if (n == 0) {
        n = data[p] == 1 ? 256 : data[p];
        --p;
    }
    if (n == 0) return {};
    if (n > 32 && map.version < 2) return slow_step(map, a, b);
    const unsigned w = data[p];
    const unsigned tw = w >> 4;
    const unsigned ow = w & 0x0f;
    if (tw - 1 > 7) fst_fault("FST transition width out of range");
    if (ow > 8) fst_fault("FST output width out of range");
    const bool indexed = n > 32;
    const bool final = (s & 0x40) != 0;
    const std::uint64_t end = below(p, std::uint64_t{n} * (1u + tw + ow) + (indexed ? 256u : 0u) + (final ? ow : 0u));
    const std::uint64_t top = p - (indexed ? 256 : 0);
    unsigned i;
    if (indexed) {
        i = data[top + b];
        // A damaged index could name a transition on another byte, which
        // would answer for a key that is not there.
        if (i >= n || data[top - 1 - i] != b) return {};
    } else {
        // The node lies inside the image and above its header, so the 32
        // bytes below its widths byte do too.
        const std::uint32_t bits =
            matches_below(data + top - 32, b) & static_cast<std::uint32_t>(0xffffffff00000000ull >> n);
        if (bits == 0) return {};
        i = lowest_position_transition(bits);
    }
    const std::uint64_t delta = load8(data, top - n - (i + 1) * std::uint64_t{tw}) & kWidthMask[tw];
    const std::uint64_t output =
        load8(data, top - n - n * std::uint64_t{tw} - (i + 1) * std::uint64_t{ow}) & kWidthMask[ow];
    return {delta == 0 ? 0 : below(end, delta), output, true};
}

}  // namespace

// Lookups wait mostly on bit scans and byte compares, which the x86-64-v3
// instructions (lzcnt, 32-byte compares) shorten; the loader picks the clone
// that the CPU runs. Only where GCC builds ifunc clones for ELF targets.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
#define ORVELLO_FST_CLONES [[gnu::target_clones("arch=x86-64-v3", "default")]]
#else
#define ORVELLO_FST_CLONES
#endif

// The hot path of the dictionary. Every node kind goes through the same
// arithmetic: the kind only selects operands, so a walk whose kinds change
// from byte to byte costs no mispredicted branches; a One node reads as a
// Many node with one transition and no input bytes below its widths, and a
// OneNext node's result replaces the computed one. The checks are those of
// the general decoder, each a comparison that never branches on a sound
// image.
ORVELLO_FST_CLONES std::optional<std::uint64_t> FstMap::get(std::string_view key) const {
    // The empty map has no root at all; address 0 would read as FinalLeaf and
    // wrongly report the empty key as present.
    if (root_offset == 0) return std::nullopt;
    const std::uint8_t* data = image.data();
    const std::uint64_t size = image.size();
    const std::uint64_t fast_high = size - 8;  // open guarantees size >= 36
    std::uint64_t a = root_offset;
    std::uint64_t sum = 0;
    for (char c : key) {
        const auto b = static_cast<std::uint8_t>(c);
        if (a < kFastLow || a > fast_high) [[unlikely]] {
            const Step step = slow_step(*this, a, b);
            if (!step.found) return std::nullopt;
            a = step.target;
            sum += step.output;
            continue;
        }
        // Each kind has its own straight path: the kinds along a key follow
        // each other predictably enough that branching on them is cheaper
        // than computing every kind's result and selecting one, and a
        // OneNext step then costs no wait on memory at all.
        // A node's fields and the nodes it leads to lie below its state
        // byte; fetching the line below now overlaps its miss with this one.
        __builtin_prefetch(data + (a >= 64 ? a - 64 : 0));
        const std::uint64_t window = load8(data, a - 7);  // the state byte and the seven below it
        const unsigned s = static_cast<unsigned>(window >> 56);
        const unsigned idx = s & 0x3f;
        const auto byte_below = [window](unsigned k) { return static_cast<unsigned>(window >> (56 - 8 * k)) & 0xff; };
        if (s >= 0x80) {
            const bool packed = idx != 0;
            const unsigned own = packed ? kInputOf[idx] : byte_below(1);
            if (own != b) return std::nullopt;
            const unsigned off = packed ? 1 : 2;  // down to the widths byte, or to the next node
            if (s >= 0xc0) {                      // OneNext: output 0, the node just below
                a -= off;
                continue;
            }
            const Step step = one_node_step(data, a, window, off);
            sum += step.output;
            a = step.target;
            continue;
        }
        if (idx == 0 || idx > 32) [[unlikely]] {
            // Wide nodes, and those that store their count in a byte: in
            // practice only the roots.
            const Step step = wide_step(*this, a, b);
            if (!step.found) return std::nullopt;
            a = step.target;
            sum += step.output;
            continue;
        }
        const unsigned n = idx;
        const unsigned w = byte_below(1);
        const unsigned tw = w >> 4;
        const unsigned ow = w & 0x0f;
        if (tw - 1 > 7) fst_fault("FST transition width out of range");
        if (ow > 8) fst_fault("FST output width out of range");
        const std::uint64_t p = a - 1;
        const std::uint64_t span = std::uint64_t{n} * (1 + tw + ow) + ((s & 0x40) != 0 ? ow : 0);
        if (span > p) fst_fault("FST node extends below the start of the image");
        // Bit 31 is the byte just below the widths byte, the input of
        // transition 0; only the top n bits are inputs.
        const std::uint32_t bits =
            matches_below(data + a - 33, b) & static_cast<std::uint32_t>(0xffffffff00000000ull >> n);
        if (bits == 0) return std::nullopt;
        const unsigned i = lowest_position_transition(bits);
        const std::uint64_t below_inputs = p - n;
        // Most deltas of small nodes take one byte; their address then needs
        // no multiplication.
        const std::uint64_t delta_at = tw == 1 ? below_inputs - 1 - i : below_inputs - (i + 1) * std::uint64_t{tw};
        const std::uint64_t delta = load8(data, delta_at) & kWidthMask[tw];
        sum += load8(data, below_inputs - std::uint64_t{n} * tw - (i + 1) * std::uint64_t{ow}) & kWidthMask[ow];
        const std::uint64_t end = p - span;
        if (delta > end) fst_fault("FST node extends below the start of the image");
        a = delta == 0 ? 0 : end - delta;
    }
    if (a == 0) return sum;  // FinalLeaf
    if (a >= kFastLow && a <= fast_high) {
        const unsigned s = data[a];
        if (s >= 0x80 || (s & 0x40) == 0) return std::nullopt;  // only a Many node can be final
        const unsigned n = s & 0x3f;
        if (n != 0 && n <= 32) {
            const unsigned w = data[a - 1];
            const unsigned tw = w >> 4;
            const unsigned ow = w & 0x0f;
            if (tw - 1 > 7) fst_fault("FST transition width out of range");
            if (ow > 8) fst_fault("FST output width out of range");
            const std::uint64_t span = std::uint64_t{n} * (1 + tw + ow) + ow;
            if (span > a - 1) fst_fault("FST node extends below the start of the image");
            return sum + (load8(data, a - 1 - span) & kWidthMask[ow]);
        }
    }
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

void FstStream::grow_key() { key_.resize(key_.size() < 32 ? 32 : 2 * key_.size()); }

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
        // A damaged Many node may hold an input twice; only the transition
        // that a lookup takes for it leads on, so that keys come once, with
        // the value a lookup gives.
        if (top.node.kind == NodeKind::Many && state.kind != PrefixState::Partial &&
            find_input(*map_, top.node, t.input) != number)
            continue;
        if (!advance(state, prefix_, t.input)) continue;
        std::uint64_t output = top.output + t.output;
        key_len_ = top.depth;
        push_key(t.input);
        // A node with one transition that ends no key has nothing to come
        // back to, so runs of them are followed without frames; a key's
        // unshared tail costs no stack traffic, and its One and OneNext
        // nodes are read straight from their bytes, under the checks of the
        // general decoder, without building node records.
        bool alive = true;
        std::uint64_t a = t.target;
        const std::uint8_t* data = map_->image.data();
        const std::uint64_t fast_high = map_->image.size() - 8;
        while (a >= kFastLow && a <= fast_high) {
            const std::uint64_t window = load8(data, a - 7);
            const unsigned s = static_cast<unsigned>(window >> 56);
            if (s < 0x80) break;
            const auto byte_below = [window](unsigned k) {
                return static_cast<unsigned>(window >> (56 - 8 * k)) & 0xff;
            };
            const unsigned idx = s & 0x3f;
            const auto input = static_cast<std::uint8_t>(idx != 0 ? kInputOf[idx] : byte_below(1));
            const unsigned off = idx != 0 ? 1 : 2;
            std::uint64_t next = a - off;  // OneNext: output 0, the node just below
            std::uint64_t out = 0;
            if (s < 0xc0) {
                const Step step = one_node_step(data, a, window, off);
                next = step.target;
                out = step.output;
            }
            if (!advance(state, prefix_, input)) {
                alive = false;
                break;
            }
            output += out;
            push_key(input);
            a = next;
        }
        if (!alive) continue;
        FstNode child = decode_node(*map_, a);
        while (child.ntrans == 1 && !child.is_final) {
            FstTransition u = nth_transition(*map_, child, 0);
            if (!advance(state, prefix_, u.input)) {
                alive = false;
                break;
            }
            output += u.output;
            push_key(u.input);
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
            f.depth = static_cast<std::uint32_t>(key_len_);
            f.state = state;
        }
        if (accept) return FstItem{std::string_view(key_.data(), key_len_), output + child.final_output};
    }
    return std::nullopt;
}

}  // namespace orvello
