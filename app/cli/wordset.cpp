/*
 * Keeps a set of distinct words within a byte budget. The words lie end to end in text_, starts_
 * holds where each begins, and an open-addressing table finds them: slots_ holds a word's id plus
 * one, with 0 for empty, and tags_ the upper half of its hash. add looks a word up, checks the
 * budget, grows the table if needed and only then stores.
 */
#include "app/cli/wordset.hpp"

#include <bit>
#include <cstring>
#include <limits>
#include <random>

namespace orvello::cli {

namespace {

// SipHash-1-3: a keyed hash whose collisions cannot be found without the key.
std::uint64_t siphash13(std::string_view data, const std::array<std::uint64_t, 2>& key) {
    std::uint64_t v0 = 0x736f6d6570736575ULL ^ key[0], v1 = 0x646f72616e646f6dULL ^ key[1];
    std::uint64_t v2 = 0x6c7967656e657261ULL ^ key[0], v3 = 0x7465646279746573ULL ^ key[1];
    const auto round = [&] {
        v0 += v1;
        v1 = std::rotl(v1, 13);
        v1 ^= v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = std::rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = std::rotl(v1, 17);
        v1 ^= v2;
        v2 = std::rotl(v2, 32);
    };
    const std::size_t whole = data.size() / 8 * 8;
    for (std::size_t i = 0; i < whole; i += 8) {
        std::uint64_t m;
        std::memcpy(&m, data.data() + i, 8);
        // Blocks are read as little-endian, so the same key and word give the same hash on either
        // byte order.
        if constexpr (std::endian::native == std::endian::big) m = std::byteswap(m);
        v3 ^= m;
        round();
        v0 ^= m;
    }
    // The last block holds the 0 to 7 bytes left over, with the length's low byte on top. For 11
    // bytes, bytes 8 to 10 go to shifts 0, 8 and 16, and 11 goes to shift 56.
    std::uint64_t last = std::uint64_t{data.size() & 0xff} << 56;
    for (std::size_t i = whole; i < data.size(); ++i)
        last |= std::uint64_t{static_cast<unsigned char>(data[i])} << (8 * (i - whole));
    v3 ^= last;
    round();
    v0 ^= last;
    v2 ^= 0xff;
    round();
    round();
    round();
    return v0 ^ v1 ^ v2 ^ v3;
}

// Has to be a power of two, as positions are found by masking with size - 1; doubling keeps it
// one.
constexpr std::size_t first_slots = 1024;

}  // namespace

WordSet::WordSet(std::size_t budget) : budget_(budget) {
    std::random_device random;
    // Each set draws its own key, so hashes must not be compared between sets or stored.
    for (std::uint64_t& k : key_) k = (std::uint64_t{random()} << 32) ^ random();
}

std::uint64_t WordSet::hash(std::string_view word) const { return siphash13(word, key_); }

// A word ends where the next begins, and the last one at the end of text_: after "talo" and "auto"
// starts_ is {0, 4}. The view points into text_, so adding a word can invalidate it.
std::string_view WordSet::word(Id id) const {
    const std::uint32_t end = id + 1 < starts_.size() ? starts_[id + 1] : static_cast<std::uint32_t>(text_.size());
    return std::string_view(text_).substr(starts_[id], end - starts_[id]);
}

std::size_t WordSet::bytes_used() const {
    return text_.size() + (starts_.size() + slots_.size() + tags_.size()) * sizeof(std::uint32_t);
}

void WordSet::grow() {
    const std::size_t size = slots_.empty() ? first_slots : slots_.size() * 2;
    std::vector<std::uint32_t> slots(size, 0), tags(size, 0);
    // The stored words are all different, so moving one needs only the next free slot and no
    // comparison.
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i] == 0) continue;
        const std::uint64_t h = hash(word(slots_[i] - 1));
        std::size_t at = h & (size - 1);
        while (slots[at] != 0) at = (at + 1) & (size - 1);
        slots[at] = slots_[i];
        tags[at] = static_cast<std::uint32_t>(h >> 32);
    }
    slots_ = std::move(slots);
    tags_ = std::move(tags);
}

WordSet::Added WordSet::add(std::string_view word) {
    const std::uint64_t h = hash(word);
    const auto tag = static_cast<std::uint32_t>(h >> 32);
    const auto find = [&] {
        std::size_t at = h & (slots_.size() - 1);
        // The tag is compared first, so the text is read only when the upper hash halves agree.
        // The loop ends because the table always keeps empty slots.
        for (; slots_[at] != 0; at = (at + 1) & (slots_.size() - 1))
            if (tags_[at] == tag && this->word(slots_[at] - 1) == word) break;
        return at;
    };
    // Needed before the first find, which would otherwise mask with a size of zero.
    if (slots_.empty()) grow();
    std::size_t at = find();
    // Comes before the budget checks, so a known word is still reported as Seen when the set is
    // full.
    if (slots_[at] != 0) return Added::Seen;
    // The second test keeps every offset within the 32 bits of starts_. Full is returned before
    // any word is stored, so the words already held stay usable.
    if (bytes_used() + word.size() + sizeof(std::uint32_t) > budget_ ||
        text_.size() + word.size() > std::numeric_limits<std::uint32_t>::max())
        return Added::Full;
    // Keeps the table at most three quarters full: 1024 slots take 768 words, and the 769th (3076
    // > 3072) makes it grow.
    if ((starts_.size() + 1) * 4 > slots_.size() * 3) {
        // Growing doubles the table; both tables are held while it moves.
        if (bytes_used() + slots_.size() * 2 * 2 * sizeof(std::uint32_t) * 3 / 2 > budget_) return Added::Full;
        grow();
        // The old position belonged to the smaller table, so the free slot has to be found again.
        at = find();
    }
    // Taken before the text is appended, so it is the word's start. The size after this push is
    // the new id plus one, just what the slot stores.
    starts_.push_back(static_cast<std::uint32_t>(text_.size()));
    text_ += word;
    slots_[at] = static_cast<std::uint32_t>(starts_.size());
    tags_[at] = tag;
    return Added::New;
}

}  // namespace orvello::cli
