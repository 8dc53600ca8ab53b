/*
 * Puts the analysis of a word form into English, as a full phrase or as a row of abbreviations.
 * Both come from the same pieces, each holding its two wordings: `parts_of` decides which pieces
 * an analysis has and where they stand, and `append_joined` picks the wording. `describe` sets the
 * full ones around "of" and the base word and records where the quoted words lie; `abbreviate`
 * strings the short ones together and names no base.
 */
#include "core/reading.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

namespace orvello {

namespace {

// One piece of a reading in its two wordings.
struct Piece {
    // Either wording may be empty, and `append_joined` then passes over the piece in that wording
    // only.
    std::string full;
    std::string abbreviation;
};
using Phrase = std::vector<Piece>;  // pieces joined by spaces

struct Parts {
    Phrase head;               // before "of <base>"
    std::vector<Phrase> tail;  // after it, each set off by a comma
    std::vector<Piece> with;   // suffixes and particles: ", with A and B"
};

template <class E>
Piece piece_of(E value) {
    return {std::string(reading_word(value)), std::string(reading_abbreviation(value))};
}

// Only the full wording decides: a value without one adds nothing, while one lacking just the
// abbreviation is kept for the full phrase.
template <class E>
void add(Phrase& phrase, E value) {
    Piece piece = piece_of(value);
    if (!piece.full.empty()) phrase.push_back(std::move(piece));
}

bool is_finite(Mood m) {
    return m == Mood::Indicative || m == Mood::Conditional || m == Mood::Imperative || m == Mood::Potential;
}
// Leans on the order of the enum: every mood declared from `AInfinitive` on counts as an
// infinitive.
bool is_infinitive(Mood m) { return m >= Mood::AInfinitive; }

Piece person_number(Person p, Number n) { return {reading_word(p, n), reading_abbreviation(p, n)}; }

// A finite verb form: "first-person singular past indicative",
// "conditional first-person singular", "present passive indicative".
Phrase finite_head(const WordAnalysis& a) {
    Phrase head;
    const bool indicative = a.mood == Mood::Indicative;
    const Piece mood = piece_of(a.mood);
    const Piece tense = piece_of(a.tense);
    const Piece passive = piece_of(Voice::Passive);
    // The short forms leave out the indicative: "1sg. past", "pass. pres.".
    const Piece indicative_mood{mood.full, ""};
    const auto add_tense_and_mood = [&] {
        if (indicative) head.push_back(tense);
        head.push_back(indicative ? indicative_mood : mood);
    };
    if (a.person == Person::None && a.voice == Voice::Passive) {
        // The abbreviations are crossed over on purpose, because the two wordings differ in order:
        // the full one says "present passive indicative", the short one "pass. pres.".
        if (indicative)
            head = {{tense.full, passive.abbreviation}, {passive.full, tense.abbreviation}, indicative_mood};
        else
            head = {mood, passive};
    } else if (a.person == Person::None && a.negative == Negative::Connegative) {
        add_tense_and_mood();
        // In the indicative the front piece is the tense, so the abbreviation is left with the
        // connegative alone. In other moods the front piece is the mood, which keeps its short
        // form.
        if (indicative) head.front().abbreviation.clear();
        head.push_back(piece_of(Negative::Connegative));
    } else if (indicative) {
        const Piece pn = person_number(a.person, a.number);
        if (!pn.full.empty()) head.push_back(pn);
        add_tense_and_mood();
    } else {
        head.push_back(mood);
        const Piece pn = person_number(a.person, a.number);
        if (!pn.full.empty()) head.push_back(pn);
    }
    return head;
}

// The number is worded only beside a case; without a case the phrase stays empty, whatever the
// number.
Phrase case_number(const WordAnalysis& a) {
    Phrase phrase;
    add(phrase, a.grammatical_case);
    if (!phrase.empty()) add(phrase, a.number);
    return phrase;
}

// Reads backwards, so the last vowel that tells decides, and e and i are passed over. `surface` is
// the whole form, so a particle's own vowel is met first: "tiekö" is front by its ö. With no
// telling vowel the answer is false, which leaves the particle as it is spelled.
bool front_harmony(std::string_view surface) {
    // The particles follow the vowels of the word they end.
    for (std::size_t i = surface.size(); i-- > 0;) {
        const char c = surface[i];
        if (c == 'a' || c == 'o' || c == 'u' || c == 'A' || c == 'O' || c == 'U') return false;
        if (c == 'y' || c == 'Y') return true;
        // In UTF-8 these letters are two bytes, 0xC3 and then the one tested here. The cast is
        // needed because a plain char may be signed and would never equal 0xA4.
        if (i > 0 && surface[i - 1] == '\xC3') {
            const auto b = static_cast<unsigned char>(c);
            if (b == 0xA4 || b == 0xB6 || b == 0x84 || b == 0x96) return true;  // ä ö Ä Ö
        }
    }
    return false;
}

// "-ko" as "-kö" after front vowels.
std::string harmonised(std::string_view particle, bool front) {
    std::string out;
    for (char c : particle) {
        if (!front)
            out += c;
        else if (c == 'a')
            out += "ä";
        else if (c == 'o')
            out += "ö";
        else if (c == 'u')
            out += "y";
        else
            out += c;
    }
    return out;
}

// `clitics` is a set of bits, and each one set adds a piece. The full wording has to start with
// "with ", which `describe` cuts off when joining several.
void add_clitics(std::vector<Piece>& with, std::uint8_t clitics, std::string_view surface) {
    // in the order they stand in a word: "-kohan"
    static constexpr std::array<Clitic, 6> order{CliticKo, CliticKin, CliticKaan, CliticHan, CliticPa, CliticPas};
    const bool front = front_harmony(surface);
    for (const Clitic clitic : order) {
        if (!(clitics & clitic)) continue;
        const std::string spelling = harmonised(reading_abbreviation(clitic), front);
        with.push_back({"with the " + std::string(reading_word(clitic)) + " " + spelling, spelling});
    }
}

// `participle_heads`: the reading is the participle of a verb ("present
// passive participle of aateloida"); otherwise a participle is named after
// its case ("nominative singular of määritelty, a past passive participle").
Parts parts_of(const WordAnalysis& a, std::string_view surface, bool participle_heads) {
    Parts parts;
    // The two flags note what the head has already said, so that the tail adds the comparison and
    // the case only when the head left them out.
    bool comparison_said = false;
    bool case_said = false;
    // The order of the tests matters, as the first that fits names the form. A comparative is
    // headed "comparative" and has its case moved to the tail, whereas a plain noun is headed by
    // its case.
    if (a.participle != Participle::None && participle_heads) {
        add(parts.head, a.participle);
    } else if (is_finite(a.mood) || (a.negative == Negative::Connegative && !is_infinitive(a.mood))) {
        parts.head = finite_head(a);
    } else if (is_infinitive(a.mood)) {
        add(parts.head, a.mood);
    } else if (a.comparison == Comparison::Comparative || a.comparison == Comparison::Superlative) {
        add(parts.head, a.comparison);
        comparison_said = true;
    } else {
        parts.head = case_number(a);
        case_said = true;
    }
    if (a.participle != Participle::None && !participle_heads) {
        // Only the full wording takes the article. `front()` needs every participle but None to
        // have a non-empty word.
        Piece participle = piece_of(a.participle);
        // The article as it is said: "an agent participle".
        participle.full.insert(
            0, std::string_view("aeiou").find(participle.full.front()) != std::string_view::npos ? "an " : "a ");
        parts.tail.push_back({std::move(participle)});
    }
    if (!comparison_said && (a.comparison == Comparison::Comparative || a.comparison == Comparison::Superlative)) {
        Phrase comparison;
        add(comparison, a.comparison);
        parts.tail.push_back(std::move(comparison));
    }
    // An infinitive's nominative is its dictionary form, not worth a word.
    if (!case_said && !(is_infinitive(a.mood) && a.grammatical_case == Case::Nominative)) {
        Phrase cn = case_number(a);
        if (!cn.empty()) parts.tail.push_back(std::move(cn));
    }
    // The possessive goes before the particles, as it does in the word: "talonikin" is talo, -ni,
    // -kin.
    if (a.possessive != Possessive::None) parts.with.push_back(piece_of(a.possessive));
    add_clitics(parts.with, a.clitics, surface);
    return parts;
}

// A space is put in only when the text so far is non-empty and does not already end in one, so a
// phrase can follow ", " or open the text without a doubled or leading space.
void append_joined(std::string& out, const Phrase& phrase, bool abbreviated) {
    for (const Piece& piece : phrase) {
        const std::string& text = abbreviated ? piece.abbreviation : piece.full;
        if (text.empty()) continue;
        if (!out.empty() && out.back() != ' ') out += ' ';
        out += text;
    }
}

// Builds a `Reading`: `word` appends text and records its byte range, end excluded, while `text`
// and writes through `buffer` leave no range. `take` moves the result out, so it comes last.
class Writer {
public:
    void text(std::string_view s) { out_.text += s; }
    void word(std::string_view w) {
        const std::size_t start = out_.text.size();
        out_.text += w;
        out_.words.push_back({start, out_.text.size()});
    }
    std::string& buffer() { return out_.text; }
    Reading take() { return std::move(out_); }

private:
    Reading out_;
};

}  // namespace

namespace {

std::string_view derived_kind(WordClass c) {
    switch (c) {
        case WordClass::Noun:
        case WordClass::NounAdjective: return "noun";
        case WordClass::Adjective: return "adjective";
        case WordClass::Verb: return "verb";
        case WordClass::Adverb: return "adverb";
        default: return "word";
    }
}

// Ignores case for A to Z only; other bytes must be identical, so "Talo" equals "talo" but "Äiti"
// does not equal "äiti".
bool same_word(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x) == (y >= 'A' && y <= 'Z' ? y - 'A' + 'a' : y);
           });
}

}  // namespace

