#include <gtest/gtest.h>

#include <algorithm>

#include "tests/realdata/images.hpp"

namespace orvello {
namespace {

using realdata::dictionary;
using realdata::images;

// The invariants every form index must keep, whatever the morphology gave.
TEST(RealMorphology, EveryValueNamesValidHeadwords) {
    auto form_index = load_form_index(images().inflections_fst, images().inflections_multi, dictionary().base_words);
    ASSERT_TRUE(form_index) << form_index.error().message;
    ASSERT_EQ(form_index->base_words.count, dictionary().headword_index.key_count());
    std::vector<bool> multi_used(form_index->multi.count);
    std::uint64_t forms = 0;
    auto stream = form_index->keys.stream_all();
    while (auto item = stream.next()) {
        ++forms;
        auto value = static_cast<std::uint32_t>(item->value);
        if (value & multi_value_flag) {
            std::uint32_t index = value & ~multi_value_flag;
            auto ids = multi_entry(form_index->multi, index);
            ASSERT_TRUE(ids) << item->key;
            ASSERT_GE(ids->size(), 2u) << item->key;
            for (std::size_t i = 1; i < ids->size(); ++i) ASSERT_LT((*ids)[i - 1], (*ids)[i]) << item->key;
            ASSERT_LT(ids->back(), form_index->base_words.count) << item->key;
            ASSERT_FALSE(multi_used[index]) << item->key << " shares a multi entry";
            multi_used[index] = true;
        } else {
            ASSERT_LT(value, form_index->base_words.count) << item->key;
        }
    }
    EXPECT_EQ(forms, form_index->keys.key_count());
    for (std::size_t i = 0; i < multi_used.size(); ++i) EXPECT_TRUE(multi_used[i]) << "multi entry " << i << " unused";
}

// The base-word table made by the data build is the key list of glosses.fst.
TEST(RealMorphology, BaseWordsAreTheHeadwordKeysInOrder) {
    const BaseWords& words = dictionary().base_words;
    ASSERT_EQ(words.count, dictionary().headword_index.key_count());
    std::uint32_t id = 0;
    auto keys = dictionary().headword_index.stream_all();
    while (auto item = keys.next()) {
        auto word = base_word(words, id);
        ASSERT_TRUE(word) << id;
        ASSERT_EQ(*word, item->key) << id;
        ++id;
    }
}

// Forms of the real index that once went missing or were mapped wrongly.
TEST(RealMorphology, FormsOfTheParadigmsTheIndexOnceLacked) {
    auto form_index = load_form_index(images().inflections_fst, images().inflections_multi, dictionary().base_words);
    ASSERT_TRUE(form_index) << form_index.error().message;
    auto heads = [&](const char* form) {
        std::vector<std::string> out;
        if (auto value = form_index->keys.get(form))
            if (auto names = resolve_value(*form_index, *value))
                for (std::string_view n : *names) out.emplace_back(n);
        return out;
    };
    auto has = [&](const char* form, const char* head) {
        auto h = heads(form);
        return std::find(h.begin(), h.end(), head) != h.end();
    };
    struct Case {
        const char* form;
        const char* head;
        bool listed;
    } cases[] = {
        {"opettelee", "opetella", true},  // strong grade of a -tella verb
        {"opettelen", "opetella", true},
        {"opetteli", "opetella", true},
        {"odottelee", "odotella", true},
        {"kirjoittelee", "kirjoitella", true},
        {"määritelty", "määritellä", true},  // past participles of derived verbs
        {"lueteltu", "luetella", true},
        {"määritellyissä", "määritellä", true},
        {"sanomitta", "sanoa", true},    // agent participle tagged after its group
        {"miestensä", "miesten", true},  // a case form keeps its possessives
        {"miestensä", "mies", true},
        {"ei", "eikä", false},  // ei is not a form of eikä
        {"eikä", "eikä", true},
    };
    for (const Case& c : cases) EXPECT_EQ(has(c.form, c.head), c.listed) << c.form << " ~> " << c.head;
    EXPECT_TRUE(heads("-Lyy").empty()) << "-lyysi read as a form of the name Lyy";
}

// Compound headwords take their forms from those of their last part; where
// the morphology splits a compound two ways, the longest last part decides
// (asemakaava: ase + makaava rather than asema + kaava), and names and
// hyphenated compounds keep their first part as written.
TEST(RealMorphology, CompoundHeadwordsInflectThroughTheirLastPart) {
    auto form_index = load_form_index(images().inflections_fst, images().inflections_multi, dictionary().base_words);
    ASSERT_TRUE(form_index) << form_index.error().message;
    auto heads = [&](std::string_view form) {
        std::vector<std::string> out;
        if (auto value = form_index->keys.get(form))
            if (auto names = resolve_value(*form_index, *value))
                for (std::string_view n : *names) out.emplace_back(n);
        return out;
    };
    const std::pair<const char*, const char*> listed[] = {
        {"asemakaavat", "asemakaava"},       {"asemakaaviltamme", "asemakaava"},
        {"aatemaailmassa", "aatemaailma"},   {"aatemaailmoissa", "aatemaailma"},
        {"etelänapinoita", "etelänapina"},  // etelä + napina, or etelän + apina
        {"jarrunesteitä", "jarruneste"},    // jarru + neste, or jarrun + este
        {"kasteluojissa", "kasteluoja"},    // kastelu + oja, or kaste + luoja
        {"hiihtokouluissa", "hiihtokoulu"},  {"esimerkkitapauksia", "esimerkkitapaus"},
        {"Lappeenrannassa", "Lappeenranta"}, {"Seinäjoella", "Seinäjoki"},
        {"Manner-Kiinassa", "Manner-Kiina"}, {"kauko-ohjattua", "kauko-ohjattu"},
    };
    for (const auto& [form, head] : listed) {
        const std::vector<std::string> h = heads(form);
        EXPECT_NE(std::find(h.begin(), h.end(), head), h.end()) << form << " ~> " << head;
    }

    // Headwords that are themselves a case form or an adverb have no case
    // forms of their own: every form listed under one begins with it (its
    // possessive variants, kotonaan).
    for (const char* head :
         {"avosylin", "ulkomailla", "kotona", "jalkaisin", "kesäisin", "paljain", "käsin", "vähitellen"}) {
        const std::string stem = std::string(head).substr(0, std::string_view(head).size() - 3);
        std::size_t under = 0;
        auto stream = form_index->keys.stream_prefix(stem);
        while (auto item = stream.next()) {
            const std::vector<std::string> h = heads(item->key);
            if (std::find(h.begin(), h.end(), head) == h.end()) continue;
            ++under;
            EXPECT_TRUE(item->key.starts_with(head)) << item->key << " ~> " << head;
        }
        EXPECT_LE(under, 8u) << head;
    }
}

}  // namespace
}  // namespace orvello
