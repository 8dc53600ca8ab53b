#pragma once
// The help document shown in the overlay (F1): the keys and mouse actions of
// both modes, what the lists and marks mean, where the layout file lives.

#include <string_view>

namespace orvello {

std::string_view help_text();

}  // namespace orvello
