// write_inflection_images: plan, enumerate, merge the per-task pairs in key
// order and stream them into the two images.
#include "databuild/inflectwrite.hpp"

#include <fmt/format.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "core/analyser.hpp"
#include "databuild/backwards.hpp"
#include "databuild/dictzip.hpp"
#include "databuild/inflectmerge.hpp"
#include "databuild/inflectplan.hpp"
#include "databuild/inflectwalk.hpp"
#include "format/multi.hpp"
#include "format/voikkofile.hpp"
#include "format/write/fstwriter.hpp"
#include "format/write/multiwriter.hpp"

namespace orvello {

namespace {

// A stream keeps its error state, so the single check after close covers a failed open, a short
// write and a failed flush. The check has to follow close, because buffered bytes may only reach
// the disk there. An existing file is truncated first.
Result<void> write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return fail(fmt::format("cannot write {}", path.string()));
    return {};
}

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

// Base ids are positions in `headwords`, and has_forms, the plan and the merged ids all index by
// them. The steps build on each other: plan, walk, walk the fallback compounds, add the headwords'
// own spellings, then merge. Nothing is written to out_dir until the merge and the encoding have
// succeeded, so an earlier failure leaves existing images untouched.
Result<InflectionReport> write_inflection_images(const InflectionSources& sources,
                                                 const std::vector<HeadwordInfo>& headwords,
                                                 const std::filesystem::path& out_dir, unsigned threads) {
    auto t0 = std::chrono::steady_clock::now();
    // More threads than the CPUs this process may run on only cost memory.
    cpu_set_t cpus;
    // If the affinity call fails, the requested thread count stands.
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0)
        threads = std::min<unsigned>(threads, static_cast<unsigned>(CPU_COUNT(&cpus)));
    // The merge loop below advances by `threads`, so zero would keep it from ever moving on.
    threads = std::max(1u, threads);
    auto vfst = load_vfst(sources.mor_vfst);
    if (!vfst) return fail(vfst.error());
    // Strict order also rules out duplicates, which gives each text exactly one id. The binary
    // search in the merge loop depends on it. The index in the message is that of the second
    // headword of the offending pair.
    for (std::size_t i = 1; i < headwords.size(); ++i)
        if (!(headwords[i - 1].text < headwords[i].text))
            return fail(fmt::format("headwords are not in ascending order at {}", i));
    // With the list below this bound, every position fits under multi_value_flag and the casts to
    // 32 bits further down lose nothing.
    if (headwords.size() >= multi_value_flag) return fail("too many headwords for 31-bit base ids");

    // The time taken as plan_s runs from the start of the function, so it includes loading the
    // transducer and checking the headword order.
    InflectionPlan plan = plan_inflections(*vfst, headwords, threads);
    double plan_s = seconds_since(t0);
    WalkCounts counts;
    std::vector<FormPairs> parts = enumerate_forms(*vfst, plan, threads, counts);

    // Indexed by base id. It decides which fallback compounds are walked and which spellings are
    // added, and finally gives the count of headwords with forms.
    std::vector<bool> has_forms(headwords.size(), false);
    for (const FormPairs& part : parts)
        for (const FormPairs::Pair& p : part.pairs) has_forms[p.id] = true;
    // A fallback compound is walked whole only if the first walk left its headword without a
    // single pair, so this filter must run after has_forms is filled from `parts`.
    std::vector<CompoundPlan> fallback;
    for (const CompoundPlan& c : plan.fallback)
        if (!has_forms[c.id]) fallback.push_back(c);
    // The pairs are read before the part is moved from. They hold offsets into their own arena
    // instead of pointers, so they stay valid after the move.
    for (FormPairs& part : enumerate_compounds(*vfst, fallback, threads, counts)) {
        for (const FormPairs::Pair& p : part.pairs) has_forms[p.id] = true;
        parts.push_back(std::move(part));
    }
    double walk_s = seconds_since(t0) - plan_s;

