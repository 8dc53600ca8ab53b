// STRUCTURE, BASEFORM and the validity filter, computed the way the Finnish
// analyser computes them, so that every pair the build writes is one the
// analyser itself would report.
#include "format/voikkotext.hpp"

namespace orvello {

using namespace std::string_view_literals;

namespace {

constexpr std::size_t npos = std::u32string_view::npos;

// The end (index after ']') of the tag starting at `i`, or npos.
std::size_t tag_end(std::u32string_view s, std::size_t i) {
    std::size_t e = s.find(U']', i);
    return e == npos ? npos : e + 1;
}

bool is_group_open(std::u32string_view t) { return t.size() == 4 && t[0] == U'[' && t[1] == U'X'; }

// The index after the [X] that closes a group's text from `from` on, or the
// end of `s` when the group is never closed.
std::size_t after_group(std::u32string_view s, std::size_t from) {
    std::size_t close = s.find(U"[X]"sv, from);
    return close == npos ? s.size() : close + 3;
}

// Expects a lower-case letter, so valid_analysis folds both neighbours of a boundary before
// asking. å is not in the list, so å on both sides calls for no hyphen.
bool is_vowel(char32_t c) {
    switch (c) {
        case U'a':
        case U'e':
        case U'i':
        case U'o':
        case U'u':
        case U'y':
        case U'ä':
        case U'ö': return true;
        default: return false;
    }
}

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool is_proper_class(std::u32string_view t) { return t.size() == 5 && t.substr(0, 3) == U"[Le"sv; }

}  // namespace

// Maps one code point to one, so string lengths and STRUCTURE positions stay aligned. ä at 0xE4
// gives Ä at 0xC4, while the division sign 0xF7 is left alone and ÿ has its capital outside
// Latin-1. The three letters š, ž and ń sit one above their capitals.
char32_t fi_upper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    if (c == 0x161 || c == 0x17E || c == 0x144) return c - 1;
    return c;
}

char32_t fi_lower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c == 0x178) return 0xFF;
    if (c == 0x160 || c == 0x17D || c == 0x143) return c + 1;
    return c;
}

std::u32string fi_lower(std::u32string_view s) {
    std::u32string out(s);
    for (char32_t& c : out) c = fi_lower(c);
    return out;
}

// The view returned points into `out` and lives only as long as that text. An opener that is never
// closed is passed over and the scan goes on leftwards.
std::u32string_view last_class_tag(std::u32string_view out) {
    for (std::size_t i = out.size(); i-- > 0;) {
        if (out[i] == U'[' && i + 1 < out.size() && out[i + 1] == U'L') {
            std::size_t e = tag_end(out, i);
            if (e != npos) return out.substr(i, e - i);
        }
    }
    return {};
}

// Decides each [Bh] in two steps: the tag records what stood before it, and the next surface
// character settles whether the hyphen was right. Group text is not surface and is jumped over. A
// tag that is never closed makes the string invalid.
bool valid_analysis(std::u32string_view o) {
    // Hyphen rule at the boundaries marked [Bh].
    bool boundary = false, boundary_hyphen = false, boundary_relaxed = false;
    char32_t before = 0;              // surface letter before the boundary (before its hyphen)
    char32_t c1 = 0, c2 = 0, c3 = 0;  // the last three surface characters, newest first
    std::size_t letters = 0;
    // [Isf] and [Icu] wait here for the next [Bh], which uses and clears them. required_missing
    // records an [Icu] boundary without a hyphen; unless [Ica] lifts it, the string fails at the
    // following [Bh] or at the end.
    bool isf_pending = false, icu_pending = false, required_missing = false;
    // Proper name continued by a plain noun part.
    bool proper = false, noun_end = false;

    for (std::size_t i = 0; i < o.size();) {
        char32_t c = o[i];
        if (c == U'[') {
            std::size_t e = tag_end(o, i);
            if (e == npos) return false;
            std::u32string_view t = o.substr(i, e - i);
            if (is_group_open(t) && t != U"[X]"sv) {
                i = after_group(o, e);
                continue;
            }
            if (t == U"[Bh]"sv) {
                if (required_missing) return false;
                bool hyphen = i > 0 && o[i - 1] == U'-';
                // The hyphen was itself counted and sits in c1, so it comes off the count and the
                // letter before it is c2. `letters` runs from the start of the string, not from
                // the last boundary.
                std::size_t letters_before = hyphen ? letters - 1 : letters;
                boundary = true;
                boundary_hyphen = hyphen;
                before = hyphen ? c2 : c1;
                boundary_relaxed = isf_pending || icu_pending || letters_before == 0 ||
                                   (hyphen && letters_before >= 2 && c3 == U'i' && c2 == U's');
                if (icu_pending && !hyphen) required_missing = true;
                isf_pending = false;
                icu_pending = false;
            } else if (t == U"[Isf]"sv) {
                isf_pending = true;
            } else if (t == U"[Icu]"sv) {
                icu_pending = true;
            } else if (t == U"[Ica]"sv) {
                required_missing = false;
                noun_end = false;
            } else if (t == U"[Dg]"sv) {
                proper = false;
            } else if (is_proper_class(t)) {
                proper = true;
                noun_end = false;
            } else if (t == U"[Ln]"sv || t == U"[Lnl]"sv) {
                noun_end = true;
            }
            i = e;
            continue;
        }
        if (boundary) {
            char32_t a = fi_lower(before), b = fi_lower(c);
            bool need = (is_vowel(a) && a == b) || is_digit(before);
            // Relaxing only excuses a hyphen that is present; a needed one that is absent still
            // fails. linja[Bh]auto is rejected because a meets a, linja-[Bh]auto passes, and
            // auto-[Bh]talo is rejected because o and t need none.
            if (!(boundary_hyphen && boundary_relaxed) && need != boundary_hyphen) return false;
            boundary = false;
        }
        if (c == U'-') {
            proper = false;
            noun_end = false;
        }
        c3 = c2;
        c2 = c1;
        c1 = c;
        ++letters;
        ++i;
    }
    if (required_missing) return false;
    // Both are set when [Ln] or [Lnl] followed a proper class tag and neither a hyphen nor [Dg]
    // has ended the name.
    return !(proper && noun_end);
}

