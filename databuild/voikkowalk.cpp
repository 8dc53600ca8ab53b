/*
 * Maps a word to the transducer's input symbols, collects the paths that read exactly those
 * symbols, and turns a path's output symbols back into text. A caller feeds the result of
 * word_symbols to analyse_symbols and each found `out` to output_text, with the same Vfst
 * throughout, since the symbols index its tables.
 */
#include "databuild/voikkowalk.hpp"

#include "format/voikkotext.hpp"

namespace orvello {

namespace {

struct AnalysePolicy {
    struct State {};
    const std::vector<std::uint16_t>& word;
    std::size_t max;
    std::vector<Analysis> found;

    bool accept_input(const State&, std::uint16_t in, std::uint16_t, std::size_t pos) {
        return pos < word.size() && word[pos] == in && found.size() < max;
    }
    bool push_output(State&, std::uint16_t, const WalkPath&) { return found.size() < max; }
    void complete(const State&, const WalkPath& p) {
        // A path can end with part of the word unread, so only one that consumed every symbol
        // counts.
        if (p.in.size() == word.size() && found.size() < max) found.push_back({p.out, p.in_before});
    }
};

}  // namespace

std::vector<Analysis> analyse_symbols(const Vfst& v, const std::vector<std::uint16_t>& word, std::size_t max_analyses) {
    AnalysePolicy policy{word, max_analyses, {}};
    Walker<AnalysePolicy> walker(v, policy);
    // Far above what any real word needs; guards against a pathological input.
    walker.set_step_limit(5'000'000);
    walker.run({});
    return std::move(policy.found);
}

std::vector<std::uint16_t> word_symbols(const Vfst& v, std::u32string_view word) {
    std::vector<std::uint16_t> out;
    out.reserve(word.size());
    for (char32_t c : word) {
        std::uint16_t s = v.char_symbol(fi_lower(c));
        // Symbol 0 marks a transition that reads no input, so one unmapped character voids the
        // whole word.
        if (s == 0) return {};
        out.push_back(s);
    }
    return out;
}

std::u32string output_text(const Vfst& v, const std::vector<std::uint16_t>& out) {
    std::u32string s;
    for (std::uint16_t sym : out) s += v.text[sym];
    return s;
}

}  // namespace orvello
