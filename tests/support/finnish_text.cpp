#include "tests/support/finnish_text.hpp"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "format/runningtext.hpp"
#include "tests/support/files.hpp"

namespace orvello {

namespace {

// Packages whose catalogues are large and installed by scripts/install-deps.sh
// (directly, or as part of build-essential and the base system).
constexpr const char* kCatalogues[] = {
    "coreutils", "libc", "gettext-tools", "gettext-runtime", "bash",     "tar", "diffutils", "findutils", "make",
    "grep",      "sed",  "apt",           "libapt-pkg6.0",   "binutils", "bfd", "ld",        "gprof",
};

}  // namespace

RunningText finnish_running_text() {
    RunningText result;
    for (const char* name : kCatalogues) {
        const std::string path = std::string("/usr/share/locale/fi/LC_MESSAGES/") + name + ".mo";
        const std::optional<std::string> mo = read_whole_file(path);
        if (!mo) continue;
        result.files_read.push_back(path);
        for (std::string_view text : catalogue_messages(*mo))
            cut_words(text, [&](std::string_view word) { result.tokens.emplace_back(word); });
    }
    return result;
}

}  // namespace orvello
