// Loads the compiled-in data sets the way start-up does (load_data) and walks them the
// way a session would: searches, analyses and entry lookups. Exits 1 on a
// load error. Meant to run under valgrind, which then sees every read of the
// images and every allocation of the loaders.
#include <cstdio>
#include <string>
#include <string_view>

#include "core/datasets.hpp"
#include "embedded/images.hpp"
#include "format/report.hpp"

int main() {
    using namespace orvello;
    namespace e = embedded;
    const Images images{e::glosses_fst(), e::glosses_bin(), e::inflections_fst(), e::inflections_multi(),
                        e::mor_vfst(),    e::english_fst(), e::english_multi(),   e::commonness()};
    auto data = load_data(images);
    if (!data) {
        std::fputs(format_report(data.error()).c_str(), stderr);
        return 1;
    }
    const Dictionary* dictionary = &data->dictionary;
    const FormIndex* form_index = &data->form_index;
    const EnglishIndex* english = &data->english;

    std::size_t entries = 0, forms = 0, words = 0, translations = 0;
    for (std::string_view query : {"house", "to r", "x", "\xff"})
        for (const std::string& key : english_matches(*english, query, 100))
            translations += translations_of(*english, *dictionary, *form_index, key).size();
    for (std::string_view prefix : {"t", "talo", "ä", "kissa", "zz", "\xff"}) {
        FstStream matches = dictionary->headword_index.stream_prefix(prefix);
        for (int i = 0; i < 100; ++i) {
            auto item = matches.next();
            if (!item) break;
            if (lookup_entry(*dictionary, std::string(item->key))) ++entries;
        }
        FstStream inflections = form_index->keys.stream_prefix(prefix);
        for (int i = 0; i < 100; ++i) {
            auto item = inflections.next();
            if (!item) break;
            ++forms;
            if (auto bases = resolve_value(*form_index, item->value)) words += bases->size();
        }
    }
    // Every headword once: each record decodes from its own offset.
    for (std::uint32_t id = 0; id < form_index->base_words.count; ++id)
        if (auto word = base_word(form_index->base_words, id); word && lookup_entry(*dictionary, *word)) ++entries;
    std::printf("%u headwords, %zu entries decoded, %zu forms, %zu base words resolved, %zu translations\n",
                form_index->base_words.count, entries, forms, words, translations);
    return 0;
}
