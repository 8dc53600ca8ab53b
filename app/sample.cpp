// Writes seven small, valid images into a folder: the program is built with
// them while the data build's real images are not available.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "format/englishkey.hpp"
#include "format/write/englishwriter.hpp"
#include "format/write/fstwriter.hpp"
#include "format/write/glosseswriter.hpp"
#include "format/write/multiwriter.hpp"
#include "format/write/vfstwriter.hpp"

namespace {

using namespace orvello;

// A headword with its meanings grouped by part of speech. The number that opens each section is an
// index into pos in main: talous has a section 0 (noun) and a section 2 (adj).
struct Word {
    std::string headword;
    std::vector<SectionInput> sections;
};

// An existing file is replaced, and an empty vector makes an empty file. The folder is not
// created: when it is missing the open fails, the stream stays in its failed state and the result
// is false.
bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Returns the exit status, so that main can report and leave in one statement.
int fail_with(const Error& e) {
    std::fprintf(stderr, "orvello-sample-images: %s\n", e.message.c_str());
    return 1;
}

}  // namespace

// Each image is built in memory before the first file is opened, so an encoding error leaves the
// folder untouched. The status is 2 for wrong usage and 1 for an encoding or writing error.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: orvello-sample-images DIR\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    // The order is part of the data: the sections below refer to these names by position.
    const std::vector<std::string> pos = {"noun", "verb", "adj"};
    // In key order.
    const std::vector<Word> words = {
        {"auto", {{0, {"car, automobile"}}}},
        {"kissa", {{0, {"cat"}}}},
        {"koira", {{0, {"dog"}}}},
        {"kotikissa", {{0, {"house cat, domestic cat"}}}},
        {"olla", {{1, {"to be", "to have"}}}},
        {"talo", {{0, {"house, home", "building"}}}},
        {"talossa", {{0, {"inessive singular of talo"}}}},
        {"talous", {{0, {"economy"}}, {2, {"economic"}}}},
    };
    // The encoded records back to back; a headword's value is the byte offset at which its record
    // starts.
    std::vector<std::uint8_t> payload;
    std::vector<std::pair<std::string, std::uint64_t>> headwords;
    std::map<std::string, std::uint32_t> ids;
    for (const Word& w : words) {
        auto record = encode_record(w.sections);
        if (!record) return fail_with(record.error());
        // Taken before the headword is added, so the size is its position: auto is 0, olla 4, talo
        // 5.
        ids[w.headword] = static_cast<std::uint32_t>(headwords.size());
        // The offset has to be noted before the record is appended. auto gets 0, and kissa gets
        // the length of auto's record.
        headwords.emplace_back(w.headword, payload.size());
        payload.insert(payload.end(), record->begin(), record->end());
    }
    const std::vector<std::pair<std::string, std::string>> forms = {
        {"auto", "auto"},    {"autot", "auto"},   {"kissa", "kissa"},     {"kissan", "kissa"},  {"kissat", "kissa"},
        {"koira", "koira"},  {"koiran", "koira"}, {"on", "olla"},         {"taloissa", "talo"}, {"talon", "talo"},
        {"talossa", "talo"}, {"talot", "talo"},   {"talouden", "talous"},
    };
    // Unlike the headwords, a form carries the position of its base word and not a byte offset:
    // "on" gets 4 for olla, "taloissa" gets 5 for talo. A base that is not a headword makes at()
    // throw.
    std::vector<std::pair<std::string, std::uint64_t>> form_items;
    for (const auto& [form, base] : forms) form_items.emplace_back(form, ids.at(base));

    auto glosses_fst = build_fst(headwords);
    if (!glosses_fst) return fail_with(glosses_fst.error());
    auto glosses_bin = encode_glosses(pos, payload, headwords, 3);
    if (!glosses_bin) return fail_with(glosses_bin.error());
    auto inflections_fst = build_fst(form_items);
    if (!inflections_fst) return fail_with(inflections_fst.error());
    // Empty, as no form above is listed with more than one base.
    auto multi = encode_multi_table({});
    if (!multi) return fail_with(multi.error());

    // The English index over the same meanings.
    std::vector<EnglishSource> english_sources;
    // One source for each word, in the same order as words, so positions here agree with ids. The
    // sections are flattened: talous gives one source with two meanings, "economy" and "economic".
    for (const Word& w : words) {
        EnglishSource& meanings = english_sources.emplace_back();
        for (const SectionInput& section : w.sections)
            for (const std::string& meaning : section.meanings)
                meanings.push_back({meaning, pos[section.pos_idx] == verb_section});
    }
    auto english = encode_english_index(english_sources);
    if (!english) return fail_with(english.error());

    // A morphology that knows one word: talossa, the inessive singular of talo.
    const std::vector<std::string> symbols = vfst_fixture_symbols({}, {"a", "l", "o", "s", "t"}, {"[Sine]"});
    // A symbol's number is its place in the table. A text that is not there gives symbols.size(),
    // which is no symbol's number, so whatever is used below must be in the table.
    auto sym = [&](std::string_view text) {
        return static_cast<std::uint16_t>(std::find(symbols.begin(), symbols.end(), text) - symbols.begin());
    };
    // Pairs of an input and an output symbol, with 0 as input where the output has no letter of
    // the word behind it. Read in order, the other inputs spell talossa, and the outputs give
    // [Ln][Xp]talo[X]talo[Sine][Ny]ssa.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> steps = {{0, sym("[Ln]")}, {0, sym("[Xp]")}};
    // The base form between [Xp] and [X] is output only, so its letters are paired with 0; the
    // same letters follow again as real input.
    for (const char* c : {"t", "a", "l", "o"}) steps.emplace_back(0, sym(c));
    steps.emplace_back(0, sym("[X]"));
    for (const char* c : {"t", "a", "l", "o"}) steps.emplace_back(sym(c), sym(c));
    steps.emplace_back(0, sym("[Sine]"));
    steps.emplace_back(0, sym("[Ny]"));
    for (const char* c : {"s", "s", "a"}) steps.emplace_back(sym(c), sym(c));
    std::vector<VfstStateInput> states;
    add_vfst_path(states, steps);

    // The chain stops at the first failure: files already written stay in the folder and the later
    // ones are not attempted.
    const bool ok =
        write_file(dir + "/glosses.fst", *glosses_fst) && write_file(dir + "/glosses.bin", *glosses_bin) &&
        write_file(dir + "/inflections.fst", *inflections_fst) && write_file(dir + "/inflections-multi.bin", *multi) &&
        write_file(dir + "/mor.vfst", write_vfst(symbols, states)) && write_file(dir + "/english.fst", english->fst) &&
        write_file(dir + "/english-multi.bin", english->multi) &&
        write_file(dir + "/commonness.bin", {}) &&  // the empty model: the transducer's order
        write_file(dir + "/sources.txt", {});       // made from no Debian package
    if (!ok) {
        std::fprintf(stderr, "orvello-sample-images: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
