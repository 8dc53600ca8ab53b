// Start-up cost: load_dictionary plus load_form_index, which read headers
// only, next to the work a start-up that decoded everything would do,
// measured in the same run: every glosses block decompressed and one
// enumeration of the headword keys. Also one lookup with a cold block cache
// (a block decompressed) and with a warm one.
//
// Images: synthetic ones of about 100,000 headwords and 10 million forms,
// made with the writers on the first run and cached in
// $TMPDIR/orvello-bench-loading-v3; and the real images too when they exist
// ($ORVELLO_IMAGE_DIR, else <build>/data beside this program's folder).

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>
#include <zstd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dictionary.hpp"
#include "core/formindex.hpp"
#include "format/glosses.hpp"
#include "format/report.hpp"
#include "format/write/fstwriter.hpp"
#include "format/write/glosseswriter.hpp"
#include "format/write/multiwriter.hpp"
#include "tests/support/files.hpp"

namespace orvello {
namespace {

namespace fs = std::filesystem;
using ByteVec = std::vector<std::uint8_t>;

// Four whole image files held in memory. The benchmarks get a pointer to one of these and read its
// buffers directly, so no file access is timed.
struct Images {
    ByteVec glosses_fst, glosses_bin, inflections_fst, inflections_multi;
};

// The order is shared with image_slot: name i is the file for slot i. Both lists have to change
// together, or bytes are saved and loaded under the wrong name.
constexpr const char* image_names[] = {"glosses.fst", "glosses.bin", "inflections.fst", "inflections-multi.bin"};

// Returns a pointer into `images` itself, so writing through it fills the struct. `i` must be 0 to
// 3; it is not checked.
ByteVec* image_slot(Images& images, int i) {
    ByteVec* slots[] = {&images.glosses_fst, &images.glosses_bin, &images.inflections_fst, &images.inflections_multi};
    return slots[i];
}

// All or nothing: a single unreadable file gives nullopt, whatever the others hold. That makes a
// cache with only some of its files count as absent and get built again.
std::optional<Images> read_images(const fs::path& dir) {
    Images images;
    for (int i = 0; i < 4; ++i) {
        auto bytes = read_whole_file<ByteVec>(dir / image_names[i]);
        if (!bytes) return std::nullopt;
        *image_slot(images, i) = std::move(*bytes);
    }
    return images;
}

// The bytes go to a sibling ".tmp" file that is then renamed, so a run stopped during the write
// leaves no half-written file under the final name.
void write_file(const fs::path& path, const ByteVec& bytes) {
    const fs::path tmp = path.string() + ".tmp";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the rename. A named stream would still be open at that point.
    std::ofstream(tmp, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    fs::rename(tmp, path);
}

// Unwraps a result or ends the program with status 1, for set-up steps without which there is
// nothing to measure. The benchmark loops report their errors through SkipWithError instead, so
// one failure does not stop the other cases.
template <class T>
T must(Result<T> r, const char* what) {
    if (!r) {
        fmt::print(stderr, "{}: {}", what, format_report(r.error()));
        std::exit(1);
    }
    // `*r` is not a plain local variable, so without the explicit move the value would be copied,
    // which is costly for the large byte vectors.
    return std::move(*r);
}

// A separate overload because Result<void> has no value to hand back.
void must(Result<void> r, const char* what) {
    if (!r) {
        fmt::print(stderr, "{}: {}", what, format_report(r.error()));
        std::exit(1);
    }
}

// Deterministic pseudo-random numbers, the same on every machine.
struct Rng {
    // The whole generator state. It wraps modulo 2^64, so the same seed gives the same sequence
    // everywhere.
    std::uint64_t s;
    std::uint32_t next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        // Keeps the top 31 bits: with a power-of-two modulus the low bits of such a generator
        // repeat after short periods, and `below` would expose them through its remainder.
        return static_cast<std::uint32_t>(s >> 33);
    }
    // Gives 0 to n - 1; `n` must not be 0.
    std::uint32_t below(std::uint32_t n) { return next() % n; }
};

constexpr std::size_t headword_count = 100'000;
constexpr std::size_t forms_per_headword = 100;

// The set drops repeated words and hands them back in ascending byte order. A headword's position
// in the returned vector later serves as its base id.
std::vector<std::string> make_headwords(Rng& rng) {
    static const char* const onsets[] = {"", "k", "t", "p", "s", "m", "n", "l", "r", "v", "h", "j"};
    static const char* const vowels[] = {"a", "e", "i", "o", "u", "y", "\xc3\xa4", "\xc3\xb6", "aa", "ie", "uo", "ai"};
    static const char* const codas[] = {"", "", "", "n", "s", "l", "t", "r"};
    std::set<std::string> words;
    // Counts distinct words, not attempts: a repeat leaves the size as it was and another word is
    // drawn.
    while (words.size() < headword_count) {
        std::string w;
        // The syllable count is drawn once, in the initialiser. Each part then has its own
        // statement, which fixes the order of the draws and with it the generated words.
        for (std::uint32_t n = 2 + rng.below(3); n > 0; --n) {
            w += onsets[rng.below(std::size(onsets))];
            w += vowels[rng.below(std::size(vowels))];
            w += codas[rng.below(std::size(codas))];
        }
        words.insert(std::move(w));
    }
    return {words.begin(), words.end()};
}

std::string make_meaning(Rng& rng) {
    static const char* const words[] = {"house",    "to be",     "of",        "the",      "building",
                                        "home",     "small",     "a kind of", "singular", "plural",
                                        "genitive", "partitive", "inessive",  "person",   "(colloquial)",
                                        "water",    "to go",     "quickly",   "tree",     "old"};
    std::string m;
    for (std::uint32_t n = 1 + rng.below(4); n > 0; --n) {
        if (!m.empty()) m += ' ';
        m += words[rng.below(std::size(words))];
    }
    return m;
}

// Headwords of 2 to 4 syllables, each with 1 or 2 sections of 1 to 3 meanings
// (records of about 45 bytes, as in a real dictionary), and about 100 forms each:
// the headword with one of 100 endings. Forms that several headwords share,
// and 1 in 100 others that get a second headword, go to the multi table.
Images make_synthetic() {
    // One generator serves every stage in turn. An extra draw anywhere shifts all the data made
    // after it.
    Rng rng{20261220};
    const std::vector<std::string> headwords = make_headwords(rng);
    const std::vector<std::string> pos_names = {"noun", "verb", "adj", "adv", "pron", "num", "name", "phrase"};

    Images images;
    ByteVec payload;
    // The same headword and offset pairs that go into the index, kept because encode_glosses needs
    // them too.
    HeadwordOffsets offsets;
    {
        FstWriter index;
        for (const std::string& h : headwords) {
            // The payload's size before the record is appended is where that record starts. If the
            // first record takes 45 bytes, the first headword maps to 0 and the second to 45.
            must(index.add(h, payload.size()), "glosses.fst");
            offsets.emplace_back(h, payload.size());
            // One headword in four, on average, gets two sections.
            std::vector<SectionInput> sections(rng.below(4) == 0 ? 2 : 1);
            for (SectionInput& s : sections) {
                // An index into pos_names, here 0 to 7.
                s.pos_idx = static_cast<std::uint8_t>(rng.below(pos_names.size()));
                s.meanings.resize(1 + rng.below(3));
                for (std::string& m : s.meanings) m = make_meaning(rng);
            }
            const ByteVec record = must(encode_record(sections), "record");
            payload.insert(payload.end(), record.begin(), record.end());
        }
        images.glosses_fst = index.finish();
    }
    // Runs after the loop because it takes the complete payload and all the offsets at once.
    images.glosses_bin = must(encode_glosses(pos_names, payload, offsets, 19), "glosses.bin");

    std::vector<std::string> endings;
    {
        static const char* const cases[] = {"",   "n",   "a",   "ta",    "ssa", "sta", "an", "lla",  "lta",  "lle",
                                            "na", "ksi", "tta", "ineen", "t",   "jen", "ja", "issa", "ista", "ihin"};
        // 20 cases times 5 clitics already make the 100 endings wanted, so the padding loop below
        // adds none unless these lists shrink or forms_per_headword grows.
        static const char* const clitics[] = {"", "kin", "kaan", "ko", "han"};
        for (const char* c : cases)
            for (const char* k : clitics) endings.push_back(std::string(c) + k);
    }
    while (endings.size() < forms_per_headword) endings.push_back("mme" + std::to_string(endings.size()));

    // Forms as (text, base id); sorting by text brings a form's headwords together.
    std::vector<std::pair<std::string, std::uint32_t>> forms;
    // Room for the expected 1 percent of extra pairs: 100,000 x 100 x 101 / 100 = 10,100,000. The
    // extras are random, so this is an estimate and not a limit.
    forms.reserve(headwords.size() * endings.size() * 101 / 100);
    for (std::uint32_t id = 0; id < headwords.size(); ++id) {
        for (const std::string& e : endings) {
            forms.emplace_back(headwords[id] + e, id);
            // The second headword is picked at random and may be `id` again, which yields an
            // identical pair.
            if (rng.below(100) == 0) forms.emplace_back(headwords[id] + e, rng.below(headwords.size()));
        }
    }
    // Pairs compare by text and then by id, so each form's ids end up ascending and the form index
    // receives its keys in ascending order.
    std::sort(forms.begin(), forms.end());
    // Removes only pairs equal in both text and id. A form that belongs to different headwords
    // keeps one pair for each.
    forms.erase(std::unique(forms.begin(), forms.end()), forms.end());

    FstWriter form_index;
    std::vector<MultiEntry> multi;
    // Each pass handles one run [i, j) of equal texts, so every form is added to the index once.
    // For example "kata" + "n" and "katan" + "" both give "katan" and share a run if both
    // headwords exist.
    for (std::size_t i = 0; i < forms.size();) {
        std::size_t j = i + 1;
        while (j < forms.size() && forms[j].first == forms[i].first) ++j;
        // A form with a single headword stores that headword's id directly and needs no multi
        // entry.
        std::uint64_t value = forms[i].second;
        if (j - i > 1) {
            MultiEntry ids;
            // An entry takes at most 255 ids; since the run is sorted, the ones kept are the
            // lowest.
            for (std::size_t k = i; k < j && ids.size() < 255; ++k) ids.push_back(forms[k].second);
            // The table's size before the push is the new entry's position. The first shared form
            // stores the flag with 0, the next the flag with 1; the flag tells such a position
            // from a plain id.
            value = multi_value_flag | static_cast<std::uint32_t>(multi.size());
            multi.push_back(std::move(ids));
        }
        must(form_index.add(forms[i].first, value), "inflections.fst");
        i = j;
    }
    images.inflections_fst = form_index.finish();
    images.inflections_multi = must(encode_multi_table(multi), "inflections-multi.bin");
    fmt::print(stderr, "synthetic images: {} headwords, {} forms, {} multi entries\n", headwords.size(), forms.size(),
               multi.size());
    return images;
}

// An empty TMPDIR counts as unset. The folder name is all that ties the cache to the generator:
// after a change to make_synthetic, old images are still used until the name changes or the folder
// is deleted.
fs::path cache_dir() {
    const char* tmp = std::getenv("TMPDIR");
    return fs::path(tmp && *tmp ? tmp : "/tmp") / "orvello-bench-loading-v3";
}

// Building is slow, so it happens only when the cache does not yield all four files. The images
// just built are returned from memory, not read back.
Images synthetic_images() {
    const fs::path dir = cache_dir();
    if (auto cached = read_images(dir)) return std::move(*cached);
    fmt::print(stderr, "building synthetic images in {} (once)\n", dir.string());
    Images images = make_synthetic();
    fs::create_directories(dir);
    for (int i = 0; i < 4; ++i) write_file(dir / image_names[i], *image_slot(images, i));
    return images;
}

// A non-empty variable is taken as it stands. Otherwise the path comes from the running
// executable: <build>/bench/program leads to <build>/data. Whether the folder exists shows only
// when read_images tries it.
fs::path real_image_dir() {
    if (const char* env = std::getenv("ORVELLO_IMAGE_DIR"); env && *env) return env;
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "data";
}

// Also a check before any timing: images whose header or indexes cannot be opened end the program
// here.
void describe(const char* label, const Images& images) {
    const GlossesHeader header = must(decode_glosses_header(images.glosses_bin), "glosses.bin");
    const FstMap headwords = must(FstMap::open(images.glosses_fst), "glosses.fst");
    const FstMap forms = must(FstMap::open(images.inflections_fst), "inflections.fst");
    fmt::print(stderr,
               "{}: glosses.fst {} bytes ({} keys), glosses.bin {} bytes ({} plain), inflections.fst {} bytes "
               "({} keys), inflections-multi.bin {} bytes\n",
               label, images.glosses_fst.size(), headwords.key_count(), images.glosses_bin.size(), header.plain_size,
               images.inflections_fst.size(), forms.key_count(), images.inflections_multi.size());
}

// Both loads are timed together because the form index needs the dictionary's base_words. The two
// results are destroyed within each iteration, so freeing them is part of the measured time.
void bench_load(benchmark::State& state, const Images* images) {
    for (auto _ : state) {
        auto dictionary = load_dictionary(images->glosses_fst, images->glosses_bin);
        if (!dictionary) return state.SkipWithError(dictionary.error().message.c_str());
        auto form_index = load_form_index(images->inflections_fst, images->inflections_multi, dictionary->base_words);
        if (!form_index) return state.SkipWithError(form_index.error().message.c_str());
        benchmark::DoNotOptimize(dictionary->glosses.blocks.data());
        benchmark::DoNotOptimize(form_index->multi.body.data());
    }
}

// Every block in turn: what a start-up that decoded the payload would pay.
void bench_decompress(benchmark::State& state, const Images* images) {
    // Decoded once outside the loop, so only the decompression is timed.
    const GlossesHeader header = must(decode_glosses_header(images->glosses_bin), "glosses.bin");
    for (auto _ : state) {
        auto plain = read_all_gloss_blocks(header);
        if (!plain) return state.SkipWithError(plain.error().message.c_str());
        benchmark::DoNotOptimize(plain->data());
    }
    // The throughput counts decompressed bytes, not the size of the image.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * header.plain_size);
}

// Walking the keys without keeping them: the least any base-word table costs.
void bench_enumerate(benchmark::State& state, const Images* images) {
    const FstMap map = must(FstMap::open(images->glosses_fst), "glosses.fst");
    for (auto _ : state) {
        // The sum gives the loop a result that depends on every key, so the walk cannot be
        // optimised away.
        std::size_t bytes = 0;
        // A stream is used up by one walk, so each iteration starts a new one.
        FstStream keys = map.stream_all();
        while (auto item = keys.next()) bytes += item->key.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * map.key_count()));
}

// Serves both the warm and the cold case, chosen by the benchmark's argument: 1 is cold, 0 is
// warm.
void bench_lookup(benchmark::State& state, const Images* images) {
    auto dictionary = load_dictionary(images->glosses_fst, images->glosses_bin);
    if (!dictionary) return state.SkipWithError(dictionary.error().message.c_str());
    std::vector<std::string> words;
    // Takes keys 0, 97, 194 and so on, which spreads the lookups over the whole index: 1,031 words
    // from 100,000 headwords. Any non-empty dictionary gives at least one, which the remainder
    // below relies on.
    FstStream keys = dictionary->headword_index.stream_all();
    for (std::size_t i = 0; auto item = keys.next(); ++i)
        if (i % 97 == 0) words.emplace_back(item->key);
    std::size_t i = 0;
    const bool cold = state.range(0) == 1;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            // A new payload object replaces the one earlier lookups used, so this lookup cannot
            // reuse their blocks. The swap sits inside the pause to keep its cost out of the
            // result.
            dictionary->blocks = std::make_shared<GlossPayload>(dictionary->glosses);
            state.ResumeTiming();
        }
        // The index wraps round, so the words are reused in the same order however many iterations
        // run.
        auto entry = lookup_entry(*dictionary, words[i++ % words.size()]);
        benchmark::DoNotOptimize(entry);
    }
}

