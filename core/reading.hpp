#pragma once
// What a form is, in English: one analysis worded as dictionaries word
// form-of glosses ("inessive singular of talo"), with the places of its
// Finnish words so they can be linked, and the short form for a list row
// ("iness. sg.").

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/analyser.hpp"

namespace orvello {

// A byte range [start, end) of a text.
struct TextPlace {
    std::size_t start = 0;
    std::size_t end = 0;
    bool operator==(const TextPlace&) const = default;
};

struct Reading {
    std::string text;
    std::vector<TextPlace> words;  // the base word, then a compound's parts, in text order
    bool operator==(const Reading&) const = default;
};

// `surface` is the form as written; it decides the vowel harmony of the
// particles named ("-ko" or "-kö"). A participle's base form is the
// participle itself; `verb`, when known, is the verb it comes from, and the
// reading is then worded as the participle of that verb.
Reading describe(const WordAnalysis& analysis, std::string_view surface, std::string_view verb = {});
// The reading without its base word, abbreviated: "iness. sg.", "1sg. past",
// "cond. 1sg. -ko". Empty when the analysis has no inflection to name.
std::string abbreviate(const WordAnalysis& analysis, std::string_view surface);

}  // namespace orvello
