// Cost of one more keystroke when the search line already holds 10,000
// characters, on the real images: apply(InsertChar) (refresh, both searches,
// the entry) followed by drawing the whole 200 x 50 frame, which is what a
// key press costs the program before ncurses sends the difference. The
// query is built through apply, one character at a time, as typing would.
// Backspace at that length is measured too.
//
// Images: $ORVELLO_IMAGE_DIR, else <build>/data beside this program's folder.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/realimages.hpp"
#include "format/utf8.hpp"
#include "screen/state.hpp"
#include "screen/view.hpp"
#include "ui/frame.hpp"

namespace orvello {
namespace {

constexpr std::size_t query_chars = 10000;

using bench::fresh_state;

// Queries that stay on a path of the indexes as long as they can: a word
// that is a headword and a form, then more of the same; and the same with
// two-byte characters.
struct Shape {
    const char* name;
    std::u32string head;
    char32_t repeat;
};

const Shape shapes[] = {
    {"talo_then_s", U"talo", U's'},
    {"a_repeated", U"", U'a'},
    {"a_umlaut_repeated", U"", U'ä'},
};

struct Typed {
    std::unique_ptr<AppState> state;
    ViewState view;
    ui::Frame frame{200, 50};
};

Typed& typed(const Shape& shape) {
    static std::map<std::string, Typed> cache;
    auto [it, fresh] = cache.try_emplace(shape.name);
    Typed& t = it->second;
    if (fresh) {
        t.state = fresh_state();
        std::u32string text = shape.head;
        while (text.size() < query_chars) text += shape.repeat;
        for (char32_t c : text) apply(*t.state, InsertChar{c});
        draw_screen(*t.state, t.view, t.frame);
    }
    return t;
}

void draw(Typed& t) {
    t.frame.clear();
    draw_screen(*t.state, t.view, t.frame);
    benchmark::DoNotOptimize(t.frame);
}

void BM_OneMoreCharacter(benchmark::State& bench, const Shape* shape) {
    Typed& t = typed(*shape);
    for (auto _ : bench) {
        apply(*t.state, InsertChar{shape->repeat});
        draw(t);
        bench.PauseTiming();
        apply(*t.state, Backspace{});
        bench.ResumeTiming();
    }
    bench.counters["query_chars"] = static_cast<double>(scalar_count(t.state->query) + 1);
}

void BM_BackspaceAtLength(benchmark::State& bench, const Shape* shape) {
    Typed& t = typed(*shape);
    for (auto _ : bench) {
        bench.PauseTiming();
        apply(*t.state, InsertChar{shape->repeat});
        bench.ResumeTiming();
        apply(*t.state, Backspace{});
        draw(t);
    }
    bench.counters["query_chars"] = static_cast<double>(scalar_count(t.state->query));
}

void register_all() {
    for (const Shape& s : shapes) {
        benchmark::RegisterBenchmark(fmt::format("one_more_char/{}", s.name).c_str(), BM_OneMoreCharacter, &s)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(fmt::format("backspace/{}", s.name).c_str(), BM_BackspaceAtLength, &s)
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace
}  // namespace orvello

int main(int argc, char** argv) {
    orvello::register_all();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
