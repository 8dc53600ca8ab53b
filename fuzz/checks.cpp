/*
 * Runs the decoders over arbitrary bytes and holds their results to rules that damaged input must
 * not break: views stay inside the input, decoded text is UTF-8, and what was decoded encodes back
 * to the same bytes where only one encoding is possible. A check opens the image, asks it what a
 * lookup would ask, and returns the first broken rule as text; helpers hand theirs up through the
 * same Finding. An image that its decoder refuses is no finding by itself. Between calls the
 * checks share only constant tables.
 */
#include "fuzz/checks.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/decode.hpp"
#include "core/analyser.hpp"
#include "core/commonness.hpp"
#include "core/formindex.hpp"
#include "core/glossblocks.hpp"
#include "format/basewords.hpp"
#include "format/fst.hpp"
#include "format/glosses.hpp"
#include "format/multi.hpp"
#include "format/utf8.hpp"
#include "format/write/glosseswriter.hpp"
#include "format/write/multiwriter.hpp"
#include "screen/layoutconfig.hpp"
#include "tests/support/fstcheck.hpp"

namespace orvello::fuzz {

namespace {

// A detected malformed image is a clean outcome: the reader noticed. The
// throwing fault handler (FaultGuard) unwinds back into the check.
// A malformed image may describe far more keys than it has bytes (shared
// subtrees); callers stop after a limit of their own, and so do we.
constexpr int stream_limit = 2000;

// An empty view reads nothing, wherever it points (a default one, nowhere).
bool within(std::string_view inner, Bytes outer) {
    if (inner.empty()) return true;
    // Both ends are compared, so a view that starts inside and runs past the end is caught; one
    // that stops exactly at the end is inside.
    const auto* b = reinterpret_cast<const char*>(outer.data());
    return inner.data() >= b && inner.data() + inner.size() <= b + outer.size();
}
bool within(Bytes inner, Bytes outer) { return within(as_chars(inner), outer); }

// Stops at the first key without the prefix. Running out of keys or reaching stream_limit is no
// finding. A fault thrown by next or get passes through to check_fst, which catches it.
Finding check_stream(const FstMap& map, FstStream stream, std::string_view prefix, const char* what) {
    std::string probe;
    for (int i = 0; i < stream_limit; ++i) {
        auto item = stream.next();
        if (!item) return std::nullopt;
        if (!item->key.starts_with(prefix))
            return fmt::format("{} returned a key outside the prefix (key length {})", what, item->key.size());
        // Exact lookups walk the same nodes by another path; on a damaged
        // image they may disagree with the stream, but must stay in bounds.
        if (i < 64) {
            // Three lookups a key: for "ab" they are "ab", "ab\x7f" and "a", as the resize takes
            // off the added byte and the key's own last one. An empty key gives "", "\x7f" and ""
            // again.
            probe.assign(item->key);
            (void)map.get(probe);
            probe.push_back('\x7f');
            (void)map.get(probe);
            probe.resize(probe.size() > 1 ? probe.size() - 2 : 0);
            (void)map.get(probe);
        }
    }
    return std::nullopt;
}

// Lets check_glosses read its input as records even where no header decodes. The names are
// distinct, which turns on the round trip in check_records.
const std::vector<std::string>& fixed_pos_names() {
    static const std::vector<std::string> names = {
        "noun", "verb",    "adj",      "name",     "adv",    "pron",  "phrase",    "num",
        "intj", "proverb", "suffix",   "postp",    "prefix", "conj",  "character", "contraction",
        "prep", "det",     "particle", "interfix", "symbol", "punct", "abbrev",    "devlog"};
    return names;
}

// Sorts a copy, since the position of a name in the caller's list is its index in a record.
bool unique(const std::vector<std::string>& names) {
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

// Decodes records back to back; each must consume what it claims and, when
// the names identify their index, encode back to exactly the bytes read.
Finding check_records(Bytes data, const std::vector<std::string>& names) {
    // With a name listed twice, a section is encoded under the first position: for {"noun",
    // "noun"} index 1 would come back as 0, a difference that is not the decoder's doing.
    const bool round_trip = unique(names);
    std::size_t offset = 0;
    while (offset < data.size()) {
        auto decoded = decode_entry(data.subspan(offset), names);
        // Bytes that do not decode end the run; the records before them have been checked.
        if (!decoded) return std::nullopt;
        const std::size_t consumed = decoded->consumed;
        // A record of 0 bytes would keep the loop in place for ever, and one longer than the rest
        // would carry the offset past the end.
        if (consumed == 0 || consumed > data.size() - offset)
            return fmt::format("decode_entry consumed {} of {} bytes", consumed, data.size() - offset);
        std::vector<SectionInput> sections;
        for (const PosSection& s : decoded->entry.sections) {
            auto it = std::find(names.begin(), names.end(), s.pos);
            if (it == names.end()) return fmt::format("decode_entry gave a part of speech not in the table");
            for (const Meaning& m : s.meanings)
                if (!is_valid_utf8(m)) return fmt::format("decode_entry gave a meaning that is not UTF-8");
            sections.push_back(SectionInput{static_cast<std::uint8_t>(it - names.begin()), s.meanings});
        }
        if (round_trip) {
            auto encoded = encode_record(sections);
            if (!encoded) return fmt::format("a decoded record does not encode: {}", encoded.error().message);
            Bytes original = data.subspan(offset, consumed);
            // The form with four iterators compares lengths too, so an encoding that is only the
            // front of the record is caught.
            if (!std::equal(encoded->begin(), encoded->end(), original.begin(), original.end()))
                return fmt::format("record at {} does not encode back to its bytes", offset);
        }
        offset += consumed;
    }
    return std::nullopt;
}

// "sana00" to "sana39"; the two digits keep the list in byte order.
const std::vector<std::string>& fixed_base_words() {
    static const std::vector<std::string> words = [] {
        std::vector<std::string> w;
        for (int i = 0; i < 40; ++i) w.push_back(fmt::format("sana{:02}", i));
        return w;
    }();
    return words;
}

}  // namespace

Finding check_fst(Bytes input) {
    if (input.empty()) return std::nullopt;
    // Cut to the bytes there are: a first byte of 35 asks for 3 prefix bytes, but gets 2 if the
    // whole input has 3 bytes.
    const std::size_t n = std::min<std::size_t>(input[0] % 32, input.size() - 1);
    const std::string prefix(as_chars(input.subspan(1, n)));
    // The image in a buffer of its own, so that a read on either side of it
    // is a read outside an allocation and the sanitizer sees it.
    const std::vector<std::uint8_t> image(input.begin() + 1 + static_cast<std::ptrdiff_t>(n), input.end());
    Bytes bytes(image.data(), image.size());

    auto map = FstMap::open(bytes);
    // Open checks the header and footer and nothing else; anything that
    // passes those must open, anything that fails them must not.
    bool should_open = false;
    // Below 36 bytes nothing may open. Version 3 has 4 more bytes after the root: in an image of
    // 100 bytes its root is read at 88, that of versions 1 and 2 at 92. A root of 0 is accepted
    // only in a version 3 image of exactly 36 bytes.
    if (bytes.size() >= 36) {
        const std::uint64_t version = *read_u64(bytes, 0);
        const std::size_t footer_end = bytes.size() - (version == 3 ? 4 : 0);
        const std::uint64_t root = *read_u64(bytes, footer_end - 8);
        should_open = version >= 1 && version <= 3 && (root != 0 || (version == 3 && bytes.size() == 36));
    }
    if (map.has_value() != should_open)
        return fmt::format("open {} an image it should {}", map ? "accepted" : "refused", map ? "refuse" : "accept");
    if (!map) {
        // Every refusal has to carry this one message, whatever its cause.
        if (map.error().message != "FST error") return fmt::format("open failed with \"{}\"", map.error().message);
        return std::nullopt;
    }

    // Needed before the first lookup and until the end, as both blocks below count on a fault
    // being thrown.
    FaultGuard guard;
    try {
        (void)map->get(prefix);
        (void)map->get("");
        if (auto f = check_stream(*map, map->stream_prefix(prefix), prefix, "stream_prefix")) return f;
    } catch (const FstFault&) {}
    // A try of its own, so that a fault in the prefix walk does not stop the walk over the whole
    // map. Every key starts with the empty prefix, so here the walk and the lookups are the test.
    try {
        if (auto f = check_stream(*map, map->stream_all(), "", "stream_all")) return f;
    } catch (const FstFault&) {}
    return std::nullopt;
}

// The blocks a lookup would read, and the base words a value would name.
Finding check_glosses_sections(const GlossesHeader& header, Bytes input, const std::vector<std::string>& names) {
    for (Bytes section : {header.block_index, header.zstd_dictionary, header.base_words, header.blocks})
        if (!within(section, input)) return "a section of the header leaves the file";
    GlossPayload cache(header);
    // Goes on from the end of one block to the next, for 16 blocks at most. That plain_end must
    // lie past the offset is what keeps the loop moving.
    for (std::uint64_t offset = 0, n = 0; offset < header.plain_size && n < 16; ++n) {
        const std::optional<GlossBlock> block = find_gloss_block(header, offset);
        if (!block) return fmt::format("no block holds offset {} below the plain size", offset);
        if (block->plain_start != offset || block->plain_end <= offset) return "blocks do not follow each other";
        if (!within(block->frame, header.blocks)) return "a block's frame leaves the blocks";
        // A block that cannot be read is passed over, and its plain_end still leads to the next
        // one.
        if (auto plain = read_gloss_block(cache, header, *block)) {
            if (plain->size() != block->plain_end - block->plain_start) return "a block decoded to another size";
            if (auto f = check_records(*plain, names)) return f;
        }
        offset = block->plain_end;
    }
    // plain_end is exclusive, so the plain size is the first offset that no block may hold.
    if (find_gloss_block(header, header.plain_size)) return "a block holds the offset of the plain size";
    if (auto words = decode_base_words(header.base_words)) {
        // At most 64 words are read, and one that cannot be read is no finding. The id equal to
        // the count is the first past the end and must find nothing.
        for (std::uint32_t id = 0; id < std::min<std::uint32_t>(words->count, 64); ++id)
            if (auto word = base_word(*words, id)) {
                if (!within(*word, input)) return "a base word leaves the file";
                if (!is_valid_utf8(*word)) return "a base word is not UTF-8";
            }
        if (base_word(*words, words->count)) return "a base word past the count was found";
    }
    return std::nullopt;
}

// Reads the input in up to three ways: by the sections of its header, as raw records under the
// header's own names, and as raw records under the fixed names. The last needs no header, so a
// lone record is a useful input too.
Finding check_glosses(Bytes input) {
    auto header = decode_glosses_header(input);
    if (header) {
        for (std::string_view name : header->pos_names) {
            if (!within(name, input)) return "a part-of-speech name leaves the file";
            if (!is_valid_utf8(name)) return "a part-of-speech name is not UTF-8";
        }
        const std::vector<std::string> names(header->pos_names.begin(), header->pos_names.end());
        if (auto f = check_glosses_sections(*header, input, names)) return f;
        if (auto f = check_records(input, names)) return f;
    }
    return check_records(input, fixed_pos_names());
}

// First checks the table alone, entry by entry and encoded again as a whole, then resolves values
// through it with a fixed list of 40 base words. The resolved values are held against the
// `entries` and `fetched` of the first half.
Finding check_multi(Bytes input) {
    auto table = decode_multi_table(input);
    if (!table) return std::nullopt;
    const std::size_t count = table->count;
    if (count != *read_u32(input, 5)) return "the table holds another number of entries than its header";
    if (!within(table->offsets, input) || !within(table->body, input)) return "a view leaves the file";

    // Offsets are checked only when an entry is fetched: a damaged entry
    // fails alone. Where the offsets are the ones the writer makes, what was
    // read must re-encode to the bytes it came from.
    std::vector<MultiEntry> entries(count);
    // Tells an entry that failed from one that holds no ids, as both are empty in `entries`.
    std::vector<bool> fetched(count);
    bool canonical = true;
    std::size_t expected_offset = 0;
    for (std::size_t i = 0; i < count; ++i) {
        auto ids = multi_entry(*table, static_cast<std::uint32_t>(i));
        // An entry takes one byte and four for each id, so entries of 2, 3 and 2 ids must start at
        // 0, 9 and 22. One failed or misplaced entry clears the flag for good, and the table is
        // then not compared with the writer's output.
        canonical = canonical && ids && *read_u32(table->offsets, 4 * i) == expected_offset;
        if (!ids) continue;
        expected_offset += 1 + 4 * ids->size();
        entries[i] = std::move(*ids);
        fetched[i] = true;
    }
    if (multi_entry(*table, static_cast<std::uint32_t>(count))) return "an entry past the end was found";
    if (canonical) {
        auto encoded = encode_multi_table(entries);
        if (!encoded) return fmt::format("decoded entries do not encode: {}", encoded.error().message);
        // Only the front of the input is compared, since bytes may follow the table.
        if (encoded->size() > input.size() || !std::equal(encoded->begin(), encoded->end(), input.begin()))
            return "the decoded table does not encode back to its bytes";
    }

    const std::vector<std::string>& words = fixed_base_words();
    // Has to outlive the index and the resolved words, which must be views into these bytes.
    const std::vector<std::uint8_t> word_table =
        encode_base_words(std::vector<std::string_view>(words.begin(), words.end()));
    FormIndex form_index;
    form_index.multi = *table;
    form_index.base_words = *decode_base_words(word_table);
    const std::uint32_t w = static_cast<std::uint32_t>(words.size());
    const std::uint32_t e = static_cast<std::uint32_t>(count);
    // The edges of both kinds: the first and last valid id, the last entry, and the one past each.
    // Only the low 32 bits count, so the last value has to resolve as id 1. Without entries `e -
    // 1` would wrap, hence the 0.
    std::vector<std::uint64_t> values = {0,
                                         w - 1,
                                         w,
                                         0x7fff'ffffu,
                                         multi_value_flag,
                                         multi_value_flag | (e > 0 ? e - 1 : 0),
                                         multi_value_flag | e,
                                         0xffff'ffffu,
                                         0xffff'ffff'0000'0001u};
    // Byte 9 follows the 32-bit count at 5. Values are taken every 8 bytes until the list holds
    // 64: an input of 33 bytes adds those at 9, 17 and 25.
    for (std::size_t at = 9; at + 8 <= input.size() && values.size() < 64; at += 8)
        values.push_back(*read_u64(input, at));
    for (std::uint64_t v : values) {
        auto resolved = resolve_value(form_index, v);
        const auto low = static_cast<std::uint32_t>(v);
        if (!resolved) {
            // An id below 40 has to resolve. Other values may fail, such as an entry naming an id
            // outside the list.
            if ((low & multi_value_flag) == 0 && low < w) return fmt::format("a valid single value {} failed", low);
            continue;
        }
        for (std::string_view word : *resolved) {
            const bool known = std::find(words.begin(), words.end(), word) != words.end();
            if (!known || !within(word, word_table))
                return "a resolved headword is not a view into the base-word table";
        }
        if ((low & multi_value_flag) == 0 && resolved->size() != 1) return "a single value resolved to several words";
        if ((low & multi_value_flag) != 0) {
            // Without the flag the low bits are the entry's position. It must be an entry that was
            // fetched above, and each of its ids must have given a word: a list cut short at a bad
            // id is a finding.
            const std::uint32_t index = low & ~multi_value_flag;
            if (index >= e || !fetched[index] || resolved->size() != entries[index].size())
                return "a multiple value resolved to another number of words than its entry holds";
        }
    }
    return std::nullopt;
}

Finding check_layout(Bytes input) {
    const std::string_view text = as_chars(input);
    const LayoutConfig parsed = parse_layout(text);
    // The range has to hold for any text, also for one that is no valid layout.
    auto held = [](const LayoutConfig& c) {
        return c.left_pct >= min_pct && c.left_pct <= max_pct && c.matches_pct >= min_pct && c.matches_pct <= max_pct;
    };
    if (!held(parsed)) return fmt::format("parse gave {} and {}", parsed.left_pct, parsed.matches_pct);
    // What the program writes it must read back as written.
    if (parse_layout(format_layout(parsed.left_pct, parsed.matches_pct, parsed.direction)) != parsed)
        return "a written layout does not read back";
    if (input.size() >= 4) {
        const auto l = *read_u16(input, 0);
        const auto m = *read_u16(input, 2);
        // The numbers can be anything up to 65535. Written and read again, they have to give what
        // hold_pct makes of each, with the direction left at its default.
        const LayoutConfig want{hold_pct(l), hold_pct(m)};
        if (parse_layout(format_layout(l, m)) != want) return fmt::format("layout {} and {} does not read back", l, m);
    }
    return std::nullopt;
}

// Puts the same bytes through three readers in turn, each with a fresh state: the character
// assembler, the mouse report decoder and the whole input decoder.
Finding check_terminal_input(Bytes input) {
    // Characters: every one a Unicode scalar value, and valid text comes out
    // exactly as it went in.
    Utf8Assembler assembler;
    std::string assembled;
    for (std::uint8_t byte : input) {
        const std::optional<char32_t> c = assembler.push(byte);
        if (!c) continue;
        if (*c > 0x10FFFF || (*c >= 0xD800 && *c <= 0xDFFF))
            return fmt::format("assembled U+{:X}, not a character", static_cast<std::uint32_t>(*c));
        append_utf8(assembled, *c);
    }
    // Bytes that are not valid UTF-8 may come out changed, so only valid text is compared.
    if (is_valid_utf8(as_chars(input)) && assembled != as_chars(input)) return "valid text came out changed";

    // Mouse reports: a decoded report is a well-formed one, and only presses
    // and releases change the held button.
    for (MouseButton held : {MouseButton::None, MouseButton::Left}) {
        const MouseButton before = held;
        const std::optional<MouseEvent> ev = decode_sgr_mouse(as_chars(input), held);
        if (!ev) {
            if (held != before) return "a refused report changed the held button";
            continue;
        }
        if (input.size() < 6 || input[0] != '<') return "a report without its shape was decoded";
        const bool press_or_release = ev->kind == MouseKind::Press || ev->kind == MouseKind::Release;
        if (!press_or_release && held != before) return "motion or wheel changed the held button";
        if (ev->kind == MouseKind::Press && held != ev->button) return "a press did not hold its button";
    }

    // The whole decoder: typed characters are characters, a paste's line is
    // text a search can take, and a time-out leaves nothing open. Text
    // without controls or Esc comes out as its characters.
    InputDecoder decoder;
    std::vector<Event> events;
    for (std::uint8_t byte : input) decoder.push(byte, events);
    // Stands for the time-out: a lone Esc or a sequence cut off by the end of the input can still
    // be pending after the last byte.
    decoder.expire(events);
    if (decoder.open() != InputDecoder::Open::Nothing) return "input left open after the time-out";
    std::string typed;
    bool only_characters = true;
    // Collects the typed text for the comparison at the end. Other keys, characters with Ctrl or
    // Alt, and pastes clear only_characters.
    for (const Event& e : events) {
        if (const auto* k = std::get_if<KeyEvent>(&e)) {
            if (k->code != KeyCode::Char) {
                only_characters = false;
                continue;
            }
            if (k->ch > 0x10FFFF || (k->ch >= 0xD800 && k->ch <= 0xDFFF)) return "a key typed no character";
            if (!k->modifiers.ctrl && !k->modifiers.alt)
                append_utf8(typed, k->ch);
            else
                only_characters = false;
        } else if (const auto* p = std::get_if<PasteEvent>(&e)) {
            // The limit counts characters, not bytes.
            if (!is_valid_utf8(p->text) || scalar_count(p->text) > paste_limit) return "a paste gave no query";
            for (unsigned char c : p->text)
                if (c < 0x20 || c == 0x7f) return "a paste kept a control character";
            only_characters = false;
        } else {
            only_characters = false;
        }
    }
    const std::string_view text = as_chars(input);
    bool plain = is_valid_utf8(text);
    if (plain) {
        // Leaves out DEL and the controls from 0x80 to 0x9F as well as those below 0x20. Text with
        // one of them, such as a newline, may become other keys and is not compared.
        for (Utf8Char c : Utf8Chars(text)) plain = plain && c.value >= 0x20 && !(c.value >= 0x7f && c.value <= 0x9f);
    }
    if (plain && (!only_characters || typed != text)) return "plain text was not typed as it is";
    return std::nullopt;
}

namespace {

// No readings at all is a sound answer. Each reading is compared with those before it, so three
// readings take three comparisons.
Finding check_readings(std::string_view word, const std::vector<WordAnalysis>& readings) {
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const WordAnalysis& w = readings[i];
        if (!is_valid_utf8(w.base)) return fmt::format("the base of {:?} is not UTF-8", word);
        for (const std::string& part : w.parts)
            if (!is_valid_utf8(part)) return fmt::format("a part of {:?} is not UTF-8", word);
        // Each value is held against the enumerator taken as the highest, so a higher one added to
        // an enum has to be named here too. `clitics` has to fit in six bits, 0 to 63.
        if (w.word_class > WordClass::Prefix || w.grammatical_case > Case::Accusative || w.number > Number::Plural ||
            w.person > Person::Third || w.voice > Voice::Passive || w.tense > Tense::Past ||
            w.mood > Mood::MainenInfinitive || w.participle > Participle::Negative ||
            w.comparison > Comparison::Superlative || w.possessive > Possessive::Third || w.negative > Negative::Both ||
            w.clitics > 63)
            return fmt::format("a reading of {:?} holds a value outside its enum", word);
        for (std::size_t j = 0; j < i; ++j)
            if (readings[j] == w) return fmt::format("a reading of {:?} comes twice", word);
    }
    return std::nullopt;
}

}  // namespace

Finding check_analyser(Bytes input) {
    if (input.empty()) return std::nullopt;
    // Cut to the input as in check_fst, but for up to 63 bytes.
    const std::size_t n = std::min<std::size_t>(input[0] % 64, input.size() - 1);
    const std::string_view word = as_chars(input.subspan(1, n));
    Result<Analyser> analyser = load_analyser(input.subspan(1 + n));
    if (!analyser) return std::nullopt;
    const std::string long_word(300, 'a');
    std::vector<WordAnalysis> readings;
    // The input's own word is the only one that may be something other than UTF-8. The fixed ones
    // are ASCII and put a loaded image to use even if that word is empty; the long one has more
    // bytes than the length byte can ask for.
    for (std::string_view w : {word, std::string_view("a"), std::string_view("ab"), std::string_view("talossa"),
                               std::string_view(long_word)}) {
        analyse_word(*analyser, w, readings);
        if (Finding f = check_readings(w, readings)) return f;
        if (!is_valid_utf8(w) && !readings.empty()) return "a word that is not UTF-8 has readings";
    }
    return std::nullopt;
}

// Reads the base records by position and again by word, then has the model weigh three readings: a
// plain one, a compound of two parts and a place name.
Finding check_commonness(Bytes input) {
    auto model = load_commonness(input);
    if (!model) return std::nullopt;
    const CommonnessImage& image = model->image;
    if (!within(image.bases, input) || !within(image.kinds, input) || !within(image.pool, input))
        return "a table view leaves the file";
    // Records in order are found again by their words; a damaged order may
    // hide some, but never yields a record of another word.
    const std::uint32_t count = std::min<std::uint32_t>(image.base_count, 4096);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto record = base_record(image, i);
        if (!record) continue;
        if (!within(record->base, input)) return fmt::format("base record {} leaves the pool", i);
        // A word that is not found is accepted. So is another score if the word has two records:
        // with "talo" at 5 and at 7, a lookup can return only one of them.
        if (auto score = base_score(image, record->base); score && *score != record->score) {
            bool same_word_again = false;
            for (std::uint32_t j = 0; j < count && !same_word_again; ++j)
                if (auto other = base_record(image, j); j != i && other && other->base == record->base)
                    same_word_again = true;
            if (!same_word_again) return fmt::format("base record {} is found with another score", i);
        }
    }
    WordAnalysis reading;
    // The first record's word, so that the readings use one from the model. If that record cannot
    // be read the word is that of a default record, and without records it is "talo".
    reading.base = count ? std::string(base_record(image, 0).value_or(BaseRecord{}).base) : "talo";
    reading.word_class = WordClass::Noun;
    reading.grammatical_case = Case::Inessive;
    std::vector<WordAnalysis> analyses(3, reading);
    analyses[1].parts = {"talo", "ovi"};
    analyses[2].word_class = WordClass::PlaceName;
    // Negated as a whole, so that NaN, for which both comparisons are false, is reported too.
    for (double share : analysis_shares(*model, analyses))
        if (!(share >= 0 && share <= 1)) return fmt::format("a share of {} is no share", share);
    if (likelihood_order(*model, analyses, "talossa").size() != analyses.size()) return "the order lost readings";
    // The results are dropped; the calls matter for the reads they make, which the sanitizers
    // watch.
    for (std::uint8_t c = 0; c < 40; ++c) (void)class_total(image, c), (void)class_median(image, c);
    return std::nullopt;
}

}  // namespace orvello::fuzz