std::u32string structure_of(std::u32string_view o, std::size_t surface_length) {
    std::u32string st;
    structure_into(o, surface_length, st);
    return st;
}

// Works in two passes. The first writes one symbol per surface character: i for a capital and p
// for a small letter, j and q for the same in an abbreviation, with = between parts. Letters are
// only counted as they are read and written later by flush, since the class tag decides their
// symbols. The second pass amends capitals. [Lep]helsinki with length 8 gives =ippppppp.
void structure_into(std::u32string_view o, std::size_t surface_length, std::u32string& st) {
    st.assign(1, U'=');
    // `missing` counts surface characters not yet accounted for. `seen` counts letters since the
    // last break and `from_group` the symbols an [Xr] pattern has already supplied, so their
    // difference is what flush still owes.
    long missing = static_cast<long>(surface_length);
    long seen = 0, from_group = 0;
    bool title = false, abbr = false;
    auto flush = [&](long k) {
        for (long j = 0; j < k; ++j) {
            if (j == 0 && title) {
                st.push_back(abbr ? U'j' : U'i');
                title = false;
            } else {
                st.push_back(abbr ? U'q' : U'p');
            }
        }
        missing -= k;
    };
    for (std::size_t i = 0; i < o.size();) {
        char32_t c = o[i];
        if (c == U'[') {
            std::size_t e = tag_end(o, i);
            if (e == npos) break;
            std::u32string_view t = o.substr(i, e - i);
            if (t.size() >= 3 && t[1] == U'B' && t != U"[Bh]"sv) {
                if (i == 1) st.push_back(U'=');
                if (seen - from_group > 0) flush(seen - from_group);
                // A boundary with fewer than two characters after it, or one right after another
                // =, adds no second mark.
                if (i != 1 && o.size() - e >= 2 && st.back() != U'=') st.push_back(U'=');
                seen = from_group = 0;
                i = e;
                continue;
            }
            if (t == U"[Xr]"sv) {
                // The pattern brings its own capitals, so a pending title is dropped. Its hyphens
                // count in from_group but not against `missing`, because the surface hyphen is
                // taken off `missing` when it is read below.
                title = false;
                std::size_t j = e;
                for (; j < o.size() && o[j] != U'['; ++j) {
                    if (missing <= 0) continue;
                    st.push_back(o[j]);
                    if (o[j] != U'=') ++from_group;
                    if (o[j] != U'=' && o[j] != U'-') --missing;
                }
                i = after_group(o, j);
                continue;
            }
            if (is_group_open(t) && t != U"[X]"sv) {
                i = after_group(o, e);
                continue;
            }
            if (is_proper_class(t)) {
                title = true;
                abbr = false;
            } else if (t == U"[Lnl]"sv) {
                abbr = false;
            } else if (t == U"[La]"sv) {
                abbr = true;
            } else if (t == U"[Lur]"sv || (t == U"[Lu]"sv && e < o.size() && is_digit(o[e]))) {
                abbr = true;
            } else if (t.size() >= 3 && t[1] == U'L') {
                abbr = false;
            }
            i = e;
            continue;
        }
        if (c == U'-') {
            if (seen > from_group) {
                flush(seen - from_group);
                st.push_back(U'-');
                seen = from_group = 0;
            } else if (i != 0) {
                // When the pattern has already written this hyphen, `seen` is still below
                // from_group and just moves on by one; writing it again would double it.
                if (seen == from_group)
                    st.push_back(U'-');
                else
                    ++seen;
            }
            if (missing > 0) --missing;
            if (st.size() == 1) st[0] = U'-';
        } else if (c == U':') {
            // The colon ends the abbreviation, so its letters are flushed first and the ending
            // gets small-letter symbols: [La]eu:n with length 4 gives =qq:p.
            if (abbr) {
                if (seen - from_group > 0) flush(seen - from_group);
                seen = from_group = 0;
                abbr = false;
            }
            st.push_back(U':');
            if (missing > 0) --missing;
        } else {
            ++seen;
        }
        ++i;
    }
    // No boundary closes the last part, so its length is whatever remains of the surface length.
    if (missing > 0) flush(missing);

    // Fix-ups for names made common ([Dg]) and capitalised first parts ([De]).
    std::size_t hyphens = 0;
    bool de = false;
    for (std::size_t i = 0; i < o.size();) {
        char32_t c = o[i];
        if (c == U'[') {
            std::size_t e = tag_end(o, i);
            if (e == npos) break;
            std::u32string_view t = o.substr(i, e - i);
            if (is_group_open(t) && t != U"[X]"sv) {
                i = after_group(o, e);
                continue;
            }
            if (t == U"[Dg]"sv) {
                // The hyphens passed so far in `o` pick the segment of `st` to lower: with
                // =ippp-ippp and one hyphen passed, only the second i becomes p.
                std::size_t segment = 0;
                for (char32_t& s : st) {
                    if (s == U'-')
                        ++segment;
                    else if (segment == hyphens && s == U'i')
                        s = U'p';
                }
            } else if (t == U"[De]"sv) {
                de = true;
            } else if (t == U"[Ln]"sv) {
                de = false;
            }
            i = e;
            continue;
        }
        if (c == U'-') {
            ++hyphens;
            // Under [De] the first letter gets a capital if the hyphen ends the string or a [Lep]
            // comes later: =pppp-ippp becomes =ippp-ippp.
            if (de && (i + 1 == o.size() || o.find(U"[Lep]"sv, i) != npos)) {
                for (char32_t& s : st) {
                    if (s == U'i' || s == U'p') {
                        s = U'i';
                        break;
                    }
                }
            }
        }
        ++i;
    }
}

