#pragma once
// Writing a whole buffer to a descriptor, through short writes and signals.

#include <string_view>

namespace orvello {

// False when a write fails (errno tells why); interrupted writes are resumed.
bool write_all(int fd, std::string_view bytes);

}  // namespace orvello
