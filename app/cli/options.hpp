#pragma once
// The command line: what a run of `orvello ARGS...` asks for.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace orvello::cli {

enum class Mode { Lookup, Prefix, Forms, Gloss, Read, Help, Version };

struct Options {
    Mode mode = Mode::Lookup;
    std::vector<std::string> words;         // Lookup
    std::string text;                       // Prefix, Forms
    std::optional<std::string> gloss_file;  // Gloss; nothing or "-": standard input
    std::string read_file;                  // Read: a file, or "-" for standard input
    std::optional<std::string> list_file;   // Read: where the collected words go at exit
    std::size_t limit = 100;                // Prefix, Forms; 0: no limit
    bool json = false;
    bool english = false;  // --en: every mode from English to Finnish
    bool operator==(const Options&) const = default;
};

struct UsageError {
    std::string message;
};

// `args` without the program name.
std::variant<Options, UsageError> parse_options(std::span<const std::string> args);

// The synopsis printed with a usage error, and the whole --help text.
std::string usage_text();
std::string help_text();

}  // namespace orvello::cli