namespace {

// Ordinal and cardinal numerals take their base form from every part.
// Appends to `out`; false (with `out` as it was) when the rule does not apply.
bool numeral_baseform(std::u32string_view t, std::u32string& out) {
    // The buffer may already hold text from before the numeral, so a failure cuts back to this
    // length and baseform_into can go on as if nothing had been tried.
    const std::size_t start = out.size();
    auto fail = [&] {
        out.resize(start);
        return false;
    };
    // In each part the lemma in [Xp] or [Xj] is kept and the inflected letters after it are
    // dropped: [Xp]kaksi[X]kahden[Bc][Xp]sata[X]sadan gives kaksisata. group_passed marks the
    // dropping, and [Bc] ends it for the next part.
    bool in_group = false, in_skip = false, group_passed = false;
    bool in_digits = !t.empty() && (is_digit(t[0]) || t[0] == U'-');
    for (std::size_t i = 0; i < t.size();) {
        char32_t c = t[i];
        if (c == U'[') {
            // Digits serve as their own lemma: the first tag after them starts the dropping, so
            // 25[Sg]:n keeps just 25.
            if (in_digits) {
                in_digits = false;
                group_passed = true;
            }
            if (i + 2 >= t.size()) return fail();
            std::size_t e = tag_end(t, i);
            if (e == npos) return fail();
            std::u32string_view tag = t.substr(i, e - i);
            // An opener with fewer than three characters behind it is ignored, as a closing [X]
            // would not fit.
            bool room = t.size() - e >= 3;
            if (tag == U"[Bc]"sv && e == t.size()) return fail();
            if (room) {
                if (tag == U"[Xp]"sv || tag == U"[Xj]"sv)
                    in_group = true;
                else if (tag == U"[Xr]"sv)
                    in_skip = true;
                else if (tag == U"[Bc]"sv)
                    group_passed = false;
                else if (tag == U"[Ln]"sv || tag == U"[Ll]"sv || tag == U"[Lnl]"sv)
                    return fail();
            }
            if (tag == U"[X]"sv) {
                if (in_group) group_passed = true;
                in_group = in_skip = false;
            }
            i = e;
            continue;
        }
        if (!in_skip) {
            if (in_group || in_digits || !group_passed || c == U'-') out.push_back(c);
        }
        ++i;
    }
    return true;
}

}  // namespace

