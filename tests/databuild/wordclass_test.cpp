// The parts of speech the data build takes from the morphology for the
// senses only the inversion gives, on the real transducer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "databuild/wordclass.hpp"

using namespace orvello;

namespace {

TEST(WordClasses, TheWordsOwnClassesMostLikelyFirst) {
    auto v = load_vfst(ORVELLO_MORPHOLOGY);
    ASSERT_TRUE(v) << v.error().message;
    struct Case {
        std::string word;
        std::vector<std::string> own;
        bool verb_form;
    };
    const std::vector<Case> cases = {
        {"talo", {"noun"}, false},
        {"suomalainen", {"noun", "adj"}, false},  // a noun-adjective is either
        {"kanssa", {"postp", "prep"}, false},     // an adposition is mostly a postposition
        {"juosta", {"verb"}, true},
        {"ei", {"verb"}, true},          // the negation verb
        {"luostarin", {"noun"}, false},  // known only as a form: the form's class
        {"helsinki", {"name"}, false},   // a lower-case word the analyser capitalises
        {"Talo", {}, false},             // a capitalised word is not the common word
        {"talo auto", {}, false},        // phrases are not classified
        {"", {}, false},
    };
    for (const Case& c : cases) {
        const WordClasses got = classify_word(*v, c.word);
        EXPECT_EQ(got.own, c.own) << c.word;
        EXPECT_EQ(got.verb_form, c.verb_form) << c.word;
    }
}

}  // namespace
