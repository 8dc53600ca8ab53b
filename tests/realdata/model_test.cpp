// The commonness model on the real images: the order of the readings of
// ambiguous forms, compounds by their likely parts, and the form index
// without backwards readings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/formsearch.hpp"
#include "core/reading.hpp"
#include "tests/support/realstate.hpp"

namespace orvello {
namespace {

using commonness_test::real_data;
using Texts = std::vector<std::string>;

AppState& state() {
    AppState* s = real_data().state.get();
    if (!s) throw std::runtime_error("the images did not load");
    return *s;
}

// The readings of a form entry, in order; mentions marked "also: ".
Texts readings_of(const std::string& form) {
    apply(state(), SetQuery{form});
    Texts out;
    const FormEntry& f = state().searched_form;
    for (std::size_t i = 0; i < f.entry.sections.size(); ++i)
        for (const Meaning& m : f.entry.sections[i].meanings) out.push_back((i >= f.mentions_from ? "also: " : "") + m);
    return out;
}

// The readings each must come before the next, a part of each text enough.
TEST(Model, AmbiguousFormsHaveTheirReadingsInOrder) {
    struct Row {
        std::string form;
        Texts order;
    };
    const std::vector<Row> rows = {
        {"on", {"third-person singular present indicative of olla"}},
        {"voi", {"present indicative of voida", "past indicative of voida"}},
        {"kuin", {"also: instructive plural of kuu"}},
        {"silloin", {"also: instructive plural of silta"}},
        {"eli", {"also: third-person singular past indicative of elää"}},
        {"kuusi", {"also: nominative singular of kuu, with the possessive suffix"}},
        {"nainen", {"also: potential first-person singular of naida"}},
        {"vuosi", {"also: third-person singular past indicative of vuotaa"}},
        {"valita", {"also: imperative second-person singular of valittaa"}},
        {"maa", {"also: nominative singular of Maa"}},
        {"päivää", {"partitive singular of päivä", "of päivätä", "of Päivä"}},
        {"sanaa", {"partitive singular of sana", "of Sanaa"}},
        {"suunnalle", {"allative singular of suunta", "suu + nalle"}},
        {"taulukoksi", {"translative singular of taulukko", "taulu + koksi"}},
    };
    for (const Row& row : rows) {
        const Texts readings = readings_of(row.form);
        std::size_t at = 0;
        for (const std::string& want : row.order) {
            while (at < readings.size() && readings[at].find(want) == std::string::npos) ++at;
            EXPECT_LT(at, readings.size())
                << row.form << ": \"" << want << "\" missing or out of order in " << ::testing::PrintToString(readings);
            ++at;
        }
    }
}

TEST(Model, CompoundsAreReadByTheirLikelyParts) {
    // The first reading (a part of its text): no absurd split leads, a
    // compound the dictionary lists is read as that word, and the parts are
    // the fewest that are headwords.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"suunnalle", "allative singular of suunta"},
        {"taulukoksi", "translative singular of taulukko"},
        // its parts as written join into the headword kokonaisluku: no split is shown
        {"kokonaislukujen", "genitive plural of kokonaisluku"},
        {"sanakirjasovelluksen", "a compound of sanakirja + sovellus"},
        {"ruokatorvisyövän", "genitive singular of ruokatorvisyöpä"},
        {"käsitekartan", "genitive singular of käsitekartta"},
        {"tilikartalla", "adessive singular of tilikartta"},
        {"huonekuusen", "genitive singular of huonekuusi"},
    };
    for (const auto& [form, first] : rows) {
        const Texts readings = readings_of(form);
        ASSERT_FALSE(readings.empty()) << form;
        EXPECT_NE(readings.front().find(first), std::string::npos) << form << ": " << readings.front();
    }
    // A headword that the transducer also splits absurdly shows its own meanings, no split.
    for (const std::string word : {"tilikartta", "huonekuusi", "ruokatorvisyöpä", "käsitekartta", "kokonaisluku"}) {
        for (const std::string& reading : readings_of(word))
            EXPECT_EQ(reading.find("a compound of"), std::string::npos) << word << ": " << reading;
    }
}

TEST(Model, NoHeadwordIsIndexedAsAFormOfItsOwnForms) {
    // The index leaves out the particle forms (niinpä), so only the others
    // are also checked the right way round.
    const std::vector<std::pair<std::string, std::string>> backwards = {
        {"kaikki", "kaikkensa"},   {"niin", "niinpä"}, {"mennä", "mennään"},
        {"tietää", "tietääkseen"}, {"pää", "päähän"},  {"maa", "maahan"},
    };
    for (const auto& [form, other] : backwards) {
        const std::vector<std::string> bases = indexed_bases(state().data->form_index, form);
        EXPECT_NE(std::find(bases.begin(), bases.end(), form), bases.end()) << form << " is still a form of itself";
        EXPECT_EQ(std::find(bases.begin(), bases.end(), other), bases.end()) << form << " -> " << other;
        if (other == "niinpä") continue;
        // The right way round stays.
        const std::vector<std::string> of_other = indexed_bases(state().data->form_index, other);
        EXPECT_NE(std::find(of_other.begin(), of_other.end(), form), of_other.end()) << other << " -> " << form;
    }
}

TEST(Model, NoReadingSaysAWordIsItself) {
    for (const std::string word : {"parhaiten", "sisällys", "w", "3", "kaikki", "talo"}) {
        const Texts readings = readings_of(word);
        for (const std::string& r : readings)
            EXPECT_FALSE(r.ends_with(" of " + word) || r.find(" of " + word + ",") != std::string::npos)
                << word << ": " << r;
    }
}

}  // namespace
}  // namespace orvello