std::optional<std::u32string> baseform_of(std::u32string_view o, std::u32string_view st) {
    std::u32string b;
    if (!baseform_into(o, st, b)) return std::nullopt;
    return b;
}

// Copies the surface with the capitals of STRUCTURE, then swaps the last part's inflected text for
// its lemma. [Ln][Xp]auto[X]auton[Bc][Ln][Xp]kuski[X]kuskilla gives autonkuski, the earlier part
// keeping its inflection. On false, `b` may hold partial text.
bool baseform_into(std::u32string_view o, std::u32string_view st, std::u32string& b) {
    b.clear();
    bool in_group = false, in_skip = false, class_seen = false, is_de = false, ignore_next_de = false;
    // last_start is where the current lemma begins in `o`, and last_start_b is the length of `b`
    // when it opened. Cutting `b` back to that length and appending the lemma makes the swap; npos
    // means there is nothing to swap.
    std::size_t last_start = npos, last_start_b = 0, hyphens_in_group = 0;
    std::size_t cursor = 0;
    // The lemma text at `from`, without its morpheme boundaries.
    auto append_lemma = [&](std::size_t from, bool capital) {
        for (std::size_t j = from; j < o.size() && o[j] != U'['; ++j) {
            if (o[j] == U'=') continue;
            b.push_back(capital ? fi_upper(o[j]) : o[j]);
            capital = false;
        }
    };
    for (std::size_t i = 0; i < o.size();) {
        char32_t c = o[i];
        if (c == U'[') {
            if (i + 2 >= o.size()) return false;
            std::size_t e = tag_end(o, i);
            if (e == npos) return false;
            std::u32string_view t = o.substr(i, e - i);
            bool room = o.size() - e >= 3;
            if (t == U"[X]"sv) {
                in_group = in_skip = false;
            } else if ((t == U"[Xp]"sv || t == U"[Xj]"sv) && room) {
                in_group = true;
                last_start = e;
                last_start_b = b.size();
                hyphens_in_group = 0;
            } else if ((t == U"[Xr]"sv || t == U"[Xs]"sv) && room) {
                in_skip = true;
            } else if (t == U"[Lu]"sv && !class_seen && room) {
                // When the numeral rule applies it settles the whole rest of the string, and
                // letters before [Lu] stay in front. When it does not, class_seen keeps it from
                // being tried again.
                if (numeral_baseform(o.substr(e), b)) return !b.empty();
                class_seen = true;
                is_de = false;
                ignore_next_de = true;
            } else if (t == U"[De]"sv) {
                is_de = !ignore_next_de;
            } else if (t.size() >= 3 && t[1] == U'L') {
                class_seen = true;
                is_de = false;
                // [De] takes effect only if no class tag came before it or the latest one was [Ll]
                // or [Lnl].
                ignore_next_de = !(t == U"[Ll]"sv || t == U"[Lnl]"sv);
            }
            i = e;
            continue;
        }
        if (in_skip) {
            ++i;
            continue;
        }
        if (in_group) {
            if (c == U'-') ++hyphens_in_group;
            ++i;
            continue;
        }
        if (c == U'-') {
            // A hyphen of the lemma itself, counted while its group was read, is no break. Any
            // other hyphen closes the part, whose lemma is then forgotten so that its surface text
            // stays, except in the [De] case below.
            if (hyphens_in_group > 0) {
                --hyphens_in_group;
            } else {
                bool not_is = !(i >= 2 && o[i - 2] == U'i' && o[i - 1] == U's');
                if (is_de && last_start != npos && not_is && o.find(U"[Lep]"sv, i) != npos) {
                    b.resize(last_start_b);
                    append_lemma(last_start, true);
                }
                last_start = npos;
                is_de = false;
            }
        }
        while (cursor < st.size() && st[cursor] == U'=') ++cursor;
        // One symbol is used up per surface character, hyphens and colons included; only = stands
        // for no character and is skipped. Past the end of `st` characters are copied unchanged.
        if (cursor < st.size()) {
            if (st[cursor] == U'i' || st[cursor] == U'j') c = fi_upper(c);
            ++cursor;
        }
        b.push_back(c);
        ++i;
    }
    if (last_start != npos) {
        b.resize(last_start_b);
        append_lemma(last_start, false);
    }
    return !b.empty();
}

// Pairs letters with symbols as baseform_into does: helsinki with =ippppppp gives Helsinki.
std::u32string cased_surface(std::u32string_view surface, std::u32string_view st) {
    std::u32string out;
    out.reserve(surface.size());
    std::size_t cursor = 0;
    for (char32_t c : surface) {
        while (cursor < st.size() && st[cursor] == U'=') ++cursor;
        if (cursor < st.size()) {
            if (st[cursor] == U'i' || st[cursor] == U'j') c = fi_upper(c);
            ++cursor;
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace orvello
