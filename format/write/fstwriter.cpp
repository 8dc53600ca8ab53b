/*
 * Builds a minimized automaton from sorted keys, sharing both beginnings and endings between them.
 * A new key keeps the part of the pending path it has in common with the key before it; the nodes
 * below that part can no longer change, so they are frozen, deepest first, and written out.
 * Freezing looks a node up by content in a hash table and reuses the address of an equal one. A
 * key's value is the sum of the outputs along its transitions plus the final output of its last
 * node. Finishing freezes what is left, writes the root last and appends the footer.
 */
#include "format/write/fstwriter.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>

#include "format/fst.hpp"

namespace orvello {

namespace {

// The place of a byte in this string, counted from 1, is its code in a node's state byte: 't' is
// 1, 'e' is 2, and the 63rd, 'G', is 63. The codes fill exactly six bits, and reordering the
// string would change the stored format.
constexpr char kCommonInputs[] = "te/oasripcnw.hlm-du012g=:bf3y5&_4v9678k%?xCDASFIBEjPTzRNM+LOqHG";

constexpr std::array<std::uint8_t, 256> make_packed_inputs() {
    std::array<std::uint8_t, 256> table{};
    // The bound leaves out the terminating NUL, so byte 0 keeps code 0, which means that the input
    // has to be stored as a byte of its own.
    for (std::size_t i = 0; i + 1 < sizeof(kCommonInputs); ++i)
        table[static_cast<std::uint8_t>(kCommonInputs[i])] = static_cast<std::uint8_t>(i + 1);
    return table;
}
constexpr std::array<std::uint8_t, 256> kPackedInput = make_packed_inputs();

// CRC-32C (Castagnoli, reflected polynomial 0x82F63B78), the checksum the
// footer carries over every byte before it.
constexpr std::array<std::uint32_t, 256> make_crc_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0x82F63B78u : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = make_crc_table();

std::uint32_t crc32c(const std::uint8_t* data, std::size_t size) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = kCrcTable[(c ^ data[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The fewest bytes that hold v: 0 needs none, 255 needs one, 256 has nine significant bits and
// needs two.
unsigned bytes_needed(std::uint64_t v) {
    return v == 0 ? 0 : static_cast<unsigned>((64 - std::countl_zero(v) + 7) / 8);
}

// Writes the low `width` bytes and drops any above them, so the width must come from bytes_needed
// or be known to suffice. A width of 0 writes nothing, which is how zero outputs cost no space.
void put_le(std::vector<std::uint8_t>& out, std::uint64_t v, unsigned width) {
    for (unsigned i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::string printable(std::string_view key) {
    std::string out = "\"";
    for (char c : key) {
        // Through unsigned char, bytes from 0x80 up compare as large values and not as negative
        // ones where char is signed.
        auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b >= 0x20 && b < 0x7f) {
            out += c;
        } else {
            out += fmt::format("\\x{:02x}", b);
        }
    }
    out += '"';
    return out;
}

struct Arc {
    std::uint8_t input;
    std::uint64_t output;
    // An address in the image; 0 stands for the final leaf without output, which is never stored.
    std::uint64_t target;
};

// A node of the unfinished path: its finished transitions, plus the one on
// the path (`last`) whose target is still being built.
struct Pending {
    bool is_final = false;
    std::uint64_t final_output = 0;
    std::vector<Arc> arcs;
    bool has_last = false;
    std::uint8_t last_input = 0;
    std::uint64_t last_output = 0;

    void reset() {
        is_final = false;
        final_output = 0;
        // clear() keeps the capacity, so a path node that is reused for key after key seldom
        // allocates.
        arcs.clear();
        has_last = false;
        last_input = 0;
        last_output = 0;
    }
};

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdull;
    return h ^ (h >> 32);
}

// Covers only the finished transitions, so the one still on the path must have been closed before
// the node is hashed.
std::uint64_t node_hash(const Pending& n) {
    std::uint64_t h = mix(n.is_final ? 1 : 2, n.final_output);
    for (const Arc& a : n.arcs) h = mix(mix(mix(h, a.input), a.output), a.target);
    return h | 1;  // 0 marks an empty registry slot
}

}  // namespace

struct FstWriter::Impl {
    std::vector<std::uint8_t> out;
    std::vector<Pending> path;  // path[d] is the node reached by the first d bytes of the last key
    std::size_t depth = 0;      // path[0..depth] is in use
    std::string last_key;
    std::uint64_t key_count = 0;
    bool finished = false;

    // Stored nodes by content, so that identical sub-automata are written
    // once. Slots hold only the hash and the address: the content is compared
    // by decoding the stored bytes, which keeps the table at 16 bytes a node.
    struct Slot {
        std::uint64_t hash = 0;
        std::uint64_t address = 0;
    };
    // The size stays a power of two, because `hash & (size - 1)` picks the slot.
    std::vector<Slot> registry = std::vector<Slot>(1u << 16);
    std::size_t registered = 0;

    Impl() {
        put_le(out, 3, 8);  // version
        put_le(out, 0, 8);  // type
        // The root exists before the first key, since add() writes to path[0] even for the empty
        // key.
        path.resize(1);
    }

    // A reader over the bytes written so far, without a footer yet. It is made anew for each
    // comparison because `out` grows, and may move, between them.
    FstMap view() const {
        FstMap m;
        m.version = 3;
        m.image = Bytes(out.data(), out.size());
        return m;
    }

    bool same(const Pending& n, std::uint64_t address) const {
        FstMap m = view();
        FstNode stored = m.node_at(address);
        if (stored.is_final != n.is_final || stored.ntrans != n.arcs.size()) return false;
        if (n.is_final && stored.final_output != n.final_output) return false;
        for (std::uint32_t i = 0; i < stored.ntrans; ++i) {
            FstTransition t = m.transition(stored, i);
            const Arc& a = n.arcs[i];
            if (t.input != a.input || t.output != a.output || t.target != a.target) return false;
        }
        return true;
    }

    void grow_registry() {
        // Slots depend on the mask, so each entry is placed again from its hash. The entries are
        // already distinct, which is why only an empty slot is looked for and no content is
        // compared.
        std::vector<Slot> old = std::move(registry);
        registry.assign(old.size() * 2, Slot{});
        std::size_t mask = registry.size() - 1;
        for (const Slot& s : old) {
            if (s.hash == 0) continue;
            std::size_t i = s.hash & mask;
            while (registry[i].hash != 0) i = (i + 1) & mask;
            registry[i] = s;
        }
    }

    std::uint64_t freeze(const Pending& n) {
        if (n.is_final && n.final_output == 0 && n.arcs.empty()) return 0;  // FinalLeaf
        std::uint64_t h = node_hash(n);
        std::size_t mask = registry.size() - 1;
        std::size_t i = h & mask;
        while (registry[i].hash != 0) {
            // Equal hashes only make a match likely; the stored bytes decide, since a false match
            // would give keys the wrong endings.
            if (registry[i].hash == h && same(n, registry[i].address)) return registry[i].address;
            i = (i + 1) & mask;
        }
        std::uint64_t address = write(n);
        registry[i] = Slot{h, address};
        // The table doubles once more than half of it is used, first at the 32769th stored node.
        // Some slots thus stay empty, and the probe loop above relies on that to end.
        if (++registered * 2 > registry.size()) grow_registry();
        return address;
    }

    // Appends the node's bytes, lowest first, and returns its address (the
    // state byte, written last).
    std::uint64_t write(const Pending& n) {
        const std::uint64_t end = out.size();
        const std::size_t count = n.arcs.size();
        if (!n.is_final && count == 1) {
            const Arc& a = n.arcs[0];
            std::uint8_t packed = kPackedInput[a.input];
            // The target is the node written just before this one, so its address need not be
            // stored: the node takes one byte, or two when the input has no code.
            if (a.output == 0 && a.target != 0 && a.target + 1 == end) {
                if (packed == 0) out.push_back(a.input);
                out.push_back(static_cast<std::uint8_t>(0xC0 | packed));
                return out.size() - 1;
            }
            // Targets are stored as the distance back from this node's first byte. A stored target
            // lies before that byte, so a real distance is at least 1 and 0 is free to mean the
            // final leaf.
            std::uint64_t delta = a.target == 0 ? 0 : end - a.target;
            unsigned tw = std::max(1u, bytes_needed(delta));
            unsigned ow = bytes_needed(a.output);
            put_le(out, a.output, ow);
            put_le(out, delta, tw);
            // Both widths share one byte, targets in the high half and outputs in the low half: a
            // distance of 100 and an output of 300 give 0x12.
            out.push_back(static_cast<std::uint8_t>(tw << 4 | ow));
            if (packed == 0) out.push_back(a.input);
            out.push_back(static_cast<std::uint8_t>(0x80 | packed));
            return out.size() - 1;
        }

        // All targets share one width and all outputs another, the largest that any of them needs,
        // so a reader can compute where transition i lies instead of walking over the others.
        unsigned tw = 1;
        unsigned ow = n.is_final ? bytes_needed(n.final_output) : 0;
        for (const Arc& a : n.arcs) {
            tw = std::max(tw, bytes_needed(a.target == 0 ? 0 : end - a.target));
            ow = std::max(ow, bytes_needed(a.output));
        }
        if (n.is_final) put_le(out, n.final_output, ow);
        // Transitions go out last to first because a node is read downwards from its state byte,
        // which puts transition 0 nearest to it.
        for (std::size_t k = count; k-- > 0;) put_le(out, n.arcs[k].output, ow);
        for (std::size_t k = count; k-- > 0;) {
            const Arc& a = n.arcs[k];
            put_le(out, a.target == 0 ? 0 : end - a.target, tw);
        }
        for (std::size_t k = count; k-- > 0;) out.push_back(n.arcs[k].input);
        if (count > 32) {
            // Beyond 32 transitions a table from input byte to transition number replaces the
            // search; 255 fills the entries of inputs that have none.
            std::array<std::uint8_t, 256> index;
            index.fill(255);
            for (std::size_t k = 0; k < count; ++k) index[n.arcs[k].input] = static_cast<std::uint8_t>(k);
            out.insert(out.end(), index.begin(), index.end());
        }
        out.push_back(static_cast<std::uint8_t>(tw << 4 | ow));
        std::uint8_t state = n.is_final ? 0x40 : 0x00;
        // Counts from 1 to 63 fit the low six bits of the state byte. Otherwise those bits stay 0
        // and the count has its own byte, where 256, which does not fit, is written as 1; a real
        // count of 1 never gets there.
        if (count >= 1 && count <= 63) {
            state |= static_cast<std::uint8_t>(count);
        } else {
            out.push_back(count == 256 ? 1 : static_cast<std::uint8_t>(count));
        }
        out.push_back(state);
        return out.size() - 1;
    }

    // Freezes path[d] and hands it to its parent as a finished transition.
    void close(std::size_t d) {
        // freeze() reads only finished transitions, so path[d + 1] must be closed before path[d].
        // The root has no parent and is never closed here.
        std::uint64_t address = freeze(path[d]);
        Pending& parent = path[d - 1];
        parent.arcs.push_back(Arc{parent.last_input, parent.last_output, address});
        parent.has_last = false;
    }

    Result<void> add(std::string_view key, std::uint64_t value) {
        if (finished) return fail("the FST writer has already finished its image");
        // string_view compares bytes as unsigned values, so each node receives its transitions in
        // ascending input order. The count is tested first so that an empty first key is not taken
        // for a duplicate of the empty last_key.
        if (key_count > 0 && key <= std::string_view(last_key)) {
            if (key == last_key) return fail(fmt::format("duplicate key: {}", printable(key)));
            return fail(fmt::format("key out of order: {} after {}", printable(key), printable(last_key)));
        }
        std::size_t prefix = 0;
        std::size_t limit = std::min(key.size(), last_key.size());
        while (prefix < limit && key[prefix] == last_key[prefix]) ++prefix;

        // Keep on each shared transition only what both keys agree on, and
        // push the rest one level down so the old keys keep their values.
        for (std::size_t d = 0; d < prefix; ++d) {
            Pending& node = path[d];
            // With "ab" = 5 stored and "ac" = 3 arriving, 'a' keeps 3, the remaining 2 moves to
            // 'b', and 'c' gets 0: the sums are still 5 and 3.
            std::uint64_t common = std::min(node.last_output, value);
            std::uint64_t rest = node.last_output - common;
            node.last_output = common;
            value -= common;
            if (rest != 0) {
                Pending& child = path[d + 1];
                // Every way on from the child belongs to earlier keys, so its finished
                // transitions, its pending one and its own end all have to take the rest.
                for (Arc& a : child.arcs) a.output += rest;
                if (child.has_last) child.last_output += rest;
                if (child.is_final) child.final_output += rest;
            }
        }

        // Only after the outputs have moved down: a frozen node's bytes may be shared and cannot
        // be changed any more.
        for (std::size_t d = depth; d > prefix; --d) close(d);
        depth = prefix;

        if (key.size() == prefix) {
            // Only the very first key can end here: the empty key.
            path[0].is_final = true;
            path[0].final_output = value;
        } else {
            if (path.size() < key.size() + 1) path.resize(key.size() + 1);
            Pending& branch = path[prefix];
            branch.has_last = true;
            branch.last_input = static_cast<std::uint8_t>(key[prefix]);
            // What is left of the value goes on the first transition that is new; those after it
            // carry 0, which lets more endings be equal and be stored once.
            branch.last_output = value;
            // These entries may still hold the closed nodes of earlier keys, so each is reset
            // before use.
            for (std::size_t d = prefix + 1; d <= key.size(); ++d) {
                Pending& node = path[d];
                node.reset();
                if (d < key.size()) {
                    node.has_last = true;
                    node.last_input = static_cast<std::uint8_t>(key[d]);
                }
            }
            path[key.size()].is_final = true;
            depth = key.size();
        }
        last_key.assign(key);
        ++key_count;
        return {};
    }

    std::vector<std::uint8_t> finish() {
        if (finished) return {};
        finished = true;
        std::uint64_t root = 0;
        if (key_count > 0) {
            for (std::size_t d = depth; d > 0; --d) close(d);
            // The root is always written, even when a stored node matches it
            // or it could be FinalLeaf, so that it is the last node and a map
            // holding only the empty key is told apart from the empty map.
            root = write(path[0]);
        }
        // The footer is the key count, the root address and the checksum. The checksum is computed
        // before its own bytes are appended, so it covers the other two fields.
        put_le(out, key_count, 8);
        put_le(out, root, 8);
        put_le(out, crc32c(out.data(), out.size()), 4);
        std::vector<std::uint8_t> image = std::move(out);
        out.clear();
        registry.clear();
        registry.shrink_to_fit();
        path.clear();
        return image;
    }
};

FstWriter::FstWriter() : impl_(std::make_unique<Impl>()) {}
// Defaulted here and not in the header, because destroying or moving the unique_ptr needs the
// complete Impl. A writer that was moved from holds none and may only be assigned to or destroyed.
FstWriter::~FstWriter() = default;
FstWriter::FstWriter(FstWriter&&) noexcept = default;
FstWriter& FstWriter::operator=(FstWriter&&) noexcept = default;

Result<void> FstWriter::add(std::string_view key, std::uint64_t value) { return impl_->add(key, value); }

std::vector<std::uint8_t> FstWriter::finish() { return impl_->finish(); }

// Stops at the first key that add() refuses and returns its error, so the items must be in
// strictly ascending byte order.
Result<std::vector<std::uint8_t>> build_fst(const std::vector<std::pair<std::string, std::uint64_t>>& sorted_items) {
    FstWriter writer;
    for (const auto& [key, value] : sorted_items) {
        if (auto r = writer.add(key, value); !r) return std::unexpected(r.error());
    }
    return writer.finish();
}

}  // namespace orvello
