// The word list of the reading mode: the glossary of --gloss for the words
// collected, read back so that a second reading adds to it; and the options
// that ask for it.
#include <gtest/gtest.h>

#include <variant>

#include "app/cli/options.hpp"
#include "app/cli/wordlist.hpp"
#include "tests/cli/support.hpp"

namespace orvello {
namespace {

TEST(WordList, IsTheGlossaryOfTheCollectedWordsAndReadsBack) {
    const fixture::DataSet data = clitest::small_set();
    const Images images = clitest::images_of(*data.images);
    Result<DataSets> loaded = load_data(images);
    ASSERT_TRUE(loaded);
    const std::vector<std::string> words = {"Talo", "kuulin", "xyzzy", "koiran", "qwerty"};
    const std::string list = cli::word_list_text(*loaded, Direction::FinnishToEnglish, words);
    EXPECT_EQ(list, clitest::run(images, {"--gloss"}, "Talo kuulin xyzzy koiran qwerty").out);
    // The words with an entry come first in the list, and so when read back.
    EXPECT_EQ(cli::read_word_list(list), (std::vector<std::string>{"Talo", "kuulin", "koiran", "xyzzy", "qwerty"}));
    EXPECT_EQ(cli::read_word_list(""), std::vector<std::string>{});
}

TEST(WordList, AFileThatIsNoListIsRefused) {
    for (const std::string& text :
         {std::string("Kissa istui katolla.\n"), std::string("talo\ttalo\n"),
          std::string("\n# not found: 1\nxyzzy\ttalo\ttalo\n"), std::string("talo\ttalo\thouse\n\xff\n")}) {
        EXPECT_FALSE(cli::read_word_list(text)) << text;
    }
}

TEST(WordList, ReadAndListOptions) {
    using Args = std::vector<std::string>;
    const auto options = [](const Args& args) { return std::get<cli::Options>(cli::parse_options(args)); };
    const cli::Options read = options({"--read", "kirja.txt", "--list", "sanat.txt", "--en"});
    EXPECT_EQ(read.mode, cli::Mode::Read);
    EXPECT_EQ(read.read_file, "kirja.txt");
    EXPECT_EQ(read.list_file, "sanat.txt");
    EXPECT_TRUE(read.english);
    EXPECT_EQ(options({"--read", "-"}).read_file, "-");
    for (const Args& bad : {Args{"--list", "x"}, Args{"--read"}, Args{"--read", "a", "--gloss"},
                            Args{"--read", "a", "--json"}, Args{"--read", "a", "talo"}}) {
        EXPECT_TRUE(std::holds_alternative<cli::UsageError>(cli::parse_options(bad))) << bad.front();
    }
}

}  // namespace
}  // namespace orvello
