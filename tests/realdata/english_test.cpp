// The English direction on the images the data build produced.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/commonness.hpp"
#include "core/english.hpp"
#include "format/utf8.hpp"
#include "screen/state.hpp"
#include "tests/support/realdata.hpp"

namespace orvello {
namespace {

using Words = std::vector<std::string>;

// Runs the same shared state in the English to Finnish direction. Queries are English words,
// matches are English keys, and translations are the Finnish rows listed for them.
class RealEnglish : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto data = load_real_data(ORVELLO_IMAGE_DIR, ORVELLO_MORPHOLOGY);
        ASSERT_TRUE(data) << data.error().message;
        // The direction is given at construction, so the state starts out searching English.
        loaded = new AppState(*data, LayoutConfig{.direction = Direction::EnglishToFinnish});
    }
    static void TearDownTestSuite() { delete loaded; }
    void SetUp() override {
        ASSERT_NE(loaded, nullptr);
        // Accept can switch the shared state to the Finnish direction, so this is set back before
        // each test. It comes before the query is cleared so that SetQuery already runs in the
        // right direction.
        loaded->direction = Direction::EnglishToFinnish;
        apply(*loaded, SetQuery{""});
    }

    // Keeps the row order of the translations, because the tests judge words by their rank.
    static Words finnish(const AppState& s) {
        Words out;
        for (const Translation& t : s.translations) out.push_back(t.headword);
        return out;
    }
    // Returns a copy of the words but leaves the query in place, so a test can go on to read
    // matches or the current entry for the same search.
    Words finnish_for(std::string_view query) {
        apply(*loaded, SetQuery{std::string(query)});
        return finnish(*loaded);
    }

    static AppState* loaded;
};
AppState* RealEnglish::loaded = nullptr;

TEST_F(RealEnglish, HouseListsTaloFirstWithItsMeaningMarked) {
    const Words house = finnish_for("house");
    ASSERT_FALSE(house.empty());
    EXPECT_EQ(house.front(), "talo");
    EXPECT_EQ(loaded->matches.front(), "house");
    EXPECT_EQ(loaded->current_headword, "talo");
    // The marks are positions of meanings in the shown entry. The next check expects the first one
    // to be 0, the opening meaning of "talo".
    ASSERT_FALSE(loaded->current_marked.empty());
    EXPECT_EQ(loaded->current_marked.front(), 0u);
    // every listed key begins with the query, in byte order, at most 100
    EXPECT_TRUE(std::is_sorted(loaded->matches.begin(), loaded->matches.end()));
    EXPECT_LE(loaded->matches.size(), 100u);
    for (const std::string& key : loaded->matches) EXPECT_TRUE(key.starts_with("house")) << key;
}

TEST_F(RealEnglish, CommonWordsFindTheirFinnishWords) {
    struct Case {
        std::string query;
        std::string finnish;
        std::size_t within;  // among the first this many rows
    };
    // The pairs "library" and "Library", and "run" and "to run", expect the same results, so
    // neither capitals nor a leading "to" may change what is found.
    const std::vector<Case> cases = {
        {"library", "kirjasto", 1}, {"Library", "kirjasto", 1}, {"run", "juosta", 3},
        {"to run", "juosta", 3},    {"dog", "koira", 3},        {"water", "vesi", 3},
    };
    for (const Case& c : cases) {
        const Words words = finnish_for(c.query);
        const auto at = std::find(words.begin(), words.end(), c.finnish);
        ASSERT_NE(at, words.end()) << c.query;
        // The position counts from 0, so a limit of 1 accepts only the first row and a limit of 3
        // accepts rows 0 to 2.
        EXPECT_LT(static_cast<std::size_t>(at - words.begin()), c.within) << c.query;
    }
}

