// The judged table: frequent word forms of Finnish running text (the message
// catalogues of tests/support) whose spelling has more than one reading, each
// with the reading its sentences need, and what the entry must open with.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/finnish_text.hpp"
#include "tests/support/realstate.hpp"

namespace orvello {
namespace {

using commonness_test::real_data;

// The entry opens with the word's own meanings.
constexpr const char* kOwn = "own";

// One row of the table. The test compares form and opens_with with the program's answer; sentence
// takes no part in the verdict.
struct Judged {
    const char* form;
    // A part is enough when the person or number doesn't matter: "of luoda" accepts whichever form
    // of luoda comes first, while "present indicative of voida" turns down an opening with the
    // past indicative.
    const char* opens_with;  // kOwn, or the text of the reading it opens with (a part of it)
    const char* sentence;    // where it was met, for the reader of this table
};

// Judged from the sentences the forms occur in. The last rows are words the
// issue names that these catalogues hardly use; their everyday sense is meant.
const std::vector<Judged> kJudged = {
    {"voi", "present indicative of voida", "tiedoston %s tilaa ei voi lukea"},
    {"kuin", kOwn, "TIEDOSTO1 on uudempi kuin TIEDOSTO2"},
    {"on", "present indicative of olla", "LAUSEKE on tosi"},
    {"eli", kOwn, "eli %.2f %% / %.2f %s"},
    {"valita", kOwn, "Versionhallintamenetelmä voidaan valita valitsimen --backup"},
    {"vuosi", kOwn, "ISO-viikkonumeron vuosi"},
    {"valitsin", kOwn, "valitsin ”%s%s” ei salli argumenttia"},
    {"näytä", "imperative second-person singular of näyttää", "näytä kaikki tiedot"},
    {"liian", kOwn, "%s on liian suuri"},
    {"tulosta", "imperative second-person singular of tulostaa", "tulosta vain nämä tavut"},
    {"jälkeen", kOwn, "rajoittimen jälkeen odotetaan kokonaislukua"},
    {"saa", "present indicative of saada", "arvon kolmas operandi ei saa olla suurempi"},
    {"ilman", kOwn, "Komento ilman VALITSINta on sama kuin -s"},
    {"lohkoa", "partitive singular of lohko", "Tietueen koko = %lu lohkoa"},
    {"luo", "of luoda", "luo lohkoerikoistiedosto"},
    {"viittaa", "of viitata", "Linkki viittaa virheelliseen nimeen"},
    {"nimeä", "partitive singular of nimi", "vastaavaa nimeä ei löydy"},
    {"käytöstä", "elative singular of käyttö", "Poista käytöstä määritelty välimuisti"},
    {"viestit", "nominative plural of viesti", "aseta kaikki viestit epävajaiksi"},
    {"tilaa", "partitive singular of tila", "tiedoston %s tilaa ei voi lukea"},
    {"tee", "imperative second-person singular of tehdä", "tee symbolisia linkkejä kopioinnin sijaan"},
    {"muisti", kOwn, "muisti loppu"},
    {"tuota", "imperative second-person singular of tuottaa", "C#-tila: tuota .NET .dll -tiedosto"},
    {"seuraa", "of seurata", "pilkku ei seuraa merkkijonoa"},
    {"toimi", "of toimia", "Älä haarauta, mutta toimi muuten kuin demoni"},
    {"suorita", "imperative second-person singular of suorittaa", "suorita kaikki tarkistukset"},
    {"viesti", kOwn, "Virheellinen viesti"},
    {"arvon", "genitive singular of arvo", "parametri ARGP_HELP_FMT vaatii arvon"},
    {"yhtä", "partitive singular of yksi", "Käytä tasan yhtä valitsimista"},
    {"uusi", kOwn, "tee uusi tulostiedosto"},
    {"korvaa", "of korvata", "korvaa tavanomainen varmuuskopioiden jälkiliite"},
    {"joissa", "inessive plural of joka", "järjestelmissä, joissa symlinkin omistajuutta voi muuttaa"},
    {"eroavat", "of erota", "alku- ja loppulohkojen koot eroavat"},
    {"roskaa", "partitive singular of roska", "roskaa siirtymäarvon lopussa"},
    {"oikea", kOwn, "Määritä oikea lähdekoodikoodaus"},
    {"joko", kOwn, "joko LAUSEKE1 tai LAUSEKE2 on tosi"},
    {"vuoksi", kOwn, "järjestelmän rajoitusten vuoksi"},
    {"pieni", kOwn, "Argumenttipuskuri on liian pieni"},
    {"enintään", kOwn, "enintään yksi syötetiedosto on sallittu"},
    {"ajan", "genitive singular of aika", "virheellinen ajan muoto %s"},
    {"yhdessä", kOwn, "valitsimia -e ja -i ei voi käyttää yhdessä"},
    {"vapaa", kOwn, "Tämä on vapaa ohjelma"},
    {"valinta", kOwn, "Syötetiedoston kielen valinta"},
    {"symbolista", "partitive singular of symbolinen", "kohteeseen %2$s ei voi luoda symbolista linkkiä"},
    {"niitä", "partitive plural of ne", "tulostemuoto ei tue niitä"},
    {"säilytä", "imperative second-person singular of säilyttää", "älä säilytä annettuja ominaisuuksia"},
    {"palvelin", kOwn, "Tämä palvelin ei tarjoa tätä nimeä"},
    {"kieli", kOwn, "maa-asetuston nimi, joko kieli tai kieli_MAA"},
    {"enemmän", kOwn, "tulosta viestit, jossa on enemmän kuin näin monta"},
    {"vähintään", kOwn, "valitsin -l vaatii vähintään yhden käyttäjänimen"},
    {"voivat", "third-person plural present indicative of voida", "OMISTAJA ja RYHMÄ voivat olla"},
    {"viestiä", "partitive singular of viesti", "%d käännettyä viestiä"},
    {"tukea", "partitive singular of tuki", "Ei tukea symbolisille linkeille"},
    {"näin", kOwn, "enemmän kuin näin monta"},
    {"muistin", "genitive singular of muisti", "Luo kaavio muistin profilointidatasta"},
    {"monia", "partitive plural of moni", "annettiin liian monia parametreja"},
    {"mahdollista", "partitive singular of mahdollinen", "I/O mahdollista"},
    {"lopun", "genitive singular of loppu", "yhdistetyn syötteen lopun yli ei voi ohittaa"},
    {"kokoa", "partitive singular of koko", "arkistotiedoston kokoa ei voi muuttaa"},
    {"arvot", "nominative plural of arvo", "kentän ”%s” arvot eivät saa olla suurempia"},
    {"alusta", "elative singular of alku", "UTF-8 -koodausta alusta alkaen"},
    {"yleensä", kOwn, "käytetään yleensä vain %V:n kanssa"},
    {"tuki", kOwn, "Poista käytöstä POSIX ACLs -tuki"},
    {"ohjaa", "of ohjata", "ohjaa arkisto %s-ohjelman läpi"},
    {"vähän", kOwn, "liian vähän arvoja kentälle"},
    {"oikein", kOwn, "Parametrimerkkijono ei ole koodattu oikein"},
    {"kertaa", "partitive singular of kerta", "maa-asetustoa ei voi lisätä toista kertaa"},
    {"anna", "imperative second-person singular of antaa", "anna välitettävän signaalin nimi"},
    {"kohdista", "imperative second-person singular of kohdistaa", "kohdista sarkaimet lisäämällä sarkaimia"},
    {"tunnista", "imperative second-person singular of tunnistaa", "tunnista Boost-muotoiset merkkijonot"},
    {"juuri", kOwn, "näytä ilmoitus juuri ennen kunkin"},
    {"määrin", "instructive plural of määrä", "Oletustulostusmuoto on jossain määrin ihmisluettava"},
    {"uusia", "partitive plural of uusi", "Asenna uusia paketteja"},
    {"pieniä", "partitive plural of pieni", "joissa pieniä muutoksia"},
    {"luotiin", "past passive indicative of luoda", "luotiin hakemisto %s"},
    {"tyhjää", "partitive singular of tyhjä", "ei tyhjää merkkijonoa"},
    {"sisäistä", "partitive singular of sisäinen", "sisäistä kahvaa ei voi ladata"},
    {"alkion", "genitive singular of alkio", "Poistaa N:nnen alkion"},
    {"aikaisin", kOwn, "merkkijonoliteraali päättyi liian aikaisin"},
    {"nainen", kOwn, "(everyday: woman)"},
    {"kuusi", kOwn, "(everyday: six)"},
};
// Forms excused from having to occur in the running text. A row added for its everyday sense must
// be listed here too, or the test reports it as not in the text.
const std::set<std::string> kNotInTheText = {"nainen", "kuusi"};

// What the shown entry of `form` opens with: kOwn, or its first reading.
std::string opening(AppState& state, const std::string& form) {
    // The query changes the state that the tests share, so everything read below belongs to this
    // form only until the next apply.
    apply(state, SetQuery{form});
    // Without an entry, or with one for a different headword, there is no opening to judge. The
    // bracketed text returned instead is not equal to kOwn, so such a row can't pass as the word's
    // own meanings, and it names the word that was shown.
    if (!state.current_entry || state.current_headword != form)
        return "(another word: " + state.current_headword.value_or("none") + ")";
    // A reference into the state, valid for reading only before the next query; the caller gets a
    // string of its own.
    const FormEntry& readings = state.searched_form;
    // Sections from index mentions_from on are mere mentions, shown as "also". At 0 even the first
    // section is a mention, so the word's own meanings lead and the function falls through to
    // kOwn. Above 0, section 0 is a real reading and its first meaning is the opening. The two
    // emptiness checks must come before the indexing.
    if (state.current_is_form && readings.mentions_from > 0 && !readings.entry.sections.empty() &&
        !readings.entry.sections[0].meanings.empty())
        return readings.entry.sections[0].meanings[0];
    return kOwn;
}

// Each form goes through opening(), the same query path as a search, and is scored against its
// row. A wrong opening doesn't fail the test by itself: it is added to a list, and the total
// decides at the end.
TEST(Judged, TheEntryOpensWithTheReadingTheTextNeeds) {
    // The state stays owned by real_data(); this is a borrowed pointer, null when the images could
    // not be loaded, and must be checked before it is dereferenced in the loop.
    AppState* state = real_data().state.get();
    ASSERT_NE(state, nullptr) << "the images did not load";
    const RunningText text = finnish_running_text();
    // A set, because each row asks whether its form occurs. The match is on the whole token
    // exactly as spelled, so a form found only inside a longer word doesn't count.
    const std::set<std::string> words(text.tokens.begin(), text.tokens.end());
    std::size_t right = 0;
    std::string wrong;
    for (const Judged& j : kJudged) {
        // This guards the table, not the model: a row must come from the text or be excused. As an
        // expectation it lets the loop go on, so the form is still scored.
        EXPECT_TRUE(words.contains(j.form) || kNotInTheText.contains(j.form)) << j.form << " is not in the text";
        const std::string opens = opening(*state, j.form);
        // Wrapping kOwn in a string makes this compare text, not pointers. For kOwn the opening
        // must be equal; otherwise the wanted text may stand anywhere in it. For "voi", an opening
        // of "own" fails because it lacks "present indicative of voida".
        const bool ok =
            j.opens_with == std::string(kOwn) ? opens == kOwn : opens.find(j.opens_with) != std::string::npos;
        if (ok)
            ++right;
        else
            wrong += std::string("\n  ") + j.form + ": opens with " + opens + ", wanted " + j.opens_with;
    }
    // Keeps the table from shrinking below the size that the bar assumes; it holds 81 rows now.
    EXPECT_GE(kJudged.size(), 60u);
    // Printed on success as well, so the rows still wrong can be seen while the test passes. With
    // 81 rows and a floor of 76, up to five may be wrong. Adding a row that opens wrongly uses up
    // one of these, and removing a right one lowers the count, so the floor must be looked at
    // whenever the table changes.
    std::printf("judged table: %zu of %zu open right%s\n", right, kJudged.size(), wrong.c_str());
    // The bar is 57 right of at least 60; the table holds every form judged,
    // not the best 60, and the figure is what the model gets right today, so
    // that a change that loses some shows.
    EXPECT_GE(right, 76u) << wrong;
}

}  // namespace
}  // namespace orvello
