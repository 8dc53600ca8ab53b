#pragma once
// The documents of the overlay: the four legal documents compiled into the
// program, in tab order, and the help (screen/help), which Tab does not leave.

#include <cstdint>
#include <string_view>

namespace orvello {

enum class LegalDoc : std::uint8_t { License, Privacy, Sources, Verify, Help };

inline LegalDoc next_document(LegalDoc doc) {
    if (doc == LegalDoc::Help) return doc;
    return static_cast<LegalDoc>((static_cast<int>(doc) + 1) % 4);
}

inline LegalDoc previous_document(LegalDoc doc) {
    if (doc == LegalDoc::Help) return doc;
    return static_cast<LegalDoc>((static_cast<int>(doc) + 3) % 4);
}

std::string_view legal_label(LegalDoc doc);
std::string_view legal_title(LegalDoc doc);
std::string_view legal_text(LegalDoc doc);

}  // namespace orvello