// Keeps each benchmark's time per iteration so the ratio can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal, so that saved output stays plain text.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    // Nanoseconds keyed by full benchmark name. With repetitions, the last run reported overwrites
    // the earlier ones.
    std::map<std::string, double> ns;
    // Aggregates and failed runs are left out. The library reports time in the unit each benchmark
    // chose, so it is brought to nanoseconds here: 2.5 ms is stored as 2.5e6.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                ns[run.benchmark_name()] =
                    run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMillisecond   ? 1e6
                                                 : run.time_unit == benchmark::kMicrosecond ? 1e3
                                                                                            : 1.0);
        // The base class still prints the usual table.
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace
}  // namespace orvello

int main(int argc, char** argv) {
    using namespace orvello;
    // Comes first so that the library takes its own flags before the slow image set-up starts.
    benchmark::Initialize(&argc, argv);

    // The benchmarks keep raw pointers to these images. Holding each set through a unique_ptr
    // keeps its address fixed when the vector grows, and the vector must outlive the run.
    std::vector<std::pair<std::string, std::unique_ptr<Images>>> sets;
    sets.emplace_back("synthetic", std::make_unique<Images>(synthetic_images()));
    if (auto real = read_images(real_image_dir()))
        sets.emplace_back("real", std::make_unique<Images>(std::move(*real)));
    else
        fmt::print(stderr, "no real images in {}; synthetic ones only\n", real_image_dir().string());

    for (const auto& [label, images] : sets) {
        describe(label.c_str(), *images);
        const Images* p = images.get();
        // These names are also the keys the summary looks up at the end, so a rename has to be
        // made in both places.
        benchmark::RegisterBenchmark(("load/" + label).c_str(), bench_load, p)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("decompress/" + label).c_str(), bench_decompress, p)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("enumerate/" + label).c_str(), bench_enumerate, p)->Unit(benchmark::kMillisecond);
        // The library appends the argument to the name, as in "lookup_entry/warm/synthetic/0".
        benchmark::RegisterBenchmark(("lookup_entry/warm/" + label).c_str(), bench_lookup, p)->Arg(0);
        benchmark::RegisterBenchmark(("lookup_entry/cold/" + label).c_str(), bench_lookup, p)->Arg(1);
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    for (const auto& [label, images] : sets) {
        // Gives 0 for a benchmark that was filtered out or failed.
        auto get = [&](const std::string& name) { return reporter.ns.count(name) ? reporter.ns[name] : 0.0; };
        const double load = get("load/" + label), parts = get("decompress/" + label) + get("enumerate/" + label);
        // Without a load time, or with neither of the other two, there is nothing to compare, so
        // no line is printed for this set.
        if (load == 0 || parts == 0) continue;
        fmt::print("{}: load {:.1f} µs; decompressing and enumerating everything would take {:.2f} ms\n", label,
                   load / 1e3, parts / 1e6);
    }
    benchmark::Shutdown();
    return 0;
}
