/*
 * Turns the sorted pairs of form and headword id from many parts into lists of distinct forms.
 * split_form_pairs picks boundary forms from a sample and finds where each falls in every part;
 * merge_ranges then lets threads draw range numbers from a shared counter and merge each range
 * through a heap. Each part must be sorted by form and then by id, because both the binary search
 * and the merge rely on it. Threads share only the counter and unchanging input, and each result
 * has its own slot.
 */
#include "databuild/inflectmerge.hpp"

#include <algorithm>
#include <atomic>
#include <queue>
#include <thread>

namespace orvello {

namespace {

MergedForms merge_range(const std::vector<FormPairs>& parts, const std::vector<std::size_t>& begin,
                        const std::vector<std::size_t>& end) {
    struct Cursor {
        std::size_t part, pos;
    };
    auto key = [&](const Cursor& c) {
        const FormPairs& fp = parts[c.part];
        return std::pair(fp.form(fp.pairs[c.pos]), fp.pairs[c.pos].id);
    };
    auto fresh = [&](const Cursor& c) { return parts[c.part].pairs[c.pos].fresh; };
    // priority_queue keeps the largest element on top, so the comparison is turned round to bring
    // up the smallest form and, among equal forms, the smallest id.
    auto later = [&](const Cursor& a, const Cursor& b) { return key(b) < key(a); };
    std::priority_queue<Cursor, std::vector<Cursor>, decltype(later)> heap(later);
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (begin[i] < end[i]) heap.push({i, begin[i]});
    MergedForms out;
    std::string_view current;
    bool any = false;
    while (!heap.empty()) {
        Cursor c = heap.top();
        heap.pop();
        auto [form, id] = key(c);
        if (!any || form != current) {
            out.forms.push_back({static_cast<std::uint32_t>(out.arena.size()),
                                 static_cast<std::uint32_t>(out.ids.size()), static_cast<std::uint16_t>(form.size()),
                                 0});
            out.arena += form;
            current = form;
            any = true;
        }
        MergedForms::Form& f = out.forms.back();
        // Equal ids of one form come out of the heap one after another, so comparing with the last
        // id is enough. The count is tested first because the last id may belong to the form
        // before. Id 7 coming from two parts with fresh 1 and 0 is stored once, with 0.
        if (f.ids_count == 0 || out.ids.back() != id) {
            out.ids.push_back(id);
            out.fresh.push_back(fresh(c));
            ++f.ids_count;
        } else {
            out.fresh.back() = out.fresh.back() && fresh(c);
        }
        if (++c.pos < end[c.part]) heap.push(c);
    }
    return out;
}

}  // namespace

FormRanges split_form_pairs(const std::vector<FormPairs>& parts, std::size_t wanted) {
    // Range boundaries from a sample of every part's forms.
    std::vector<std::string> sample;
    for (const FormPairs& p : parts)
        for (std::size_t i = 0; i < p.pairs.size(); i += 4096) sample.emplace_back(p.form(p.pairs[i]));
    std::sort(sample.begin(), sample.end());
    sample.erase(std::unique(sample.begin(), sample.end()), sample.end());
    // No more ranges than distinct samples plus one; without samples there is a single range.
    std::size_t ranges = std::min<std::size_t>(std::max<std::size_t>(1, wanted), sample.size() + 1);
    std::vector<std::string> bounds;
    // With 10 samples and 4 ranges the boundaries are samples 2, 5 and 7.
    for (std::size_t r = 1; r < ranges; ++r) bounds.push_back(sample[r * sample.size() / ranges]);
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    ranges = bounds.size() + 1;

    // A form never straddles two ranges: every cut is at a form's first pair.
    FormRanges out;
    // Row 0 stays at zero, the start of every part.
    out.cut.assign(ranges + 1, std::vector<std::size_t>(parts.size()));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const FormPairs& p = parts[i];
        out.cut[ranges][i] = p.pairs.size();
        for (std::size_t r = 1; r < ranges; ++r) {
            auto it = std::lower_bound(p.pairs.begin(), p.pairs.end(), bounds[r - 1],
                                       [&](const FormPairs::Pair& a, const std::string& b) { return p.form(a) < b; });
            out.cut[r][i] = static_cast<std::size_t>(it - p.pairs.begin());
        }
    }
    return out;
}

// Ranges up to first + n must exist, as each merge also reads the following row of cuts.
std::vector<MergedForms> merge_ranges(const std::vector<FormPairs>& parts, const FormRanges& ranges, std::size_t first,
                                      std::size_t n, unsigned threads) {
    std::vector<MergedForms> out(n);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t r; (r = next.fetch_add(1)) < n;)
            out[r] = merge_range(parts, ranges.cut[first + r], ranges.cut[first + r + 1]);
    };
    std::vector<std::thread> pool;
    // The calling thread works too: 4 threads for 10 ranges start 3 more.
    for (unsigned t = 1; t < std::min<std::size_t>(std::max(1u, threads), n); ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    return out;
}

}  // namespace orvello