// Everyday words and the words of software help texts, each with the
// Finnish words a careful reader accepts as its usual translation (any of
// them), judged by a reader of both languages before the ranking was tuned.
constexpr std::string_view judged_table = R"(house	talo, koti, asunto
dog	koira
cat	kissa
water	vesi
run	juosta
go	mennä, lähteä
went	mennä, lähteä
come	tulla
eat	syödä
drink	juoda, juoma
sleep	nukkua, uni
book	kirja
books	kirja
child	lapsi
children	lapsi
man	mies
woman	nainen
day	päivä
night	yö
year	vuosi
time	aika, kerta
tree	puu
car	auto
road	tie
city	kaupunki
country	maa, valtio
language	kieli
friend	ystävä, kaveri
family	perhe
school	koulu
work	työ, tehdä työtä, työskennellä, toimia
money	raha
bread	leipä
milk	maito
red	punainen
big	iso, suuri
small	pieni
good	hyvä
better	parempi, paremmin
bad	huono, paha
new	uusi
old	vanha
colour	väri
color	väri
grey	harmaa
gray	harmaa
centre	keskus, keskusta, keskipiste
center	keskus, keskusta, keskipiste
eye	silmä
hand	käsi
head	pää
heart	sydän
mother	äiti
father	isä
sun	aurinko
moon	kuu
star	tähti
rain	sade, sataa
snow	lumi, sataa lunta
fish	kala, kalastaa
bird	lintu
horse	hevonen
door	ovi
chair	tuoli
speak	puhua
say	sanoa
see	nähdä
know	tietää, tuntea, osata
think	ajatella, miettiä, luulla
write	kirjoittaa
read	lukea
give	antaa
take	ottaa
buy	ostaa
sell	myydä
love	rakkaus, rakastaa
live	asua, elää
happy	iloinen, onnellinen
organise	järjestää, organisoida, järjestellä
organize	järjestää, organisoida, järjestellä
file	tiedosto
files	tiedosto
folder	kansio, mappi
directory	hakemisto, kansio
open	avata, avoin, auki
opened	avata, avautua, aueta
close	sulkea, kiinni
save	tallentaa
saved	tallentaa
print	tulostaa, painaa, printata
page	sivu
undo	kumota, perua, peruuttaa
delete	poistaa
copy	kopioida, kopio
paste	liittää
cut	leikata
edit	muokata, muuttaa, toimittaa
view	näkymä, katsella, katsoa, näkemys
help	apu, auttaa, ohje
search	etsiä, haku, hakea
find	löytää, etsiä
replace	korvata, vaihtaa
select	valita
insert	lisätä, liittää, laittaa väliin, laittaa sisään, syöttää
format	muoto, muotoilla, alustaa, formaatti, tallennusmuoto
window	ikkuna
menu	valikko, ruokalista
tool	työkalu, väline
tools	työkalu, väline
settings	asetus
layer	kerros
layers	kerros
image	kuva
images	kuva
picture	kuva
screen	näyttö, kuvaruutu, ruutu, valkokangas
keyboard	näppäimistö
mouse	hiiri
button	nappi, nappula, painike, painonappi
key	avain, näppäin
password	salasana
user	käyttäjä
program	ohjelma
computer	tietokone
network	verkko, verkosto
message	viesti
error	virhe
warning	varoitus
update	päivittää, päivitys
download	ladata, imuroida
install	asentaa
start	aloittaa, alkaa, käynnistää, alku
stop	pysähtyä, lopettaa, pysäyttää
list	lista, luettelo
line	rivi, viiva, linja, jono
text	teksti
word	sana
letter	kirje, kirjain
number	numero, luku
size	koko
font	fontti, kirjasin
option	vaihtoehto, valinta, optio
command	komento, käsky
question	kysymys
answer	vastaus, vastata
version	versio
document	asiakirja, dokumentti
data	data, tieto, tiedot
link	linkki, lenkki
address	osoite
send	lähettää
receive	vastaanottaa, saada
check	tarkistaa, tarkastaa
show	näyttää, osoittaa, esitys
hide	piilottaa, kätkeä, piiloutua, piileskellä
click	napsauttaa, klikata, napsautus
type	tyyppi, kirjoittaa, laji
enter	syöttää, astua sisään, mennä sisään, tulla sisään
exit	poistua, uloskäynti
quit	lopettaa, poistua, lakata
choose	valita
change	muuttaa, muutos, vaihtaa, muuttua
move	siirtää, liikkua, siirto, liikuttaa, muuttaa
drag	vetää, raahata
drop	pudottaa, pisara, pudota
share	jakaa, osuus, osake
export	viedä, vienti
import	tuoda, tuonti)";

