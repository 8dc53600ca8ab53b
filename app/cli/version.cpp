/*
 * Builds the version text from three parts: the program's version with its git revision, the key
 * counts of the two indexes, and the record of data sources. An index that cannot be opened ends
 * it with an error instead of a partial text.
 */
#include "app/cli/version.hpp"

#include <fmt/format.h>

#include "format/fst.hpp"
#include "revision.hpp"
#include "screen/title.hpp"

namespace orvello::cli {

std::string grouped(std::uint64_t n) { return grouped_digits(n); }

Result<std::string> version_text(const Images& images, std::string_view data_sources) {
    // Only the two indexes' headers: the counts need no decompression.
    Result<FstMap> headwords = FstMap::open(images.glosses_fst);
    // The file name is added because the error alone would not tell which index failed.
    if (!headwords) return fail(with_context("glosses.fst", headwords.error()));
    Result<FstMap> forms = FstMap::open(images.inflections_fst);
    if (!forms) return fail(with_context("inflections.fst", forms.error()));

    const std::string_view revision = ORVELLO_GIT_REVISION;
    std::string out = revision.empty() ? fmt::format("orvello {}\n", ORVELLO_VERSION)
                                       : fmt::format("orvello {} (git {})\n", ORVELLO_VERSION, revision);
    out += fmt::format("data: {} headwords, {} word forms\n", grouped(headwords->key_count()),
                       grouped(forms->key_count()));
    out += "built from:";
    bool any = false;
    while (!data_sources.empty()) {
        // Without a line feed `end` is npos: substr then takes the rest, and remove_prefix has to
        // be given the remaining size instead.
        const std::size_t end = data_sources.find('\n');
        std::string_view line = data_sources.substr(0, end);
        data_sources.remove_prefix(end == std::string_view::npos ? data_sources.size() : end + 1);
        if (line.empty()) continue;
        const std::size_t tab = line.find('\t');
        // Each source starts with its own line feed, so "built from:" can stay open until it is
        // known whether one follows. "abc<TAB>1.2" gives "  abc 1.2".
        out +=
            fmt::format("\n  {} {}", line.substr(0, tab),
                        tab == std::string_view::npos ? std::string_view("(version unknown)") : line.substr(tab + 1));
        any = true;
    }
    out += any ? "\n" : " (not recorded)\n";
    return out;
}

}  // namespace orvello::cli