Reading describe(const WordAnalysis& a, std::string_view surface, std::string_view verb) {
    // With its verb known, a participle is described as a form of that verb; with `verb` empty it
    // is described by its own case, and the kind of participle follows in the tail.
    const bool by_verb = a.participle != Participle::None && !verb.empty();
    // A derived word the dictionary lacks is told by its root: "a noun
    // derived from tulostaa", after its reading when it is inflected.
    if (!a.root.empty() && a.participle == Participle::None && a.parts.empty()) {
        Writer out;
        // When the surface is the base itself there is no inflection to tell, and the text starts
        // at "a noun derived from". Otherwise only the head of the reading comes first; tail and
        // suffixes are not worded here.
        if (!same_word(a.base, surface)) {
            const Parts parts = parts_of(a, surface, true);
            append_joined(out.buffer(), parts.head, false);
            out.text(out.buffer().empty() ? "form of " : " of ");
            out.word(a.base);
            out.text(", ");
        }
        out.text(fmt::format("a {} derived from ", derived_kind(a.word_class)));
        out.word(a.root);
        return out.take();
    }
    const Parts parts = parts_of(a, surface, by_verb || a.participle == Participle::None);
    Writer out;
    append_joined(out.buffer(), parts.head, false);
    // The buffer is still empty when no piece of the head had a full wording, and the phrase then
    // opens with "form of".
    out.text(out.buffer().empty() ? "form of " : " of ");
    out.word(by_verb ? verb : std::string_view(a.base));
    for (const Phrase& phrase : parts.tail) {
        out.text(", ");
        append_joined(out.buffer(), phrase, false);
    }
    // ", with the possessive suffix of ... and the question particle -ko"
    for (std::size_t i = 0; i < parts.with.size(); ++i) {
        std::string_view text = parts.with[i].full;
        // Five is the length of "with ", which is said once for the whole list: "with A" and "with
        // B" become ", with A and B".
        if (i > 0 && text.starts_with("with ")) text.remove_prefix(5);
        out.text(i == 0 ? ", " : " and ");
        out.text(text);
    }
    // A single part would only be the word again, so a compound needs two or more.
    if (a.parts.size() >= 2) {
        out.text(", a compound of ");
        for (std::size_t i = 0; i < a.parts.size(); ++i) {
            if (i > 0) out.text(" + ");
            out.word(a.parts[i]);
        }
    }
    return out.take();
}

// Participles always go in the head here, so none is set in the tail after a case.
std::string abbreviate(const WordAnalysis& a, std::string_view surface) {
    const Parts parts = parts_of(a, surface, true);
    std::string out;
    append_joined(out, parts.head, true);
    for (const Phrase& phrase : parts.tail) append_joined(out, phrase, true);
    for (const Piece& piece : parts.with) append_joined(out, Phrase{piece}, true);
    return out;
}

}  // namespace orvello
