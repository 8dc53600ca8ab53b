#pragma once
// Runs of the command line in this process, on strings.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/cli/cli.hpp"
#include "core/datasets.hpp"
#include "format/write/englishwriter.hpp"
#include "format/write/vfstwriter.hpp"
#include "tests/support/englishfixture.hpp"
#include "tests/support/fixture.hpp"

namespace orvello::clitest {

struct Outcome {
    int status = 0;
    std::string out;
    std::string err;
};

struct Terminal {
    bool on = false;
    std::uint16_t width = 80;
    bool colour = true;
};

// A memory stream that gives its text back once closed.
class Capture {
public:
    Capture() : file_(::open_memstream(&data_, &size_)) {}
    ~Capture() {
        if (file_) std::fclose(file_);
        std::free(data_);
    }
    std::FILE* file() const { return file_; }
    std::string text() {
        std::fflush(file_);
        return std::string(data_, size_);
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
};

// A morphology transducer that knows no word: the fixtures' forms come from the form index.
inline Bytes empty_morphology() {
    static const std::vector<std::uint8_t> image = write_vfst(vfst_fixture_symbols({}, {"a"}), {VfstStateInput{}});
    return image;
}

// An English index with no keys.
inline const EnglishImages& empty_english() {
    static const EnglishImages images = encode_english_index({}).value();
    return images;
}

// `english`: the English index to use; one with no keys when null.
inline Images images_of(const fixture::Images& i, const EnglishImages* english = nullptr) {
    if (!english) english = &empty_english();
    return {i.glosses_fst,      i.glosses_bin, i.inflections_fst, i.inflections_multi,
            empty_morphology(), english->fst,  english->multi,    Bytes{}};
}

inline Outcome run(const Images& images, std::vector<std::string> args, std::string input = {}, Terminal terminal = {},
                   std::string sources = "dict-freedict-fin-eng\t1.0-1\n") {
    Capture out, err;
    std::FILE* in = ::fmemopen(input.data(), input.size(), "rb");
    if (input.empty()) in = std::fopen("/dev/null", "rb");
    cli::Console console{in, out.file(), err.file(), terminal.on, terminal.width, terminal.colour};
    Outcome o;
    o.status = cli::run_command_line(args, images, sources, console);
    std::fclose(in);
    o.out = out.text();
    o.err = err.text();
    return o;
}

// A small dictionary: "talo" links to "rakennus" and expands it; "kuulin" is a
// form of two headwords.
inline std::vector<fixture::Headword> small_words() {
    using fixture::word;
    return {
        word("talo", "noun", {"house, home", "dwelling — rakennus; paikka jossa asutaan"}),
        word("talous", "noun", {"economy"}),
        word("rakennus", "noun", {"building"}),
        word("koira", "noun", {"dog"}),
        word("kuula", "noun", {"ball, bullet"}),
        word("kuulla", "verb", {"to hear"}),
        word("olla", "verb", {"to be", "to have"}),
        word("Helsinki", "name", {"Helsinki, the capital of Finland"}),
        word("asunto", "noun", {"flat, home"}),
    };
}

inline fixture::DataSet small_set() {
    return fixture::make_data_set(small_words(), {
                                                     {"talo", {"talo"}, {}},
                                                     {"talossa", {"talo"}, {}},
                                                     {"talon", {"talo"}, {}},
                                                     {"talot", {"talo"}, {}},
                                                     {"koiran", {"koira"}, {}},
                                                     {"on", {"olla"}, {}},
                                                     {"kuulin", {"kuula", "kuulla"}, {}},
                                                     {"Helsingissä", {"Helsinki"}, {}},
                                                 });
}

}  // namespace orvello::clitest
