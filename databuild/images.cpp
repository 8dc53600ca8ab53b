// orvello-databuild images: the images, report.txt and sources.txt from the Debian
// packages' files. Everything is written into a private directory beside the
// destination first and moved into place only when all of it succeeded.
#include <fmt/format.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/analyser.hpp"
#include "databuild/commands.hpp"
#include "databuild/commonness.hpp"
#include "databuild/dictzip.hpp"
#include "databuild/englishforms.hpp"
#include "databuild/englishindex.hpp"
#include "databuild/freedict.hpp"
#include "databuild/glossbuild.hpp"
#include "databuild/inflectwrite.hpp"
#include "databuild/packages.hpp"
#include "databuild/report.hpp"
#include "databuild/wordclass.hpp"
#include "format/fst.hpp"
#include "format/voikkofile.hpp"

namespace orvello {

namespace {

namespace fs = std::filesystem;

// One input of the build: the option that replaces its path, the path used when that option is not
// given, and the Debian package named to the user when the file is missing.
struct Source {
    std::string option;
    fs::path path;
    std::string package;
};

// Holds the defaults until parse_options overwrites them. Only `out` starts empty, and
// parse_options refuses a command line that leaves it so.
struct Options {
    fs::path out;
    Source fin_eng_index{"--fin-eng-index", ORVELLO_FIN_ENG_INDEX, "dict-freedict-fin-eng"};
    Source fin_eng_dict{"--fin-eng-dict", ORVELLO_FIN_ENG_DICT, "dict-freedict-fin-eng"};
    Source eng_fin_index{"--eng-fin-index", ORVELLO_ENG_FIN_INDEX, "dict-freedict-eng-fin"};
    Source eng_fin_dict{"--eng-fin-dict", ORVELLO_ENG_FIN_DICT, "dict-freedict-eng-fin"};
    Source mor_vfst{"--mor-vfst", ORVELLO_MORPHOLOGY, "voikko-fi"};
    // English word forms and spellings (databuild/englishforms).
    Source noun_exc{"--wordnet-noun-exc", "/usr/share/wordnet/noun.exc", "wordnet-base"};
    Source verb_exc{"--wordnet-verb-exc", "/usr/share/wordnet/verb.exc", "wordnet-base"};
    Source adj_exc{"--wordnet-adj-exc", "/usr/share/wordnet/adj.exc", "wordnet-base"};
    Source adv_exc{"--wordnet-adv-exc", "/usr/share/wordnet/adv.exc", "wordnet-base"};
    Source noun_index{"--wordnet-noun-index", "/usr/share/wordnet/index.noun", "wordnet-base"};
    Source verb_index{"--wordnet-verb-index", "/usr/share/wordnet/index.verb", "wordnet-base"};
    Source adj_index{"--wordnet-adj-index", "/usr/share/wordnet/index.adj", "wordnet-base"};
    Source adv_index{"--wordnet-adv-index", "/usr/share/wordnet/index.adv", "wordnet-base"};
    Source sense_counts{"--wordnet-counts", "/usr/share/wordnet/cntlist.rev", "wordnet-base"};
    Source american{"--american-words", "/usr/share/dict/american-english", "wamerican"};
    Source british{"--british-words", "/usr/share/dict/british-english", "wbritish"};
    fs::path catalogues = "/usr/share/locale/fi/LC_MESSAGES";  // Finnish message catalogues, for the model
    // 0 stands for one thread per hardware thread; build_into works out the number.
    unsigned threads = 0;
    int zstd_level = 19;

