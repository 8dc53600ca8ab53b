/*
 * Renders the results of a data build as one plain text, section by section, from sources through
 * glosses and inflections to the finished images. The figures arrive already gathered in the
 * summaries passed in; only a few totals, such as malformed entries and the counts by part of
 * speech, are added up here. Everything is appended to a single string that is returned, so
 * nothing is written to disk and the inputs stay unchanged. Tables keyed by reason share one
 * helper, which prints a placeholder when there is nothing to list.
 */
#include "databuild/report.hpp"

#include <fmt/format.h>

#include <map>

namespace orvello {

namespace {

// The map iterates in order of its keys, so rows are sorted by reason and not by count, and equal
// data gives equal text on every run.
void counts(std::string& out, const std::map<std::string, std::uint64_t>& by_reason) {
    if (by_reason.empty()) out += "  (none)\n";
    for (const auto& [reason, n] : by_reason) out += fmt::format("  {:>9}  {}\n", n, reason);
}

}  // namespace

// The optional parts are the English index and the commonness model, whose headings disappear when
// their lines are empty. The other headings are printed regardless, which keeps reports
// comparable.
std::string format_report(const std::vector<SourceSummary>& sources, const std::vector<SourcePackage>& packages,
                          const GlossBuild& glosses, const InflectionReport& inflections,
                          const std::vector<ImageSummary>& images, const std::vector<std::string>& english_index,
                          const std::vector<std::string>& commonness) {
    std::string out = "orvello data build report\n\n";

    out += "Sources\n";
    for (const SourceSummary& s : sources) {
        // A source without a separate dict file shows its index path alone.
        out += s.dict.empty() ? fmt::format("  {}: {}\n", s.name, s.index)
                              : fmt::format("  {}: {} + {}\n", s.name, s.index, s.dict);
        // A source that carries no parse result gets only its file line.
        if (!s.parse) continue;
        std::uint64_t malformed = 0;
        for (const auto& [reason, n] : s.parse->malformed) malformed += n;
        out += fmt::format("    {} entries parsed, {} meta entries skipped, {} malformed entries left out\n",
                           s.parse->entries.size(), s.parse->meta_spans, malformed);
        for (const auto& [reason, n] : s.parse->malformed) out += fmt::format("      {:>7}  {}\n", n, reason);
    }

    out += "\nSource packages (also in sources.txt, compiled into the program)\n";
    for (const SourcePackage& p : packages)
        out += fmt::format("  {} {}\n", p.package, p.version.empty() ? "(not installed by dpkg)" : p.version);

    out += "\nGlosses\n";
    out += fmt::format("  headwords            {}\n", glosses.headwords.size());
    out += fmt::format("    with fin-eng entries        {}\n", glosses.from_fin_eng);
    out += fmt::format("      of these, also inverted   {}\n", glosses.enriched);
    out += fmt::format("    from inverting eng-fin only {}\n", glosses.from_eng_fin_only);
    out += fmt::format("  sections             {}\n", glosses.sections);
    out += fmt::format("  meanings             {}\n", glosses.meanings);
    // Both tables are indexed by a section's pos_idx without a bounds check, so each pos_idx must
    // be smaller than the number of names in gloss_pos_names().
    std::vector<std::uint64_t> by_pos(gloss_pos_names().size());
    std::vector<std::uint64_t> meanings_by_pos(gloss_pos_names().size());
    for (const BuiltHeadword& hw : glosses.headwords) {
        // Counts sections, not headwords: a headword with two sections of the same part of speech,
        // holding 3 and 2 meanings, adds 2 to the first table and 5 to the second.
        for (const SectionInput& s : hw.sections) {
            ++by_pos[s.pos_idx];
            meanings_by_pos[s.pos_idx] += s.meanings.size();
        }
    }
    out += "  sections and meanings by part of speech\n";
    // Parts of speech that never occur are listed too, with zeros, and the one whose name is empty
    // appears as "(none)".
    for (std::size_t i = 0; i < by_pos.size(); ++i)
        out += fmt::format("    {:<12} {:>9} {:>9}\n", gloss_pos_names()[i].empty() ? "(none)" : gloss_pos_names()[i],
                           by_pos[i], meanings_by_pos[i]);
    out += "\nGlosses: left out, by reason\n";
    counts(out, glosses.dropped);

    const InversionStats& inv = glosses.inversion;
    out += "\nInversion of eng-fin\n";
    out += fmt::format("  Finnish items of eng-fin senses read          {}\n", inv.items);
    out += fmt::format("    of these, phrases kept whole across commas  {}\n", inv.phrases_kept_whole);
    out += fmt::format("  senses offered (one per Finnish word and English headword)  {}\n", inv.senses);
    out += fmt::format("  senses kept                                   {}\n", inv.kept);
    out += "  dropped, by reason (items for the first, senses for the rest)\n";
    counts(out, inv.dropped);
    out += fmt::format("  entries cut to {} inverted senses             {}\n", kMaxInvertedSenses, inv.entries_cut);
    out += "  part of speech of a kept sense taken from\n";
    counts(out, inv.section_from);
    out += fmt::format("  fin-eng translation lines whose run-together items were split  {}\n", glosses.items_split);
    out += "  a fixed sample of the dropped, for reading (Finnish ← English)\n";
    for (const std::string& line : inv.dropped_sample) out += fmt::format("    {}\n", line);
    out += "\nGlosses: texts each cleaning rule changed or dropped\n";
    counts(out, glosses.cleaning.touched);

    out += "\nInflections\n";
    out += fmt::format("  forms                {}\n", inflections.forms);
    out += fmt::format("  multi entries        {}\n", inflections.multi_entries);
    out += fmt::format("  headwords with forms {}\n", inflections.headwords_with_forms);
    out += "  headwords without forms, by reason\n";
    // These reasons come as a vector of pairs, not a map, so `counts` does not take them. They
    // keep the order in which the inflection build added them.
    if (inflections.without_forms_by_reason.empty()) out += "    (none)\n";
    for (const auto& [reason, n] : inflections.without_forms_by_reason)
        out += fmt::format("    {:>9}  {}\n", n, reason);
    for (const std::string& note : inflections.notes) out += fmt::format("  {}\n", note);

    if (!english_index.empty()) {
        out += "\nEnglish index\n";
        for (const std::string& line : english_index) out += fmt::format("  {}\n", line);
    }
    if (!commonness.empty()) {
        out += "\nCommonness model (commonness.bin)\n";
        for (const std::string& line : commonness) out += fmt::format("  {}\n", line);
    }

    out += "\nImages\n";
    for (const ImageSummary& img : images) {
        out += fmt::format("  {:<22} {:>11} bytes", img.file, img.bytes);
        // Only FST images have keys to report. An image of 1000 bytes with 400 keys shows 2.50
        // bytes per key; the test on `keys` gives 0.00 for an empty one instead of dividing by
        // zero.
        if (img.fst)
            out += fmt::format(", {} keys, {:.2f} bytes per key", img.keys,
                               img.keys ? static_cast<double>(img.bytes) / static_cast<double>(img.keys) : 0.0);
        // A `plain` size of zero means there is no decompressed size to show, and the line ends
        // without it.
        if (img.plain) out += fmt::format(", records {} bytes decompressed", img.plain);
        out += '\n';
    }
    return out;
}

}  // namespace orvello
