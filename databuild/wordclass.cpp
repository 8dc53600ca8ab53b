#include "databuild/wordclass.hpp"

#include <algorithm>
#include <atomic>
#include <string_view>
#include <thread>

#include "databuild/voikkowalk.hpp"
#include "format/utf8.hpp"
#include "format/voikkotext.hpp"

namespace orvello {

namespace {

struct ClassSections {
    std::u32string_view tag;
    std::vector<std::string_view> sections;  // most likely first
};

// Voikko's word classes. A noun-adjective (suomalainen) is either, and an
// adposition is mostly a postposition in Finnish (kanssa, alla) but can be
// a preposition (ilman, ennen).
const std::vector<ClassSections>& class_table() {
    static const std::vector<ClassSections> table = {
        {U"[Ln]", {"noun"}},          {U"[Ll]", {"adj"}},    {U"[Lnl]", {"noun", "adj"}}, {U"[Lt]", {"verb"}},
        {U"[Lk]", {"verb"}},          {U"[Ls]", {"adv"}},    {U"[Lh]", {"intj"}},         {U"[Lee]", {"name"}},
        {U"[Les]", {"name"}},         {U"[Lep]", {"name"}},  {U"[Lem]", {"name"}},        {U"[La]", {"abbrev"}},
        {U"[Lu]", {"num"}},           {U"[Lur]", {"num"}},   {U"[Lr]", {"pron"}},         {U"[Lc]", {"conj"}},
        {U"[Ld]", {"postp", "prep"}}, {U"[Lp]", {"prefix"}},
    };
    return table;
}

std::u32string to_u32(std::string_view s) {
    std::u32string out;
    for (Utf8Char c : Utf8Chars(s)) out.push_back(c.value);
    return out;
}

}  // namespace

WordClasses classify_word(const Vfst& v, const std::string& word) {
    WordClasses result;
    if (word.empty() || word.find(' ') != std::string::npos || !is_valid_utf8(word)) return result;
    const std::u32string text = to_u32(word);
    const auto symbols = word_symbols(v, text);
    if (symbols.empty()) return result;
    const std::u32string lower = fi_lower(text);
    // The word's own analyses decide; a word the analyser knows only as a
    // form or a derivation of another (luostarin, hylkääminen) takes the
    // class of that form.
    std::vector<std::string> own, other;
    for (const Analysis& a : analyse_symbols(v, symbols)) {
        const std::u32string out = output_text(v, a.out);
        if (!valid_analysis(out)) continue;
        const std::u32string_view cls = last_class_tag(out);
        if (cls == U"[Lt]" || cls == U"[Lk]") result.verb_form = true;
        auto base = baseform_of(out, structure_of(out, text.size()));
        if (!base) continue;
        // An adverb in -sti is the word itself, an adverb, though its base
        // form is the adjective (banaalisti, banaali).
        if (out.find(U"[Ssti]") != std::u32string::npos) {
            if (std::find(own.begin(), own.end(), "adv") == own.end()) own.emplace_back("adv");
            continue;
        }
        // A lower-case word may be one the analyser capitalises; a capitalised
        // one is not the common word.
        const bool is_own = *base == text || (lower == text && fi_lower(*base) == lower);
        if (!is_own && lower != text && fi_lower(*base) == lower) continue;
        std::vector<std::string>& into = is_own ? own : other;
        for (const ClassSections& c : class_table()) {
            if (c.tag != cls) continue;
            for (std::string_view s : c.sections)
                if (std::find(into.begin(), into.end(), s) == into.end()) into.emplace_back(s);
        }
    }
    result.own = own.empty() ? std::move(other) : std::move(own);
    return result;
}

std::vector<WordClasses> classify_words(const Vfst& v, const std::vector<std::string>& words, unsigned threads) {
    std::vector<WordClasses> results(words.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (;;) {
            const std::size_t begin = next.fetch_add(256);
            if (begin >= words.size()) return;
            const std::size_t end = std::min(words.size(), begin + 256);
            for (std::size_t i = begin; i < end; ++i) results[i] = classify_word(v, words[i]);
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < std::max(1u, threads); ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    return results;
}

}  // namespace orvello
