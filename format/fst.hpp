#pragma once
// Read-only sorted map from byte strings to u64 values over an FST image that
// is used in place (never copied). Lookups allocate nothing; a stream
// allocates only its frame stack and key buffer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/bytes.hpp"
#include "format/error.hpp"

namespace orvello {

enum class NodeKind : std::uint8_t { OneNext, One, Many, FinalLeaf };

struct FstNode {
    std::uint64_t start = 0;         // address of the state byte
    std::uint64_t end = 0;           // address of the lowest byte
    std::uint64_t final_output = 0;  // 0 unless final
    std::uint32_t ntrans = 0;
    NodeKind kind = NodeKind::FinalLeaf;
    std::uint8_t state = 0;
    std::uint8_t trans_width = 0;   // T
    std::uint8_t output_width = 0;  // O
    bool is_final = true;
    bool has_index = false;  // a 256-byte input index precedes the widths byte
};

struct FstTransition {
    std::uint8_t input = 0;
    std::uint64_t output = 0;
    std::uint64_t target = 0;
};

// Prefix matching state of a stream: Matched, Partial(p) or Dead.
struct PrefixState {
    enum Kind : std::uint8_t { Matched, Partial, Dead } kind = Matched;
    std::uint32_t matched = 0;  // p for Partial
};

struct FstItem {
    std::string_view key;  // view into the stream's key buffer, valid until the next call
    std::uint64_t value = 0;
};

class FstStream;

struct FstMap {
    std::uint64_t version = 0;
    std::uint64_t type = 0;
    std::uint64_t root_offset = 0;
    std::uint64_t stored_key_count = 0;
    std::optional<std::uint32_t> checksum;  // read, never verified
    Bytes image;

    // Validates header and footer only; every failure reads "FST error".
    static Result<FstMap> open(Bytes image);

    std::uint64_t key_count() const { return stored_key_count; }
    std::optional<std::uint64_t> get(std::string_view key) const;
    FstStream stream_all() const;
    FstStream stream_prefix(std::string_view prefix) const;

    FstNode node_at(std::uint64_t address) const;
    std::optional<std::uint32_t> transition_for(const FstNode& node, std::uint8_t input) const;
    FstTransition transition(const FstNode& node, std::uint32_t i) const;
};

class FstStream {
public:
    FstStream(const FstMap& map, std::string_view prefix);
    // The next key in ascending byte order and its value, or nothing at the end.
    std::optional<FstItem> next();

private:
    struct Frame {
        FstNode node;
        std::uint64_t output;
        std::uint32_t next_transition;
        std::uint32_t depth;  // length of the key at this node
        PrefixState state;
    };
    const FstMap* map_;
    std::string prefix_;
    std::optional<std::uint64_t> pending_empty_;
    std::vector<Frame> stack_;
    // The key is key_[0, key_len_); the rest is room to grow into, so that
    // appending a byte is a store rather than a string operation.
    std::string key_;
    std::size_t key_len_ = 0;

    void grow_key();
    void push_key(std::uint8_t byte) {
        if (key_len_ == key_.size()) [[unlikely]]
            grow_key();
        key_[key_len_++] = static_cast<char>(byte);
    }
};

// Faults that only a damaged image can cause (a read outside the image, an
// impossible width, a transition number out of range) go through one
// function. By default it prints the message and aborts; tests and fuzzers
// install their own (which must not return, e.g. it throws or longjmps).
using FstFaultHandler = void (*)(const char* message);
FstFaultHandler set_fst_fault_handler(FstFaultHandler handler);  // returns the previous one
[[noreturn]] void fst_fault(const char* message);

}  // namespace orvello
