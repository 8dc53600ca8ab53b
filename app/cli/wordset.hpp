#pragma once
// The distinct words of a text, kept whole so that two words are told apart
// by their bytes, never by a hash alone, within a fixed memory budget.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvello::cli {

class WordSet {
public:
    enum class Added { New, Seen, Full };
    using Id = std::uint32_t;

    // `budget`: bytes for the words and the table together (as held, not
    // counting what the allocator rounds up).
    explicit WordSet(std::size_t budget);

    // New words get the next id (0, 1, ...); Full leaves the set unchanged.
    Added add(std::string_view word);
    std::string_view word(Id id) const;
    std::size_t size() const { return starts_.size(); }
    std::size_t bytes_used() const;

private:
    std::uint64_t hash(std::string_view word) const;
    void grow();

    std::size_t budget_;
    // A key of the process's own, so that crafted words cannot all fall into
    // one run of the table and make each insertion slow.
    std::array<std::uint64_t, 2> key_;
    std::string text_;                   // the words back to back
    std::vector<std::uint32_t> starts_;  // by id: where the word starts in text_; it ends at the next start
    std::vector<std::uint32_t> slots_;   // id + 1, or 0 for an empty slot
    std::vector<std::uint32_t> tags_;    // the high half of each slot's hash, to skip most comparisons
};

}  // namespace orvello::cli
