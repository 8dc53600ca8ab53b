/*
 * Presents the embedded help bytes as text, through a view without copying.
 */
#include "screen/help.hpp"

#include "embedded/help_text.hpp"

namespace orvello {

std::string_view help_text() {
    const auto bytes = embedded::help();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace orvello
