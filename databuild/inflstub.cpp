// Stand-in for the inflection half until it is linked in: writes an empty
// form index and an empty multi table, so the rest of the pipeline runs. The
// real definition, being strong, replaces this one at link time.
#include <fstream>

#include "databuild/inflections.hpp"
#include "format/write/fstwriter.hpp"

namespace orvello {

namespace {

Result<void> write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return fail("cannot write " + path.string());
    return {};
}

}  // namespace

__attribute__((weak)) Result<InflectionReport> write_inflection_images(const InflectionSources&,
                                                                       const std::vector<HeadwordInfo>& headwords,
                                                                       const std::filesystem::path& out_dir,
                                                                       unsigned) {
    FstWriter writer;
    if (auto r = write_bytes(out_dir / "inflections.fst", writer.finish()); !r) return fail(r.error());
    // "ORVM", version 1, no entries.
    const std::vector<std::uint8_t> empty_multi = {'O', 'R', 'V', 'M', 1, 0, 0, 0, 0};
    if (auto r = write_bytes(out_dir / "inflections-multi.bin", empty_multi); !r) return fail(r.error());
    InflectionReport report;
    report.without_forms_by_reason.emplace_back("inflection build not linked in", headwords.size());
    return report;
}

}  // namespace orvello
