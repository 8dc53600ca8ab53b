#pragma once
// Running text as the data build and the tests read it: the translated
// messages of a GNU message catalogue (.mo), and the cutting of a text into
// word tokens.

#include <functional>
#include <string_view>
#include <vector>

namespace orvello {

// The translated strings of a message catalogue, each plural form apart, in
// file order (the catalogue's header left out); none when it is no catalogue.
std::vector<std::string_view> catalogue_messages(std::string_view mo);

// Every word token of `text`, in order: a run of letters, with single hyphens
// or apostrophes inside ("linja-auto"). A run that touches a digit or a
// character of format directives, markup or paths ("%s", "$HOME", "<b>",
// "/usr") is left out. Text that is not UTF-8 has no words.
void cut_words(std::string_view text, const std::function<void(std::string_view word)>& word);

}  // namespace orvello
