// FST writer and reader on 25 million synthetic Finnish-like word forms:
// build time and peak memory, get for present and absent keys, and prefix
// streaming. The key set is generated in code, the same on every run.
//
//   bench_fst                       all figures (the build runs first, once)
//   bench_fst --keys=N              a smaller set for a quick look
//   bench_fst --image=PATH          lookups and streams on an existing image
#include "format/fst.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/measure.hpp"
#include "format/write/fstwriter.hpp"
#include "tests/support/files.hpp"

namespace orvello {
namespace {

std::uint64_t g_target_keys = 25'000'000;
std::string g_image_path;  // --image: measure a real image instead of building one

struct SplitMix {
    std::uint64_t state;
    std::uint64_t operator()() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    std::size_t pick(std::size_t n) { return static_cast<std::size_t>((*this)() % n); }
};

// Word forms as stem + ending: stems from Finnish-looking syllables, endings
// from case, possessive and clitic suffixes in the stem's vowel harmony.
// No stem is a prefix of another, so emitting stems in order, each with its
// sorted endings, gives keys in ascending byte order without sorting them.
class Forms {
public:
    Forms() {
        SplitMix rng{20261220};
        const char* onsets[] = {"",   "k",  "t",  "p",  "s",  "h",  "l",  "m",  "n", "r", "v", "j",
                                "kk", "tt", "pp", "st", "sk", "tr", "kr", "pl", "d", "g", "b", "f"};
        const char* nuclei[] = {"a",  "e",  "i",  "o",  "u",         "y",        "\xc3\xa4", "\xc3\xb6",
                                "aa", "ee", "ii", "uu", "ai",        "ei",       "oi",       "ui",
                                "au", "ou", "ie", "uo", "\xc3\xa4i", "y\xc3\xb6"};
        const char* codas[] = {"", "", "", "n", "s", "l", "r", "t", "k"};
        std::vector<std::string> stems;
        stems.reserve(700'000);
        for (int i = 0; i < 700'000; ++i) {
            std::string stem;
            std::size_t syllables = 1 + rng.pick(4);
            for (std::size_t s = 0; s < syllables; ++s) {
                stem += onsets[rng.pick(std::size(onsets))];
                stem += nuclei[rng.pick(std::size(nuclei))];
                if (s + 1 < syllables || rng.pick(2) == 0) stem += codas[rng.pick(std::size(codas))];
            }
            stems.push_back(std::move(stem));
        }
        std::sort(stems.begin(), stems.end());
        stems.erase(std::unique(stems.begin(), stems.end()), stems.end());
        // A stem that is a prefix of another is a prefix of its successor.
        for (std::size_t i = 0; i < stems.size(); ++i)
            if (i + 1 == stems.size() || !stems[i + 1].starts_with(stems[i])) stems_.push_back(stems[i]);

        const char* cases[] = {"",     "n",    "A",    "ssA",  "stA", "an",   "llA",  "ltA",  "lle",
                               "ksi",  "nA",   "ttA",  "t",    "jen", "jA",   "issA", "istA", "ihin",
                               "illA", "iltA", "ille", "iksi", "inA", "ittA", "ine",  "in"};
        const char* possessives[] = {"", "ni", "si", "mme", "nne", "nsA"};
        const char* clitics[] = {"", "kin", "kAAn", "ko", "hAn"};
        for (int harmony = 0; harmony < 2; ++harmony) {
            std::vector<std::string>& out = endings_[harmony];
            for (const char* c : cases)
                for (const char* p : possessives)
                    for (const char* k : clitics) {
                        // A case takes a possessive or a clitic, not both:
                        // near the hundred forms a real word has.
                        if (*p != '\0' && *k != '\0') continue;
                        if ((*p != '\0' || *k != '\0') && (std::strlen(c) + std::strlen(p) + std::strlen(k)) % 2 != 0)
                            continue;
                        std::string e = std::string(c) + p + k;
                        std::string h;
                        for (char ch : e) {
                            if (ch == 'A') {
                                h += harmony == 0 ? "a" : "\xc3\xa4";
                            } else {
                                h += ch;
                            }
                        }
                        out.push_back(std::move(h));
                    }
            std::sort(out.begin(), out.end());
            out.erase(std::unique(out.begin(), out.end()), out.end());
        }
    }

    // Calls emit(key, value) for the first `count` forms in ascending order;
    // false when the stems run out first.
    template <class Emit>
    bool generate(std::uint64_t count, Emit&& emit) const {
        std::uint64_t done = 0;
        std::string key;
        for (std::size_t s = 0; s < stems_.size(); ++s) {
            const std::string& stem = stems_[s];
            bool back = stem.find_first_of("aou") != std::string::npos;
            const auto& endings = endings_[back ? 0 : 1];
            // Words of one inflection class take the same endings, which is
            // what lets the automaton share their ending subtrees.
            std::size_t paradigm = SplitMix{s * 7919}() % kParadigms;
            // Most forms name their base word; every 16th word has a few
            // forms shared with other words, held as a large code.
            bool shared_forms = s % 16 == 0;
            for (std::size_t e = 0; e < endings.size(); ++e) {
                if (done == count) return true;
                if (!in_paradigm(paradigm, e)) continue;
                key.assign(stem);
                key += endings[e];
                std::uint64_t value = shared_forms && e % 7 == 3 ? (1ull << 40) + s * 3 + e : s;
                emit(std::string_view(key), value);
                ++done;
            }
        }
        return done == count;
    }

    std::size_t stem_count() const { return stems_.size(); }
    std::size_t ending_count() const { return endings_[0].size(); }

private:
    static constexpr std::size_t kParadigms = 60;
    static bool in_paradigm(std::size_t paradigm, std::size_t ending) {
        return ending == 0 || SplitMix{paradigm * 100'003 + ending}() % 100 < 80;
    }

    std::vector<std::string> stems_;
    std::vector<std::string> endings_[2];
};

std::uint64_t peak_rss_bytes() {
    return static_cast<std::uint64_t>(std::max(0L, bench::status_field_kb(::getpid(), "VmHWM"))) * 1024;
}

// Probe keys packed in one buffer, so that a lookup's own cost is measured
// rather than the heap misses of scattered strings; loops prefetch ahead.
struct Probes {
    std::string bytes;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;
    void add(std::string_view key) {
        spans.emplace_back(static_cast<std::uint32_t>(bytes.size()), static_cast<std::uint32_t>(key.size()));
        bytes += key;
    }
    std::size_t size() const { return spans.size(); }
    std::string_view operator[](std::size_t i) const { return {bytes.data() + spans[i].first, spans[i].second}; }
    void prefetch(std::size_t i) const { __builtin_prefetch(bytes.data() + spans[i % spans.size()].first); }
};

struct Built {
    std::vector<std::uint8_t> image;
    FstMap map;
    std::vector<std::string> sample;  // a spread-out sample of the keys
    Probes present;                   // the sample, shuffled
    Probes present_in_order;          // the sample in key order: successive lookups share their cache lines
    Probes absent;
    std::vector<std::string> prefixes;  // short prefixes (1 to 3 bytes) of sampled keys
};
std::unique_ptr<Built> g_built;

const Forms& forms() {
    static const Forms f;
    return f;
}

void BM_Generate(benchmark::State& state) {
    for (auto _ : state) {
        std::uint64_t sum = 0;
        if (!forms().generate(g_target_keys,
                              [&](std::string_view key, std::uint64_t value) { sum += key.size() + value; }))
            state.SkipWithError("not enough stems for this many keys");
        benchmark::DoNotOptimize(sum);
    }
    state.counters["keys"] = static_cast<double>(g_target_keys);
    state.counters["stems"] = static_cast<double>(forms().stem_count());
    state.counters["endings"] = static_cast<double>(forms().ending_count());
}

// Opens the image and derives the probe sets from the sampled keys.
void prepare_probes(Built& b) {
    auto map = FstMap::open(Bytes(b.image.data(), b.image.size()));
    if (!map) std::abort();
    b.map = *map;
    Built* built = &b;
    SplitMix rng{42};
    std::vector<std::string>& sample = built->sample;
    for (const std::string& key : sample) built->present_in_order.add(key);
    for (std::size_t i = sample.size(); i > 1; --i) std::swap(sample[i - 1], sample[rng.pick(i)]);
    for (const std::string& key : sample) {
        built->present.add(key);
        // Real stems with an ending that does not exist.
        std::string miss = key + "q";
        if (!built->map.get(miss)) built->absent.add(miss);
        if (built->prefixes.size() < 4096)
            built->prefixes.push_back(key.substr(0, 1 + rng.pick(std::min<std::size_t>(3, key.size()))));
    }
}

// Builds the image and the probe sets; the timing covers only the build.
std::unique_ptr<Built> build_image(benchmark::State* state) {
    auto built = std::make_unique<Built>();
    FstWriter writer;
    std::uint64_t n = 0;
    std::uint64_t sample_every = std::max<std::uint64_t>(1, g_target_keys / 1'000'000);
    bool enough = forms().generate(g_target_keys, [&](std::string_view key, std::uint64_t value) {
        if (!writer.add(key, value)) std::abort();
        if (n++ % sample_every == 0) built->sample.emplace_back(key);
    });
    if (!enough) {
        std::fprintf(stderr, "bench_fst: not enough stems for %llu keys\n",
                     static_cast<unsigned long long>(g_target_keys));
        std::exit(1);
    }
    built->image = writer.finish();
    if (state != nullptr) {
        state->PauseTiming();
        state->counters["keys"] = static_cast<double>(n);
        state->counters["image_MB"] = static_cast<double>(built->image.size()) / 1e6;
        state->counters["peak_rss_MB"] = static_cast<double>(peak_rss_bytes()) / 1e6;
    }
    prepare_probes(*built);
    if (state != nullptr) state->ResumeTiming();
    return built;
}

std::unique_ptr<Built> load_image(const std::string& path) {
    auto built = std::make_unique<Built>();
    auto image = read_whole_file<std::vector<std::uint8_t>>(path);
    if (image) built->image = std::move(*image);
    auto map = FstMap::open(Bytes(built->image.data(), built->image.size()));
    if (!image || !map) {
        std::fprintf(stderr, "bench_fst: %s: cannot read an FST image\n", path.c_str());
        std::exit(1);
    }
    std::uint64_t sample_every = std::max<std::uint64_t>(1, map->key_count() / 1'000'000);
    std::uint64_t n = 0;
    FstStream all = map->stream_all();
    while (auto item = all.next())
        if (n++ % sample_every == 0) built->sample.emplace_back(item->key);
    prepare_probes(*built);
    return built;
}

const Built& built() {
    if (!g_built) g_built = g_image_path.empty() ? build_image(nullptr) : load_image(g_image_path);
    return *g_built;
}
void BM_Build(benchmark::State& state) {
    for (auto _ : state) {
        g_built.reset();
        g_built = build_image(&state);
    }
}

// Looks up each probe in turn; absent keys count 1, so nothing is optimised
// away whichever set is measured.
void run_lookups(benchmark::State& state, const Probes& keys) {
    const FstMap& map = built().map;
    std::size_t i = 0;
    std::uint64_t sum = 0;
    for (auto _ : state) {
        keys.prefetch(i + 8);
        auto v = map.get(keys[i]);
        sum += v ? *v : 1;
        if (++i == keys.size()) i = 0;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["mean_key_bytes"] = static_cast<double>(keys.bytes.size()) / static_cast<double>(keys.size());
}

void BM_GetPresent(benchmark::State& state) { run_lookups(state, built().present); }

// The same keys in key order: nearly every node a lookup reads is still in
// cache from the lookup before, so this is the reader's own cost, and the
// difference from get_present is what the misses cost on this machine.
void BM_GetPresentInOrder(benchmark::State& state) { run_lookups(state, built().present_in_order); }

void BM_GetAbsent(benchmark::State& state) { run_lookups(state, built().absent); }

// Every key under each short prefix, to the end of its subtree.
void BM_StreamPrefixAll(benchmark::State& state) {
    const FstMap& map = built().map;
    const auto& prefixes = built().prefixes;
    std::size_t i = 0;
    std::int64_t keys = 0;
    std::uint64_t sum = 0;
    for (auto _ : state) {
        FstStream stream = map.stream_prefix(prefixes[i]);
        while (auto item = stream.next()) {
            sum += item->value + item->key.size();
            ++keys;
        }
        if (++i == prefixes.size()) i = 0;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(keys);
}

// What a search list asks for: the first 100 keys under a prefix.
void BM_StreamPrefixFirst100(benchmark::State& state) {
    const FstMap& map = built().map;
    const auto& prefixes = built().prefixes;
    std::size_t i = 0;
    std::int64_t keys = 0;
    std::uint64_t sum = 0;
    for (auto _ : state) {
        FstStream stream = map.stream_prefix(prefixes[i]);
        for (int n = 0; n < 100; ++n) {
            auto item = stream.next();
            if (!item) break;
            sum += item->value;
            ++keys;
        }
        if (++i == prefixes.size()) i = 0;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(keys);
}

void BM_StreamAll(benchmark::State& state) {
    const FstMap& map = built().map;
    std::int64_t keys = 0;
    std::uint64_t sum = 0;
    for (auto _ : state) {
        FstStream stream = map.stream_all();
        while (auto item = stream.next()) {
            sum += item->value;
            ++keys;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(keys);
}

}  // namespace
}  // namespace orvello

int main(int argc, char** argv) {
    using namespace orvello;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a.starts_with("--keys=")) {
            g_target_keys = std::stoull(std::string(a.substr(7)));
        } else if (a.starts_with("--image=")) {
            g_image_path = std::string(a.substr(8));
        } else {
            rest.push_back(argv[i]);
        }
    }
    int rest_count = static_cast<int>(rest.size());
    // The build comes first so that its peak memory is the process's peak.
    if (g_image_path.empty()) {
        benchmark::RegisterBenchmark("fst/build", BM_Build)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
        benchmark::RegisterBenchmark("fst/generate_keys_only", BM_Generate)->Iterations(1)->Unit(benchmark::kSecond);
    }
    benchmark::RegisterBenchmark("fst/get_present", BM_GetPresent);
    benchmark::RegisterBenchmark("fst/get_present_in_key_order", BM_GetPresentInOrder);
    benchmark::RegisterBenchmark("fst/get_absent", BM_GetAbsent);
    benchmark::RegisterBenchmark("fst/stream_prefix_all", BM_StreamPrefixAll)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("fst/stream_prefix_first100", BM_StreamPrefixFirst100)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("fst/stream_all", BM_StreamAll)->Unit(benchmark::kSecond);
    benchmark::Initialize(&rest_count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(rest_count, rest.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
