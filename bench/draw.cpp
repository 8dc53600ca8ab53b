// Cost of drawing one whole frame (draw_screen) at 80 x 24 and 300 x 100 with
// the entry pane showing the largest entry of the real images: with the
// wrapped entry lines cached, and the first frame after an action, which
// re-renders and re-wraps the entry.
//
// Images: $ORVELLO_IMAGE_DIR, else <build>/data beside this program's folder.
// Without images a large synthetic entry is drawn instead (and said so).

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/realimages.hpp"
#include "core/expand.hpp"
#include "format/utf8.hpp"
#include "format/write/fstwriter.hpp"
#include "format/write/glosseswriter.hpp"
#include "format/write/multiwriter.hpp"
#include "screen/state.hpp"
#include "screen/view.hpp"

namespace orvello {
namespace {

using bench::fail;

// A stand-in when no images were built: one headword with many long meanings,
// the data sets owning their images.
std::shared_ptr<const DataSets> synthetic_data() {
    std::vector<SectionInput> sections;
    for (std::uint8_t pos = 0; pos < 3; ++pos) {
        SectionInput s{pos, {}};
        for (int i = 0; i < 40; ++i)
            s.meanings.push_back(
                fmt::format("meaning number {} of a long synthetic entry, with enough words "
                            "to wrap over several lines of a narrow pane",
                            i));
        sections.push_back(std::move(s));
    }
    auto record = encode_record(sections);
    if (!record) fail("encode_record: " + record.error().message);
    auto fst = build_fst({{"synteettinen", 0}});
    auto bin = encode_glosses({"noun", "verb", "adj"}, *record, {{"synteettinen", 0}}, 3);
    auto forms = build_fst({});
    auto multi = encode_multi_table({});
    if (!fst || !bin || !forms || !multi) fail("cannot build the synthetic images");
    ImageFiles files;
    files.glosses_fst = std::move(*fst);
    files.glosses_bin = std::move(*bin);
    files.inflections_fst = std::move(*forms);
    files.inflections_multi = std::move(*multi);
    struct Owned {
        ImageFiles files;
        DataSets data;
    };
    auto owned = std::make_shared<Owned>();
    owned->files = std::move(files);
    auto dictionary = load_dictionary(owned->files.glosses_fst, owned->files.glosses_bin);
    if (!dictionary) fail("load_dictionary: " + dictionary.error().message);
    auto form_index =
        load_form_index(owned->files.inflections_fst, owned->files.inflections_multi, dictionary->base_words);
    if (!form_index) fail("load_form_index: " + form_index.error().message);
    owned->data.dictionary = std::move(*dictionary);
    owned->data.form_index = std::move(*form_index);
    return std::shared_ptr<const DataSets>(owned, &owned->data);
}

struct Loaded {
    std::shared_ptr<const DataSets> data;
    std::unique_ptr<AppState> state;
    std::string headword;
    bool synthetic = false;
};

void show(AppState& state, const std::string& headword) {
    auto entry = lookup_entry(state.data->dictionary, headword);
    if (!entry) fail("no entry for " + headword);
    EntryContent content = build_entry_content(state.data->dictionary, state.data->form_index, headword, *entry);
    state.current_headword = headword;
    state.current_entry = std::move(*entry);
    state.current_expansions = std::move(content.expansions);
    state.current_links = std::move(content.links);
    state.entry_scroll = 0;
}

Loaded& loaded() {
    static Loaded l = [] {
        Loaded out;
        out.data = bench::try_real_data();
        if (!out.data) {
            out.data = synthetic_data();
            out.synthetic = true;
        }
        return out;
    }();
    if (!l.state) {
        l.state = std::make_unique<AppState>(l.data);
        AppState& state = *l.state;

        // The largest entry is the one that draws the most lines in the
        // 80 x 24 entry pane (expansions included), among those with the most
        // gloss text.
        std::size_t most = 0;
        for (const std::string& head : bench::largest_entries(state.data->dictionary, 200)) {
            show(state, head);
            const std::size_t lines = render_entry(state, 46).lines.size();
            if (lines > most) {
                most = lines;
                l.headword = head;
            }
        }
        // Full lists beside it: the first 100 headwords of its first letter.
        state.query = std::string(first_chars(l.headword, 1));
        refresh(state);
        show(state, l.headword);
        fmt::print("images: {}\n", l.synthetic ? "none found, synthetic entry" : bench::image_dir().string());
        fmt::print(
            "entry: \"{}\", {} lines at 80x24 (inner width 46), {} at 300x100 (inner width 178); "
            "{} matches, {} inflection rows beside it\n",
            l.headword, render_entry(state, 46).lines.size(), render_entry(state, 178).lines.size(),
            state.matches.size(), state.inflections.size());
    }
    return l;
}

void frame_args(benchmark::internal::Benchmark* b) { b->Args({80, 24})->Args({300, 100}); }

void BM_DrawCached(benchmark::State& bs) {
    AppState& state = *loaded().state;
    ViewState view;
    ui::Frame frame(static_cast<std::uint16_t>(bs.range(0)), static_cast<std::uint16_t>(bs.range(1)));
    draw_screen(state, view, frame);
    for (auto _ : bs) {
        draw_screen(state, view, frame);
        benchmark::DoNotOptimize(frame.cells().data());
    }
    bs.counters["lines"] = static_cast<double>(view.lines.size());
}
BENCHMARK(BM_DrawCached)->Apply(frame_args)->Unit(benchmark::kMicrosecond);

// Every frame follows a new generation, so the entry is rendered and wrapped anew.
void BM_DrawAfterChange(benchmark::State& bs) {
    AppState& state = *loaded().state;
    ViewState view;
    ui::Frame frame(static_cast<std::uint16_t>(bs.range(0)), static_cast<std::uint16_t>(bs.range(1)));
    for (auto _ : bs) {
        ++state.generation;
        draw_screen(state, view, frame);
        benchmark::DoNotOptimize(frame.cells().data());
    }
    bs.counters["lines"] = static_cast<double>(view.lines.size());
}
BENCHMARK(BM_DrawAfterChange)->Apply(frame_args)->Unit(benchmark::kMicrosecond);

// The legal overlay wraps its document on every frame.
void BM_DrawLegal(benchmark::State& bs) {
    AppState& state = *loaded().state;
    ViewState view;
    ui::Frame frame(static_cast<std::uint16_t>(bs.range(0)), static_cast<std::uint16_t>(bs.range(1)));
    state.overlay_doc = OverlayDoc::Sources;
    for (auto _ : bs) {
        draw_screen(state, view, frame);
        benchmark::DoNotOptimize(frame.cells().data());
    }
    state.overlay_doc.reset();
}
BENCHMARK(BM_DrawLegal)->Apply(frame_args)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvello

int main(int argc, char** argv) {
    orvello::loaded();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
