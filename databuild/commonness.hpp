#pragma once
// The commonness model's half of the data build: the Finnish running text of
// the sources cut into words, every word analysed with the transducer, and
// the occurrences of each base word and reading kind estimated by
// expectation maximisation: a word with one reading counts for it whole, a
// word with several is shared among them in proportion to how common their
// base words and kinds are, and the shares are re-estimated until they settle.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/analyser.hpp"
#include "databuild/freedict.hpp"
#include "databuild/glossbuild.hpp"
#include "format/error.hpp"

namespace orvello {

// Occurrences of each word (as written) in some text.
using WordCounts = std::map<std::string, std::uint64_t, std::less<>>;

// Adds the words of `text`, as format/runningtext.hpp cuts them, each
// `weight` times.
void count_words(std::string_view text, WordCounts& counts, std::uint64_t weight = 1);
// A catalogue's words count this many times. The catalogues hold a seventh
// as many words as the dictionaries, whose definitions are in a register
// of their own (infinitives, participles, no imperatives, few persons);
// the messages are nearer to what a reader looks words up in, so they
// weigh more than the definitions (chosen on the judged table of tests/realdata/judged_test.cpp).
inline constexpr std::uint64_t kCatalogueWeight = 20;
// Adds the words of a message catalogue's translations, kCatalogueWeight times each.
void count_catalogue_words(std::string_view mo, WordCounts& counts);

// The Finnish message catalogues whose words join the model's text, from
// packages scripts/install-deps.sh installs: their register (commands,
// imperatives, first persons, adverbs of manner) is what definitions lack.
inline constexpr const char* kCommonnessCatalogues[] = {
    "coreutils", "libc", "gettext-tools", "gettext-runtime", "bash", "tar", "diffutils", "findutils", "make", "grep",
    "sed",       "apt",  "libapt-pkg6.0", "binutils",        "bfd",  "ld",  "gprof",     "gas",       "gold", "opcodes",
};

// The Finnish text of the sources: fin-eng's Finnish definitions (as the
// glosses hold them) and the Finnish translations of eng-fin.
WordCounts source_word_counts(const GlossBuild& glosses, const DictParse& eng_fin);

struct CommonnessBuild {
    std::vector<std::uint8_t> image;  // commonness.bin
    std::uint64_t tokens = 0;         // words read
    std::uint64_t analysed = 0;       // of them, with at least one analysis
    std::uint64_t ambiguous = 0;      // of them, with several distinct readings
    std::uint64_t types = 0;          // distinct words
    std::uint64_t bases = 0;          // base words in the image
    std::uint64_t kinds = 0;          // reading kinds in the image
    unsigned iterations = 0;
    double last_change = 0;  // the largest change of a share in the last iteration
};

inline constexpr unsigned kMaxCommonnessIterations = 50;
inline constexpr std::uint32_t kCommonnessScale = 100;

Result<CommonnessBuild> build_commonness(const Analyser& analyser, const WordCounts& words, unsigned threads);

// report.txt's lines: the figures, the 100 commonest base words, and the
// shares the model gives the readings of a fixed list of ambiguous words.
std::vector<std::string> commonness_report(const CommonnessBuild& build, const Analyser& analyser, double seconds);

}  // namespace orvello
