#pragma once
// What the analyser derives from one transducer output string: whether it is
// a valid analysis, its STRUCTURE (capitals per surface letter) and its
// BASEFORM. Strings are code points so positions count characters.

#include <optional>
#include <string>
#include <string_view>

namespace orvello {

char32_t fi_upper(char32_t c);
char32_t fi_lower(char32_t c);
std::u32string fi_lower(std::u32string_view s);

// False when the analyser would discard the output string (hyphens at
// compound boundaries, a proper name continued by a plain noun part).
bool valid_analysis(std::u32string_view out);

// `surface_length` is the number of characters of the surface word.
std::u32string structure_of(std::u32string_view out, std::size_t surface_length);
void structure_into(std::u32string_view out, std::size_t surface_length, std::u32string& structure);

std::optional<std::u32string> baseform_of(std::u32string_view out, std::u32string_view structure);
// The same into a reused buffer; false when there is no BASEFORM.
bool baseform_into(std::u32string_view out, std::u32string_view structure, std::u32string& baseform);

// The surface word written as text writes it: capitals where STRUCTURE says so.
std::u32string cased_surface(std::u32string_view surface, std::u32string_view structure);

// The rightmost class tag, e.g. U"[Ln]", or empty.
std::u32string_view last_class_tag(std::u32string_view out);

}  // namespace orvello