// Takes the table apart line by line, searches each English word and counts how often an accepted
// Finnish word comes first or among the first three. The limits apply to the totals, so single
// words may miss.
TEST_F(RealEnglish, TheFirstFinnishWordIsRightForAJudgedTable) {
    std::size_t words = 0, first = 0, first_three = 0;
    std::string misses;
    for (std::string_view rest = judged_table; !rest.empty();) {
        // The last line has no newline, so find returns npos there and min turns it into the rest
        // of the text.
        const std::size_t eol = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, eol);
        // Skips the newline as well, but no further than the end, since remove_prefix must not go
        // past it.
        rest.remove_prefix(std::min(eol + 1, rest.size()));
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string_view::npos) << line;
        const std::string english(line.substr(0, tab));
        Words accepted;
        for (std::string_view list = line.substr(tab + 1); !list.empty();) {
            // For "talo, koti, asunto" the comma is at 4: "talo" is stored, six characters are
            // dropped and "koti, asunto" remains. The last word has no comma and runs to the end.
            const std::size_t comma = std::min(list.find(", "), list.size());
            accepted.emplace_back(list.substr(0, comma));
            list.remove_prefix(std::min(comma + 2, list.size()));
        }
        const Words got = finnish_for(english);
        // Tells whether row i holds an accepted word. The bounds check comes first, so a search
        // with fewer rows, or none, counts as wrong and reads nothing outside the list.
        const auto right = [&](std::size_t i) {
            return i < got.size() && std::find(accepted.begin(), accepted.end(), got[i]) != accepted.end();
        };
        ++words;
        if (right(0)) ++first;
        if (right(0) || right(1) || right(2)) ++first_three;
        // Collects each miss with the word that came first instead, for the failure message and
        // the printed summary.
        if (!right(0)) misses += english + " -> " + (got.empty() ? std::string("nothing") : got.front()) + "; ";
    }
    // Guards the shares below: if the table shrank or parsing stopped early, a high share of a few
    // words would prove little.
    EXPECT_GE(words, 80u);
    // A percentage in whole numbers: of 100 words, 85 must have an accepted word in the first row
    // and, in the next check, 95 within the first three.
    EXPECT_GE(first * 100, words * 85) << first << " of " << words << " first; " << misses;
    EXPECT_GE(first_three * 100, words * 95) << first_three << " of " << words << " in the first three";
    std::printf("judged English words: %zu, first right %zu, right in the first three %zu; first wrong: %s\n", words,
                first, first_three, misses.c_str());
}

TEST_F(RealEnglish, FormsAndSpellingsFindTheirWords) {
    struct Case {
        std::string query, key, finnish;
    };
    // Regular and irregular forms lead to another key, as "went" does to "go". Spellings such as
    // "grey" and "gray" are keys of their own, and "better" stays itself instead of leading to
    // "good".
    const std::vector<Case> cases = {
        {"files", "file", "tiedosto"},  {"settings", "setting", "asetus"}, {"layers", "layer", "kerros"},
        {"images", "image", "kuva"},    {"went", "go", "mennä"},           {"opened", "open", "avata"},
        {"saved", "save", "tallentaa"}, {"children", "child", "lapsi"},    {"tools", "tool", "työkalu"},
        {"books", "book", "kirja"},     {"better", "better", "parempi"},   {"colors", "color", "väri"},
        {"centre", "centre", "keskus"}, {"center", "center", "keskus"},    {"organise", "organise", "järjestää"},
        {"grey", "grey", "harmaa"},     {"gray", "gray", "harmaa"},
    };
    for (const Case& c : cases) {
        const Words words = finnish_for(c.query);
        ASSERT_FALSE(loaded->matches.empty()) << c.query;
        EXPECT_EQ(loaded->matches.front(), c.key) << c.query;
        // english_found_as names the key only when it differs from the query: "files" gives
        // "file", while "better" is a key itself and gives an empty string.
        EXPECT_EQ(loaded->english_found_as, c.key == c.query ? "" : c.key) << c.query;
        const auto at = std::find(words.begin(), words.end(), c.finnish);
        EXPECT_LT(at - words.begin(), 3) << c.query;
    }
}

TEST_F(RealEnglish, AWordWithoutAFinnishTranslationFindsNothing) {
    // A word without a translation has to clear each part of the result, from the key list to the
    // entry pane, and not fall back to similar keys.
    apply(*loaded, SetQuery{"quixotic"});
    EXPECT_TRUE(loaded->matches.empty());
    EXPECT_TRUE(loaded->translations.empty());
    EXPECT_FALSE(loaded->current_entry);
    EXPECT_TRUE(loaded->no_results);
}

TEST_F(RealEnglish, EnterLooksTheFinnishWordUp) {
    apply(*loaded, SetQuery{"library"});
    // Accept takes the Finnish word of the first row, turns the direction round and searches for
    // that word, so all three fields checked below change in one step.
    apply(*loaded, Accept{});
    EXPECT_EQ(loaded->direction, Direction::FinnishToEnglish);
    EXPECT_EQ(loaded->query, "kirjasto");
    EXPECT_EQ(loaded->current_headword, "kirjasto");
}

}  // namespace
}  // namespace orvello