    // The pointers lead into this object, so they are good only while it stays where it is;
    // callers ask for the list afresh each time. A source left out here could not be set by its
    // option, would not be checked for existence and would be missing from sources.txt.
    std::vector<Source*> sources() {
        return {&fin_eng_index, &fin_eng_dict, &eng_fin_index, &eng_fin_dict, &mor_vfst,   &noun_exc,
                &verb_exc,      &adj_exc,      &adv_exc,       &noun_index,   &verb_index, &adj_index,
                &adv_index,     &sense_counts, &american,      &british};
    }
};

constexpr const char* kUsage =
    "usage: orvello-databuild images --out DIR [--fin-eng-index P] [--fin-eng-dict P]\n"
    "         [--eng-fin-index P] [--eng-fin-dict P] [--mor-vfst P] [--catalogues DIR]\n"
    "         [--threads N] [--zstd-level N]\n"
    "         [--wordnet-{noun,verb,adj,adv}-{exc,index} P] [--wordnet-counts P]\n"
    "         [--american-words P] [--british-words P]\n";

// Each option takes a value, so the arguments are used up in pairs. An option at the end without a
// value, an unknown option or a bad number gives nothing, and the caller then prints the usage.
// When an option is repeated, the last value counts.
std::optional<Options> parse_options(std::span<char*> args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (i + 1 >= args.size()) return std::nullopt;
        std::string_view value = args[++i];
        bool matched = false;
        for (Source* s : o.sources()) {
            if (arg == s->option) {
                s->path = value;
                matched = true;
            }
        }
        if (matched) continue;
        if (arg == "--out") {
            o.out = value;
        } else if (arg == "--catalogues") {
            o.catalogues = value;
        } else if (arg == "--threads" || arg == "--zstd-level") {
            int n = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            // The number must fill the whole value: for "8x" the parse stops at the x, so `end`
            // falls short and the value is refused. "-1" parses but is refused as negative, while
            // "0" is accepted.
            if (ec != std::errc{} || end != value.data() + value.size() || n < 0) return std::nullopt;
            if (arg == "--threads")
                o.threads = static_cast<unsigned>(n);
            else
                o.zstd_level = n;
        } else {
            return std::nullopt;
        }
    }
    if (o.out.empty()) return std::nullopt;
    return o;
}

void print_error(const Error& error) {
    std::fprintf(stderr, "orvello-databuild: %s\n", error.message.c_str());
    for (const std::string& cause : error.causes()) std::fprintf(stderr, "  caused by: %s\n", cause.c_str());
}

// The stream is tested once, after the close. A failed open leaves it in the failed state, so the
// write does nothing, and an error such as a full disk may only show when the close flushes the
// last bytes.
Result<void> write_file(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return fail(fmt::format("cannot write {}", path.string()));
    return {};
}

// The index is read as it stands and the dictionary through the dictzip reader; both texts must be
// there before parsing. A parse error carries the index's path, since the error alone would not
// tell which of the two dictionaries it came from.
Result<DictParse> read_source(const Source& index, const Source& dict) {
    auto index_text = read_whole_file(index.path);
    if (!index_text) return fail(index_text.error());
    auto dict_text = read_dictzip(dict.path);
    if (!dict_text) return fail(dict_text.error());
    auto parse = parse_freedict(*index_text, *dict_text);
    if (!parse) return fail(with_context(fmt::format("parsing {}", index.path.string()), parse.error()));
    return parse;
}

// The table pairs each source with the field that receives its text, so a new word list needs one
// more pair here. The first file that cannot be read ends the reading with its error.
Result<EnglishFormSources> read_english_sources(const Options& o) {
    EnglishFormSources s;
    const std::pair<const Source*, std::string*> files[] = {
        {&o.noun_exc, &s.noun_exc},   {&o.verb_exc, &s.verb_exc},         {&o.adj_exc, &s.adj_exc},
        {&o.adv_exc, &s.adv_exc},     {&o.noun_index, &s.noun_index},     {&o.verb_index, &s.verb_index},
        {&o.adj_index, &s.adj_index}, {&o.adv_index, &s.adv_index},       {&o.american, &s.american},
        {&o.british, &s.british},     {&o.sense_counts, &s.sense_counts},
    };
    for (const auto& [source, text] : files) {
        auto bytes = read_whole_file(source->path);
        if (!bytes) return fail(bytes.error());
        text->assign(bytes->begin(), bytes->end());
    }
    return s;
}

// Opens the written file again instead of counting in memory, so an image that cannot be opened
// from disk fails the build before anything is moved into place.
Result<std::uint64_t> fst_key_count(const fs::path& path) {
    auto bytes = read_whole_file(path);
    if (!bytes) return fail(bytes.error());
    auto map = FstMap::open(as_bytes(*bytes));
    if (!map) return fail(fmt::format("{} does not open: {}", path.string(), map.error().message));
    return map->key_count();
}

// An interrupted build (Ctrl+C during make) leaves its private directory
// behind; those whose process is gone are removed.
void remove_abandoned(const fs::path& parent, std::string_view prefix) {
    std::error_code ec;
    // With the error code passed in, a parent that cannot be listed gives an empty loop and no
    // exception.
    for (const auto& entry : fs::directory_iterator(parent, ec)) {
        std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) continue;
        int pid = 0;
        std::string_view digits = std::string_view(name).substr(prefix.size());
        auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        // Everything after the prefix must be one positive number, so a directory ending in
        // "partial-12x" is left alone. Zero and negative numbers must not reach kill, where they
        // mean groups of processes.
        if (err != std::errc{} || end != digits.data() + digits.size() || pid <= 0) continue;
        // Signal 0 delivers nothing and only asks whether the process exists. ESRCH alone shows
        // that it is gone: another error, such as EPERM for another user's process, means it may
        // still be building, and its directory stays.
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        std::error_code ignored;
        fs::remove_all(entry.path(), ignored);
    }
}

