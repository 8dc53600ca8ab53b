/*
 * Turns the collected counts into one little-endian byte image. All limits are checked before the
 * first byte is written; then come the header, the class totals and medians, the fixed-size base
 * and kind records, and last the text of the bases. The maps fix the order of the records, so
 * equal counts give equal bytes.
 */
#include "format/write/commonnesswriter.hpp"

#include <array>
#include <limits>

namespace orvello {

namespace {

void put_le(std::vector<std::uint8_t>& out, std::uint64_t v, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

Result<std::vector<std::uint8_t>> encode_commonness(const CommonnessCounts& counts) {
    // Summed in 64 bits so that adding 32-bit scores cannot wrap before the limit check below.
    std::array<std::uint64_t, kCommonnessClasses> totals{};
    for (const auto& [kind, score] : counts.kinds) {
        if (kind[0] >= kCommonnessClasses) return fail("commonness image: word class beyond the table");
        totals[kind[0]] += score;
    }
    std::uint64_t pool = 0;
    for (const auto& [base, score] : counts.bases) pool += base.size();
    constexpr std::uint64_t limit = std::numeric_limits<std::uint32_t>::max();
    if (pool > limit || counts.bases.size() > limit || counts.kinds.size() > limit)
        return fail("commonness image: too large");
    for (std::uint64_t total : totals)
        if (total > limit) return fail("commonness image: a class total overflows");

    std::vector<std::uint8_t> out(kCommonnessMagic.begin(), kCommonnessMagic.end());
    put_le(out, counts.bases.size(), 4);
    put_le(out, counts.kinds.size(), 4);
    put_le(out, pool, 4);
    put_le(out, counts.scale, 4);
    put_le(out, counts.tokens, 8);
    for (std::uint64_t total : totals) put_le(out, total, 4);
    for (std::uint32_t median : counts.class_medians) put_le(out, median, 4);
    // Records hold no length: with the bases auto and talo the offsets are 0 and 4, and the text
    // must be appended in this same map order.
    std::uint64_t offset = 0;
    for (const auto& [base, scores] : counts.bases) {
        put_le(out, offset, 4);
        put_le(out, scores.score, 4);
        put_le(out, scores.evidence, 4);
        offset += base.size();
    }
    for (const auto& [kind, score] : counts.kinds) {
        out.insert(out.end(), kind.begin(), kind.end());
        put_le(out, score, 4);
    }
    for (const auto& [base, score] : counts.bases) out.insert(out.end(), base.begin(), base.end());
    return out;
}

}  // namespace orvello
