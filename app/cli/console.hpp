#pragma once
// The streams and terminal facts a command-line run works with, decided once
// at start so that everything below can be run on strings in tests.

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace orvello::cli {

struct Console {
    std::FILE* in = stdin;
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    bool out_is_terminal = false;  // wrap and style the entries
    std::uint16_t width = 80;      // of the terminal, when out_is_terminal
    bool colour = true;            // false when NO_COLOR is set to a non-empty value
    // The process ends as soon as the output is out (finish_process), leaving
    // the loaded data to the kernel rather than freeing it piece by piece.
    bool exit_when_done = false;
};

// The exit status once the output is flushed: a failed write turns success into 1.
inline int flushed_status(std::FILE* out, int status) {
    if (std::fflush(out) != 0 && status == 0) return 1;
    return status;
}

inline void put(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

}  // namespace orvello::cli
