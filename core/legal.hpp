#pragma once
// The four legal documents compiled into the program, in tab order.

#include <cstdint>
#include <string_view>

namespace orvello {

enum class LegalDoc : std::uint8_t { License, Privacy, Sources, Verify };

inline LegalDoc next_document(LegalDoc doc) {
    return static_cast<LegalDoc>((static_cast<int>(doc) + 1) % 4);
}

std::string_view legal_label(LegalDoc doc);
std::string_view legal_title(LegalDoc doc);
std::string_view legal_text(LegalDoc doc);

}  // namespace orvello