// Used both to summarise the images and to move them out of the work directory. A name listed here
// that no step has written makes build_into fail.
const char* const kImageFiles[] = {"glosses.fst", "glosses.bin",       "inflections.fst", "inflections-multi.bin",
                                   "english.fst", "english-multi.bin", "commonness.bin"};

// The report lines are empty when `built` holds an error.
struct CommonnessOutcome {
    Result<CommonnessBuild> built;
    std::vector<std::string> report;
};

// The model reads the same transducer through the program's own analyser, so
// the readings it weighs are exactly those the program will order.
// The catalogues that are not installed are left out; report.txt lists those
// read, with their packages.
CommonnessOutcome build_commonness_model(const fs::path& mor_vfst, const fs::path& catalogues,
                                         const GlossBuild& glosses, const DictParse& eng_fin, unsigned threads) {
    const auto t0 = std::chrono::steady_clock::now();
    auto bytes = read_whole_file(mor_vfst);
    if (!bytes) return {fail(bytes.error()), {}};
    auto analyser = load_analyser(as_bytes(*bytes));
    if (!analyser) return {fail(with_context("the analyser over " + mor_vfst.string(), analyser.error())), {}};
    WordCounts words = source_word_counts(glosses, eng_fin);
    // Summed before the catalogues add their words to the same counts, because the report later
    // subtracts this figure from the total to get the catalogues' share.
    std::uint64_t dictionary_tokens = 0;
    for (const auto& [word, n] : words) dictionary_tokens += n;
    std::vector<fs::path> read;
    for (const char* name : kCommonnessCatalogues) {
        const fs::path path = catalogues / (std::string(name) + ".mo");
        std::error_code ec;
        // A catalogue that is not there is passed over, but one that is there and cannot be read
        // fails the model. An empty directory option turns all catalogues off.
        if (catalogues.empty() || !fs::is_regular_file(path, ec)) continue;
        auto mo = read_whole_file(path);
        if (!mo) return {fail(mo.error()), {}};
        count_catalogue_words(*mo, words);
        read.push_back(path);
    }
    auto built = build_commonness(*analyser, words, threads);
    if (!built) return {fail(built.error()), {}};
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Catalogue words enter the total once per unit of weight, so the difference is divided by the
    // weight to give real words. With a weight of 5, a total of 1500 and 1000 dictionary words,
    // the line would report 100 catalogue words.
    std::vector<std::string> report = {
        fmt::format("text: the dictionaries' Finnish {} words, message catalogues {} words (counted {} times each)",
                    dictionary_tokens, (built->tokens - dictionary_tokens) / kCatalogueWeight, kCatalogueWeight)};
    std::string files;
    for (const fs::path& path : read) files += (files.empty() ? "" : " ") + path.stem().string();
    report.push_back(fmt::format("catalogues read from {}: {}", catalogues.string(), files.empty() ? "none" : files));
    std::string packages;
    for (const SourcePackage& p : source_packages(read))
        packages += fmt::format("{}{} {}", packages.empty() ? "" : ", ", p.package, p.version);
    if (!packages.empty()) report.push_back("their packages: " + packages);
    // These lines read the finished model, so they are made before it is moved into the result.
    for (std::string& line : commonness_report(*built, *analyser, seconds)) report.push_back(std::move(line));
    return {std::move(built), std::move(report)};
}