    // Every headword that got forms, or that the analyser gives as its own
    // base form, is also a form of itself.
    FormPairs self;
    // A headword that qualifies only through own_base_form is marked here as well, so the report
    // counts it among those with forms. The pairs are added with `fresh` left false and so do not
    // look like finds of the derivation rules.
    for (std::size_t i = 0; i < headwords.size(); ++i) {
        if (!has_forms[i] && !plan.own_base_form[i]) continue;
        self.add(headwords[i].text, static_cast<std::uint32_t>(i));
        has_forms[i] = true;
    }
    // Brings these pairs into the (form, id) order that FormPairs promises after `finish`, before
    // they join the other parts.
    self.finish();
    parts.push_back(std::move(self));

    // A form that is a headword itself keeps only the headwords it is a form of.
    auto mor_bytes = read_whole_file(sources.mor_vfst);
    if (!mor_bytes) return fail(mor_bytes.error());
    auto analyser = load_analyser(as_bytes(*mor_bytes));
    if (!analyser) return fail(with_context("the analyser", analyser.error()));
    // Holds a pointer to the analyser, which must therefore outlive it. Its counter and sample
    // start empty and are read for the report after the merge.
    BackwardsReadings backwards{&*analyser, {}, 0, {}};
    std::vector<std::uint32_t> kept;

    // Merged in waves of one range per thread, so only a slice of the
    // merged index exists beside the pairs at any time.
    FormRanges ranges = split_form_pairs(parts, std::size_t{threads} * 8);
    FstWriter writer;
    std::vector<MultiEntry> multi;
    InflectionReport report;
    std::uint64_t capped = 0, fresh_pairs = 0, fresh_forms = 0;
    for (std::size_t first = 0; first < ranges.count(); first += threads) {
        // The last wave may be shorter: 10 ranges on 4 threads are merged as 4, 4 and 2.
        std::size_t n = std::min<std::size_t>(threads, ranges.count() - first);
        for (const MergedForms& range : merge_ranges(parts, ranges, first, n, threads)) {
            for (const MergedForms::Form& f : range.forms) {
                // A form counts as fresh only if all its pairs are. Flags 1 and 0 add one to
                // fresh_pairs and nothing to fresh_forms. Both are counted before the filter
                // below, so ids it drops are still included.
                bool all_fresh = true;
                for (std::size_t i = f.ids_begin; i < f.ids_begin + f.ids_count; ++i) {
                    fresh_pairs += range.fresh[i];
                    all_fresh = all_fresh && range.fresh[i];
                }
                fresh_forms += all_fresh;
                // Copied into a reused buffer, so that the filter can erase ids without disturbing
                // the merged range.
                kept.assign(range.ids.begin() + f.ids_begin, range.ids.begin() + f.ids_begin + f.ids_count);
                // lower_bound yields the first headword not less than the form, which may be a
                // different word or the end; hence both tests in the next condition.
                const auto own = std::lower_bound(headwords.begin(), headwords.end(), range.text(f),
                                                  [](const HeadwordInfo& h, std::string_view t) { return h.text < t; });
                // The filter applies only to a form with several ids, spelled like a headword
                // whose own id is among them. A form with a single id passes through unchanged.
                if (kept.size() > 1 && own != headwords.end() && own->text == range.text(f)) {
                    const auto own_id = static_cast<std::uint32_t>(own - headwords.begin());
                    if (std::find(kept.begin(), kept.end(), own_id) != kept.end())
                        std::erase_if(kept,
                                      [&](std::uint32_t id) { return backwards.drops(own->text, headwords[id].text); });
                }
                // Counted after the filter, so ids already dropped do not make a list look cut. A
                // list of exactly max_multi_ids is not counted.
                capped += kept.size() > max_multi_ids;
                const std::uint64_t value = multi_value(multi, kept);
                if (auto r = writer.add(range.text(f), value); !r)
                    return fail(with_context(fmt::format("adding the form \"{}\"", range.text(f)), r.error()));
                ++report.forms;
            }
        }
    }
    // The pairs are no longer needed once the last range is merged; they are released before the
    // tables are encoded.
    parts.clear();

