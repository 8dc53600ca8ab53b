#include "format/fst.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>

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

constexpr std::uint64_t kFooterV3 = 20;
constexpr std::uint64_t kMinImage = 36;

// Reads `width` bytes at `at`; the caller has already proved the range lies
// inside the node, so no check here keeps the lookup loop tight.
inline std::uint64_t unpack(const std::uint8_t* data, std::uint64_t at, unsigned width) {
    std::uint64_t v = 0;
    for (unsigned i = 0; i < width; ++i) v |= std::uint64_t{data[at + i]} << (8 * i);
    return v;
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

FstNode FstMap::node_at(std::uint64_t address) const {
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
            if (n.is_final && n.output_width > 0) n.final_output = unpack(data, n.end, n.output_width);
            return n;
        }
    }
}

std::optional<std::uint32_t> FstMap::transition_for(const FstNode& node, std::uint8_t input) const {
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
                if (i < n) return i;
                return std::nullopt;
            }
            const std::uint8_t* inputs = data + (top - n);
            for (std::uint32_t k = 0; k < n; ++k)
                if (inputs[k] == input) return n - 1 - k;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

FstTransition FstMap::transition(const FstNode& node, std::uint32_t i) const {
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
            std::uint64_t delta = unpack(data, p - node.trans_width, node.trans_width);
            if (node.output_width > 0)
                t.output = unpack(data, p - node.trans_width - node.output_width, node.output_width);
            t.target = delta == 0 ? 0 : below(node.end, delta);
            break;
        }
        case NodeKind::Many: {
            std::uint64_t top = inputs_top(node);
            std::uint64_t n = node.ntrans;
            unsigned tw = node.trans_width;
            unsigned ow = node.output_width;
            t.input = data[top - 1 - i];
            std::uint64_t delta = unpack(data, top - n - (i + 1) * std::uint64_t{tw}, tw);
            if (ow > 0) t.output = unpack(data, top - n - n * tw - (i + 1) * std::uint64_t{ow}, ow);
            t.target = delta == 0 ? 0 : below(node.end, delta);
            break;
        }
    }
    return t;
}

std::optional<std::uint64_t> FstMap::get(std::string_view key) const {
    // The empty map has no root at all; address 0 would read as FinalLeaf and
    // wrongly report the empty key as present.
    if (root_offset == 0) return std::nullopt;
    FstNode node = node_at(root_offset);
    std::uint64_t sum = 0;
    for (char c : key) {
        auto i = transition_for(node, static_cast<std::uint8_t>(c));
        if (!i) return std::nullopt;
        FstTransition t = transition(node, *i);
        sum += t.output;
        node = node_at(t.target);
    }
    if (!node.is_final) return std::nullopt;
    return sum + node.final_output;
}

FstStream FstMap::stream_all() const { return FstStream(*this, {}); }

FstStream FstMap::stream_prefix(std::string_view prefix) const { return FstStream(*this, prefix); }

FstStream::FstStream(const FstMap& map, std::string_view prefix) : map_(&map), prefix_(prefix) {
    if (map.root_offset == 0) return;  // the empty map: nothing to enumerate
    FstNode root = map.node_at(map.root_offset);
    if (root.is_final) pending_empty_ = root.final_output;
    PrefixState start;
    start.kind = prefix_.empty() ? PrefixState::Matched : PrefixState::Partial;
    stack_.push_back(Frame{root, 0, 0, start});
}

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
            if (!stack_.empty()) key_.pop_back();
            continue;
        }
        std::uint32_t number = top.next_transition;
        PrefixState state = top.state;
        if (state.kind == PrefixState::Partial) {
            // Only the transition on the next prefix byte can lead to a match,
            // so the siblings that would die at once are skipped outright.
            auto found = map_->transition_for(top.node, static_cast<std::uint8_t>(prefix_[state.matched]));
            top.next_transition = top.node.ntrans;
            if (!found) continue;
            number = *found;
            if (state.matched + 1 == prefix_.size()) {
                state.kind = PrefixState::Matched;
            } else {
                ++state.matched;
            }
        } else {
            ++top.next_transition;
        }
        FstTransition t = map_->transition(top.node, number);
        std::uint64_t output = top.output + t.output;
        FstNode child = map_->node_at(t.target);
        key_.push_back(static_cast<char>(t.input));
        // `top` may dangle after this push.
        stack_.push_back(Frame{child, 0, output, state});
        if (child.is_final && state.kind == PrefixState::Matched) return FstItem{key_, output + child.final_output};
    }
    return std::nullopt;
}

}  // namespace orvello