// Builds every image and both text files in `dir` and returns the summary for the closing message.
// The sources are read side by side, the glosses are built from them, and then the gloss images,
// the English index, the commonness model and the inflections are made at the same time, all from
// the same unchanging glosses.
Result<std::string> build_into(Options& o, const fs::path& dir) {
    // hardware_concurrency may return 0 when the number is unknown, hence the floor of one.
    unsigned threads = o.threads ? o.threads : std::max(1u, std::thread::hardware_concurrency());
    auto reading = std::async(std::launch::async, [&] { return read_source(o.eng_fin_index, o.eng_fin_dict); });
    auto loading = std::async(std::launch::async, [&] { return load_vfst(o.mor_vfst.path); });
    auto fin_eng = read_source(o.fin_eng_index, o.fin_eng_dict);
    // Both background results are collected before any is checked, so when several sources fail
    // the error reported is that of fin-eng first, then eng-fin, then the morphology.
    auto eng_fin = reading.get();
    auto vfst = loading.get();
    if (!fin_eng) return fail(fin_eng.error());
    if (!eng_fin) return fail(eng_fin.error());
    if (!vfst) return fail(with_context(fmt::format("reading {}", o.mor_vfst.path.string()), vfst.error()));

    // Declared ahead of the futures that read it. A future from std::async waits for its task when
    // destroyed, and locals are destroyed in reverse order, so even an early return below keeps
    // the glosses alive until the tasks have ended.
    const GlossBuild glosses = build_glosses(*fin_eng, *eng_fin, [&](const std::vector<std::string>& words) {
        return classify_words(*vfst, words, threads);
    });
    // The inflection half needs only the headword list, so the slow zstd pass
    // over the glosses runs beside it.
    auto encoding = std::async(std::launch::async, [&] { return encode_gloss_images(glosses, o.zstd_level); });
    struct EnglishBuilt {
        Result<EnglishImages> images;
        double seconds = 0, forms_seconds = 0;  // the whole index; its word forms and spellings
    };
    // The time for word forms includes reading their files, and the whole time runs on from the
    // same start. If the sources cannot be read, both times stay 0.
    auto english = std::async(std::launch::async, [&]() -> EnglishBuilt {
        const auto t0 = std::chrono::steady_clock::now();
        auto sources = read_english_sources(o);
        if (!sources) return {fail(sources.error())};
        EnglishWordData words = english_word_data(*sources);
        const auto t1 = std::chrono::steady_clock::now();
        auto built = build_english_index(glosses, std::move(words));
        const auto t2 = std::chrono::steady_clock::now();
        return {std::move(built), std::chrono::duration<double>(t2 - t0).count(),
                std::chrono::duration<double>(t1 - t0).count()};
    });
    // The inflections run beside this with the full number of threads, so the model gets half,
    // rounded down but at least one: 8 gives 4, and 1 gives 1. It reads the transducer file again
    // for itself, apart from the one loaded above.
    auto commonness = std::async(std::launch::async, [&] {
        return build_commonness_model(o.mor_vfst.path, o.catalogues, glosses, *eng_fin, std::max(1u, threads / 2));
    });

    // The inflection plan numbers headwords by their position in this list, which is kept the same
    // as in glosses.headwords.
    std::vector<HeadwordInfo> headwords;
    headwords.reserve(glosses.headwords.size());
    for (const BuiltHeadword& hw : glosses.headwords) {
        HeadwordInfo info{hw.text, {}};
        // Turns each section index back into its name from the part-of-speech table.
        for (const SectionInput& s : hw.sections) info.pos.push_back(gloss_pos_names()[s.pos_idx]);
        headwords.push_back(std::move(info));
    }
    InflectionSources inflection_sources;
    inflection_sources.mor_vfst = o.mor_vfst.path;
    // Writes its images into `dir` itself, while the other builders return bytes that are written
    // below.
    auto inflections = write_inflection_images(inflection_sources, headwords, dir, threads);
    auto images = encoding.get();
    if (!images) return fail(images.error());
    if (!inflections) return fail(with_context("building the inflection images", inflections.error()));
    if (auto r = write_file(dir / "glosses.fst", images->fst); !r) return fail(r.error());
    if (auto r = write_file(dir / "glosses.bin", images->bin); !r) return fail(r.error());
    auto [english_index, english_seconds, forms_seconds] = english.get();
    if (!english_index) return fail(with_context("building the English index", english_index.error()));
    if (auto r = write_file(dir / "english.fst", english_index->fst); !r) return fail(r.error());
    if (auto r = write_file(dir / "english-multi.bin", english_index->multi); !r) return fail(r.error());
    CommonnessOutcome model = commonness.get();
    if (!model.built) return fail(with_context("building the commonness model", model.built.error()));
    if (auto r = write_file(dir / "commonness.bin", model.built->image); !r) return fail(r.error());

    std::vector<ImageSummary> summaries;
    // Takes stock of what is really on disk. The unpacked size is filled in only for glosses.bin
    // and the key count only for the .fst files.
    for (const char* file : kImageFiles) {
        std::error_code ec;
        auto size = fs::file_size(dir / file, ec);
        if (ec) return fail(fmt::format("{} was not written", file));
        ImageSummary s{file, size, false, 0, 0};
        if (std::string_view(file) == "glosses.bin") s.plain = images->plain_size;
        if (std::string_view(file).ends_with(".fst")) {
            s.fst = true;
            auto keys = fst_key_count(dir / file);
            if (!keys) return fail(keys.error());
            s.keys = *keys;
        }
        summaries.push_back(s);
    }
    std::vector<SourceSummary> sources = {
        {"fin-eng", o.fin_eng_index.path.string(), o.fin_eng_dict.path.string(), &*fin_eng},
        {"eng-fin", o.eng_fin_index.path.string(), o.eng_fin_dict.path.string(), &*eng_fin},
        {"voikko-fi", o.mor_vfst.path.string(), "", nullptr},
    };
    // The packages in sources.txt are those of the listed sources. The message catalogues are not
    // among these and appear only in report.txt, through the model's own lines.
    std::vector<fs::path> files;
    for (const Source* s : o.sources()) files.push_back(s->path);
    const std::vector<SourcePackage> packages = source_packages(files);
    std::string report = format_report(sources, packages, glosses, *inflections, summaries,
                                       english_report(*english_index, english_seconds, forms_seconds), model.report);
    if (auto r = write_file(dir / "report.txt", as_bytes(report)); !r) return fail(r.error());
    const std::string record = format_source_packages(packages);
    if (auto r = write_file(dir / "sources.txt", as_bytes(record)); !r) return fail(r.error());
    return fmt::format("{} headwords, {} meanings, {} forms, {} multi entries, {} English keys",
                       glosses.headwords.size(), glosses.meanings, inflections->forms, inflections->multi_entries,
                       english_index->keys);
}

}  // namespace

