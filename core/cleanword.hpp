#pragma once
// Words as they come from running text: pasted from a page or typed after
// copying, they carry what the dictionary's keys never hold — another
// Unicode normal form, invisible formatting characters, and the punctuation
// and quotes around them ("kissa!", «talo», "talo,").

#include <string>
#include <string_view>

namespace orvello {

// NFC, without formatting characters (zero-width spaces and joiners, soft
// hyphens, byte order marks, direction marks). Text that is not UTF-8 comes
// back unchanged.
std::string normalised_text(std::string_view text);

// The text without the punctuation and quotes at its ends (with the spaces
// among them); what lies inside stays, so "linja-auto" and "EU:n" keep theirs.
// Empty when the text is nothing but punctuation.
std::string without_outer_punctuation(std::string_view text);

}  // namespace orvello
