#pragma once
// Finnish running text for tests that need real words as a reader meets them:
// the Finnish translations of program messages that Debian packages install
// (/usr/share/locale/fi/LC_MESSAGES/*.mo of the packages in
// scripts/install-deps.sh), cut into word tokens.

#include <string>
#include <vector>

namespace orvello {

struct RunningText {
    std::vector<std::string> tokens;      // in text order, repeated words included
    std::vector<std::string> files_read;  // the message catalogues found
};

// Deterministic for a given set of installed packages: the catalogues are
// read in a fixed order, their messages in file order. A token is a run of
// letters, with single hyphens or apostrophes inside ("linja-auto"); words
// with digits, format directives and markup names are left out.
RunningText finnish_running_text();

}  // namespace orvello