// Returns 2 for a bad command line, 1 when a source is missing or a step fails, and 0 once the
// files are in place.
int run_images_command(std::span<char*> args) {
    auto options = parse_options(args);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    Options& o = *options;

    // All sources are checked before giving up, so one run names every package that has to be
    // installed.
    bool missing = false;
    for (const Source* s : o.sources()) {
        std::error_code ec;
        if (!fs::is_regular_file(s->path, ec)) {
            std::fprintf(stderr, "orvello-databuild: missing source file %s (provided by the Debian package %s)\n",
                         s->path.string().c_str(), s->package.c_str());
            missing = true;
        }
    }
    if (missing) return 1;

    // A path such as "data/" has an empty last part after normalising, and its parent is then
    // "data" without the slash. Without this step the work directory would get a nameless prefix
    // and lie inside the destination.
    fs::path out = fs::absolute(o.out).lexically_normal();
    if (out.filename().empty()) out = out.parent_path();
    std::error_code ec;
    // An error here is not looked at, because creating the work directory below then fails and
    // reports it.
    fs::create_directories(out.parent_path(), ec);
    const std::string partial_prefix = fmt::format(".{}.partial-", out.filename().string());
    // The prefix holds the destination's name, so a build for "images" looks only at
    // ".images.partial-" directories and leaves those of other destinations in the same parent
    // alone.
    remove_abandoned(out.parent_path(), partial_prefix);
    // Placed beside the destination because a rename cannot cross file systems. The process number
    // keeps builds that run at the same time apart.
    fs::path work = out.parent_path() / fmt::format("{}{}", partial_prefix, ::getpid());
    // An old directory may carry this process's number if the number was used before, and
    // remove_abandoned keeps it because that process is running. It has to go, since
    // create_directory returns false for a directory that already exists.
    fs::remove_all(work, ec);
    if (!fs::create_directory(work, ec)) {
        std::fprintf(stderr, "orvello-databuild: cannot create %s: %s\n", work.string().c_str(), ec.message().c_str());
        return 1;
    }

    auto built = build_into(o, work);
    if (built) {
        // Reached only after the whole build succeeded. The error code is checked before each
        // rename, so the first failure stops the moves that follow and becomes the command's
        // error.
        fs::create_directories(out, ec);
        for (const char* file : kImageFiles) {
            if (ec) break;
            fs::rename(work / file, out / file, ec);
        }
        for (const char* file : {"report.txt", "sources.txt"})
            if (!ec) fs::rename(work / file, out / file, ec);
        if (ec) built = fail(fmt::format("cannot move the images into {}: {}", out.string(), ec.message()));
    }
    // Done after success and failure alike. It reuses the error code, so a failed move must
    // already have been turned into `built`.
    fs::remove_all(work, ec);
    if (!built) {
        print_error(built.error());
        return 1;
    }
    std::printf("orvello-databuild: %s written to %s\n", built->c_str(), out.string().c_str());
    return 0;
}

}  // namespace orvello