    // Encoded before either file is written, so a failure here leaves both existing images as they
    // were. It has to wait for the last multi_value call, since those calls fill `multi`.
    auto multi_bytes = encode_multi_table(multi);
    if (!multi_bytes) return fail(with_context("encoding inflections-multi.bin", multi_bytes.error()));
    if (auto r = write_bytes(out_dir / "inflections.fst", writer.finish()); !r) return fail(r.error());
    if (auto r = write_bytes(out_dir / "inflections-multi.bin", *multi_bytes); !r) return fail(r.error());

    report.multi_entries = multi.size();
    std::uint64_t planned_without = 0;
    for (std::size_t i = 0; i < headwords.size(); ++i) report.headwords_with_forms += has_forms[i];
    std::uint64_t unplanned = 0;
    for (const auto& [reason, n] : plan.unplanned_by_reason) unplanned += n;
    // What remains after the headwords with forms and the unplanned ones: of 100 headwords, 90
    // with forms and 6 unplanned leave 4. The subtraction is unsigned and relies on the two groups
    // not overlapping.
    planned_without = headwords.size() - report.headwords_with_forms - unplanned;
    report.without_forms_by_reason = plan.unplanned_by_reason;
    if (planned_without)
        report.without_forms_by_reason.emplace_back("analysed, but the enumeration found no forms", planned_without);
    report.notes.push_back(
        fmt::format("headwords analysed as simple lemmas: {}; compounds walked through the last part: {}; "
                    "known only as a form of another word (own paradigm): {}",
                    plan.simple, plan.compound, plan.own_paradigm));
    report.notes.push_back(
        fmt::format("known only as a form of a compound (own paradigm, walked whole): {}", plan.own_compound));
    report.notes.push_back(
        "an own paradigm is the headword's form and the variants its kind of headword has: a case "
        "form its possessives (talossa: talossani; miesten: miestensä, also a form of mies), a "
        "-minen noun its cases, a plural its cases, a -sti adverb its comparison; in the headword's "
        "own slot only its own spelling (ei is not a form of eikä)");
    report.notes.push_back(fmt::format(
        "whole compound walks: {} (numerals and forms of compounds), {} for compounds whose last part gave no forms",
        plan.compounds.size(), fallback.size()));
    report.notes.push_back(
        fmt::format("transducer paths completed: {}; dropped for an untagged focus particle: {}; "
                    "rejected by the validity filter: {}",
                    counts.paths, counts.focus_dropped, counts.invalid));
    report.notes.push_back(
        fmt::format("found only through derivations split unlike the headword's own analysis (opettelee) "
                    "and participles of derived verbs or tagged after their group (opeteltu, sanomitta): "
                    "{} (form, headword) pairs, {} forms",
                    fresh_pairs, fresh_forms));
    std::string dropped_sample;
    for (const std::string& s : backwards.sample) dropped_sample += (dropped_sample.empty() ? "" : ", ") + s;
    report.notes.push_back(
        fmt::format("headwords' own spellings not indexed as a form of a headword that is a form "
                    "of them: {} ({})",
                    backwards.dropped, dropped_sample));
    if (capped)
        report.notes.push_back(fmt::format("forms whose headword list was cut to {}: {}", max_multi_ids, capped));
    // The last figure is the remainder: 70 s in total, less 12 s of analysis and 40 s of walking,
    // gives 18 s. It therefore includes loading the analyser. The thread count shown is the one
    // after clamping.
    report.notes.push_back(
        fmt::format("inflections: analysis {:.1f} s, walk {:.1f} s, merge and write {:.1f} s, {} threads", plan_s,
                    walk_s, seconds_since(t0) - plan_s - walk_s, threads));
    return report;
}

}  // namespace orvello
