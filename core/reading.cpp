#include "core/reading.hpp"

#include <array>
#include <utility>

#include "core/readingwords.hpp"

namespace orvello {

namespace {

// One piece of a reading in its two wordings.
struct Piece {
    std::string full;
    std::string abbreviation;
};
using Phrase = std::vector<Piece>;  // pieces joined by spaces

struct Parts {
    Phrase head;               // before "of <base>"
    std::vector<Phrase> tail;  // after it, each set off by a comma
    std::vector<Piece> with;   // suffixes and particles: ", with A and B"
};

void add(Phrase& phrase, ReadingWord word) {
    if (!word.full.empty()) phrase.push_back({std::string(word.full), std::string(word.abbreviation)});
}

bool is_finite(Mood m) {
    return m == Mood::Indicative || m == Mood::Conditional || m == Mood::Imperative || m == Mood::Potential;
}
bool is_infinitive(Mood m) { return m >= Mood::AInfinitive; }

Piece person_number(Person p, Number n) {
    static constexpr std::array<std::string_view, 4> persons{"", "first", "second", "third"};
    static constexpr std::array<std::string_view, 4> digits{"", "1", "2", "3"};
    const auto i = static_cast<std::size_t>(p);
    if (p == Person::None || i >= persons.size()) return {};
    const ReadingWord number = word_of(n);
    Piece piece{std::string(persons[i]) + "-person", std::string(digits[i])};
    if (number.full.empty()) {
        piece.abbreviation += "p.";
    } else {
        piece.full += ' ';
        piece.full += number.full;
        piece.abbreviation += number.abbreviation;
    }
    return piece;
}

// A finite verb form: "first-person singular past indicative",
// "conditional first-person singular", "present passive indicative".
Phrase finite_head(const WordAnalysis& a) {
    Phrase head;
    const bool indicative = a.mood == Mood::Indicative;
    const ReadingWord mood = word_of(a.mood);
    const ReadingWord tense = word_of(a.tense);
    // The short forms leave out the indicative: "1sg. past", "pass. pres.".
    const auto add_tense_and_mood = [&] {
        if (indicative) head.push_back({std::string(tense.full), std::string(tense.abbreviation)});
        head.push_back({std::string(mood.full), indicative ? std::string{} : std::string(mood.abbreviation)});
    };
    if (a.person == Person::None && a.voice == Voice::Passive) {
        if (indicative) {
            head = {{std::string(tense.full), "pass."}, {"passive", std::string(tense.abbreviation)},
                    {"indicative", ""}};
        } else {
            head = {{std::string(mood.full), std::string(mood.abbreviation)}, {"passive", "pass."}};
        }
    } else if (a.person == Person::None && a.negative == Negative::Connegative) {
        add_tense_and_mood();
        if (indicative) head.front().abbreviation.clear();
        head.push_back({"connegative", "conneg."});
    } else if (indicative) {
        const Piece pn = person_number(a.person, a.number);
        if (!pn.full.empty()) head.push_back(pn);
        add_tense_and_mood();
    } else {
        head.push_back({std::string(mood.full), std::string(mood.abbreviation)});
        const Piece pn = person_number(a.person, a.number);
        if (!pn.full.empty()) head.push_back(pn);
    }
    return head;
}

Phrase case_number(const WordAnalysis& a) {
    Phrase phrase;
    add(phrase, word_of(a.grammatical_case));
    if (!phrase.empty()) add(phrase, word_of(a.number));
    return phrase;
}

bool front_harmony(std::string_view surface) {
    // The particles follow the vowels of the word they end.
    for (std::size_t i = surface.size(); i-- > 0;) {
        const char c = surface[i];
        if (c == 'a' || c == 'o' || c == 'u' || c == 'A' || c == 'O' || c == 'U') return false;
        if (c == 'y' || c == 'Y') return true;
        if (i > 0 && surface[i - 1] == '\xC3') {
            const auto b = static_cast<unsigned char>(c);
            if (b == 0xA4 || b == 0xB6 || b == 0x84 || b == 0x96) return true;  // ä ö Ä Ö
        }
    }
    return false;
}

void add_clitics(std::vector<Piece>& with, std::uint8_t clitics, std::string_view surface) {
    struct Particle {
        std::uint8_t bit;
        std::string_view name;
        std::string_view back, front;
    };
    static constexpr std::array<Particle, 6> particles{{
        {CliticKo, "the question particle ", "-ko", "-kö"},
        {CliticKin, "the particle ", "-kin", "-kin"},
        {CliticKaan, "the particle ", "-kaan", "-kään"},
        {CliticHan, "the particle ", "-han", "-hän"},
        {CliticPa, "the particle ", "-pa", "-pä"},
        {CliticPas, "the particle ", "-pas", "-päs"},
    }};
    const bool front = front_harmony(surface);
    for (const Particle& p : particles) {
        if (!(clitics & p.bit)) continue;
        const std::string_view spelling = front ? p.front : p.back;
        with.push_back({std::string(p.name) + std::string(spelling), std::string(spelling)});
    }
}

Parts parts_of(const WordAnalysis& a, std::string_view surface) {
    Parts parts;
    bool comparison_said = false;
    bool case_said = false;
    if (a.participle != Participle::None) {
        add(parts.head, word_of(a.participle));
    } else if (is_finite(a.mood) || (a.negative == Negative::Connegative && !is_infinitive(a.mood))) {
        parts.head = finite_head(a);
    } else if (is_infinitive(a.mood)) {
        add(parts.head, word_of(a.mood));
    } else if (a.comparison == Comparison::Comparative || a.comparison == Comparison::Superlative) {
        add(parts.head, word_of(a.comparison));
        comparison_said = true;
    } else {
        parts.head = case_number(a);
        case_said = true;
    }
    if (!comparison_said && (a.comparison == Comparison::Comparative || a.comparison == Comparison::Superlative)) {
        Phrase comparison;
        add(comparison, word_of(a.comparison));
        parts.tail.push_back(std::move(comparison));
    }
    // An infinitive's nominative is its dictionary form, not worth a word.
    if (!case_said && !(is_infinitive(a.mood) && a.grammatical_case == Case::Nominative)) {
        Phrase cn = case_number(a);
        if (!cn.empty()) parts.tail.push_back(std::move(cn));
    }
    if (a.possessive != Possessive::None) {
        const ReadingWord owner = word_of(a.possessive);
        parts.with.push_back({"the possessive suffix " + std::string(owner.full),
                              "poss. " + std::string(owner.abbreviation)});
    }
    add_clitics(parts.with, a.clitics, surface);
    return parts;
}

void append_joined(std::string& out, const Phrase& phrase, bool abbreviated) {
    for (const Piece& piece : phrase) {
        const std::string& text = abbreviated ? piece.abbreviation : piece.full;
        if (text.empty()) continue;
        if (!out.empty() && out.back() != ' ') out += ' ';
        out += text;
    }
}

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

Reading describe(const WordAnalysis& a, std::string_view surface) {
    const Parts parts = parts_of(a, surface);
    Writer out;
    append_joined(out.buffer(), parts.head, false);
    out.text(out.buffer().empty() ? "form of " : " of ");
    out.word(a.base);
    for (const Phrase& phrase : parts.tail) {
        out.text(", ");
        append_joined(out.buffer(), phrase, false);
    }
    for (std::size_t i = 0; i < parts.with.size(); ++i) {
        out.text(i == 0 ? ", with " : " and ");
        out.text(parts.with[i].full);
    }
    if (a.parts.size() >= 2) {
        out.text(", a compound of ");
        for (std::size_t i = 0; i < a.parts.size(); ++i) {
            if (i > 0) out.text(" + ");
            out.word(a.parts[i]);
        }
    }
    return out.take();
}

std::string abbreviate(const WordAnalysis& a, std::string_view surface) {
    const Parts parts = parts_of(a, surface);
    std::string out;
    append_joined(out, parts.head, true);
    for (const Phrase& phrase : parts.tail) append_joined(out, phrase, true);
    for (const Piece& piece : parts.with) append_joined(out, Phrase{piece}, true);
    return out;
}

}  // namespace orvello
