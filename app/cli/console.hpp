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
    // When set, called once the output is flushed and checked, with the exit
    // status: the program's own ends the process there (finish_process).
    void (*finish)(const Console& console, int status) = nullptr;
};

inline void put(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

}  // namespace orvello::cli
