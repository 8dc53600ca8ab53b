#include "app/cli/json.hpp"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "format/englishkey.hpp"

namespace orvello::cli {

namespace {

using Json = nlohmann::ordered_json;

// Texts from the images are UTF-8, but a query typed on the command line
// need not be: such bytes become U+FFFD instead of an exception.
std::string dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n'; }

Json expansion_json(const Expansion& e);

Json expansion_sections(const Expansion& e) {
    Json sections = Json::array();
    for (std::size_t i = 0; i < e.entry.sections.size(); ++i) {
        const PosSection& s = e.entry.sections[i];
        Json meanings = Json::array();
        for (const Meaning& m : s.meanings) meanings.push_back(Json{{"text", m}});
        Json nested = Json::array();
        if (i < e.nested.size())
            for (const Expansion& n : e.nested[i]) nested.push_back(expansion_json(n));
        sections.push_back(Json{{"pos", s.pos}, {"meanings", std::move(meanings)}, {"expansions", std::move(nested)}});
    }
    return sections;
}

Json expansion_json(const Expansion& e) {
    Json j{{"phrase", e.phrase}};
    j["base"] = e.base ? Json(*e.base) : Json(nullptr);
    j["sections"] = expansion_sections(e);
    return j;
}

// What a form is: one reading per meaning of its form sections, likeliest
// first, with the words the reading names (the base word, then a compound's
// parts), the share of the form's occurrences the commonness model gives it,
// and whether it is only mentioned after the headword's own meanings.
Json readings_json(const FormEntry& form) {
    Json readings = Json::array();
    std::size_t k = 0;
    for (std::size_t i = 0; i < form.entry.sections.size(); ++i) {
        const PosSection& s = form.entry.sections[i];
        for (const Meaning& m : s.meanings) {
            Json words = Json::array();
            if (k < form.words.size())
                for (const TextPlace& p : form.words[k])
                    if (p.start <= p.end && p.end <= m.size()) words.push_back(m.substr(p.start, p.end - p.start));
            const double likelihood = k < form.likelihood.size() ? form.likelihood[k] : 0.0;
            ++k;
            Json reading{{"pos", s.pos}, {"text", m}};
            reading["base"] = words.empty() ? Json(nullptr) : words[0];
            if (words.size() > 1)
                words.erase(words.begin());
            else
                words = Json::array();
            reading["parts"] = std::move(words);
            reading["likelihood"] = std::round(likelihood * 1000) / 1000;
            reading["mention"] = i >= form.mentions_from;
            readings.push_back(std::move(reading));
        }
    }
    return readings;
}

}  // namespace

std::string entry_json(const LookupResult& found, const LookupRequest& request) {
    Json j{{"query", request.query}};
    const std::optional<std::string> nearest = nearest_headword(found, request);
    if (!found.current_entry || nearest) {
        j["headword"] = nullptr;
        if (nearest) j["nearest"] = *nearest;
        j["sections"] = Json::array();
        return dump(j);
    }
    j["headword"] = found.current_headword.value_or(std::string{});
    // The spelling the entry was found under: the query cleaned, or with its first letter in the other case.
    if (!found.searched.empty() && found.searched != request.query) j["spelling"] = found.searched;
    if (found.current_is_form) j["readings"] = readings_json(found.searched_form);
    const bool english = request.direction == Direction::EnglishToFinnish;
    if (english && request.selected_match < found.matches.size()) {
        // The English word whose translations these are, and how the query
        // led to it when it is not the query itself.
        j["english"] = found.matches[request.selected_match];
        if (!found.english_found_as.empty() && found.english_found_as == found.matches[request.selected_match])
            j["found_by"] = found.english_found_by & english_link_form ? "form" : "spelling";
    }
    Json sections = Json::array();
    std::size_t k = 0;  // meanings are numbered across the sections
    for (const PosSection& s : found.current_entry->sections) {
        Json meanings = Json::array();
        for (const Meaning& m : s.meanings) {
            Json links = Json::array();
            if (k < found.current_links.size())
                for (const Link& l : found.current_links[k])
                    links.push_back(Json{{"start", l.start}, {"end", l.end}, {"target", l.target}});
            Json expansions = Json::array();
            if (k < found.current_expansions.size())
                for (const Expansion& e : found.current_expansions[k]) expansions.push_back(expansion_json(e));
            Json meaning{{"text", m}};
            if (english)
                meaning["marked"] = std::binary_search(found.current_marked.begin(), found.current_marked.end(), k);
            meaning["links"] = std::move(links);
            meaning["expansions"] = std::move(expansions);
            meanings.push_back(std::move(meaning));
            ++k;
        }
        sections.push_back(Json{{"pos", s.pos}, {"meanings", std::move(meanings)}});
    }
    j["sections"] = std::move(sections);
    return dump(j);
}

std::string headword_json(std::string_view headword) { return dump(Json{{"headword", headword}}); }

std::string english_word_json(std::string_view english) { return dump(Json{{"english", english}}); }

std::string translation_json(const Translation& t) {
    return dump(Json{{"headword", t.headword}, {"english", t.english}});
}

std::string inflection_json(const InflectionItem& item) { return dump(Json{{"form", item.form}, {"base", item.base}}); }

std::string gloss_json(std::string_view word, std::span<const GlossBase> bases) {
    Json list = Json::array();
    for (const GlossBase& b : bases) list.push_back(Json{{"base", b.base}, {"meaning", b.meaning}});
    return dump(Json{{"word", word}, {"found", !bases.empty()}, {"bases", std::move(list)}});
}

}  // namespace orvello::cli
