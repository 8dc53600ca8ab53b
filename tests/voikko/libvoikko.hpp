#pragma once
// libvoikko's own analyser, the oracle the morphology tests compare with
// (the build never uses it).

#include <libvoikko/voikko.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "format/utf8.hpp"

namespace orvello::oracle {

// Lower case, and a capital first letter, for the letters Finnish text
// uses: enough to compare base forms with libvoikko's.
inline std::string lower(std::string_view s) {
    std::string out;
    for (Utf8Char c : Utf8Chars(s)) {
        char32_t v = c.value;
        if ((v >= U'A' && v <= U'Z') || (v >= 0xC0 && v <= 0xDE && v != 0xD7))
            v += 32;
        else if (v == 0x160 || v == 0x17D)
            v += 1;
        append_utf8(out, v);
    }
    return out;
}

inline std::string upper_initial(std::string_view s) {
    std::string out;
    bool first = true;
    for (Utf8Char c : Utf8Chars(s)) {
        char32_t v = c.value;
        if (first && ((v >= U'a' && v <= U'z') || (v >= 0xE0 && v <= 0xFE && v != 0xF7))) v -= 32;
        first = false;
        append_utf8(out, v);
    }
    return out;
}

struct VoikkoAnalysis {
    std::string fst_output, baseform;
};

class VoikkoAnalyser {
public:
    VoikkoAnalyser() {
        const char* error = nullptr;
        handle_ = voikkoInit(&error, "fi", nullptr);
        if (!handle_) error_ = error ? error : "unknown error";
    }
    ~VoikkoAnalyser() {
        if (handle_) voikkoTerminate(handle_);
    }
    VoikkoAnalyser(const VoikkoAnalyser&) = delete;
    VoikkoAnalyser& operator=(const VoikkoAnalyser&) = delete;

    bool ok() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }

    // For each analysis of `word`, the values of `keys` in their order; an
    // attribute the analysis lacks is empty.
    std::vector<std::vector<std::string>> attributes(const std::string& word,
                                                     std::initializer_list<const char*> keys) const {
        std::vector<std::vector<std::string>> out;
        voikko_mor_analysis** list = voikkoAnalyzeWordCstr(handle_, word.c_str());
        for (voikko_mor_analysis** a = list; a && *a; ++a) {
            std::vector<std::string>& values = out.emplace_back();
            for (const char* key : keys) {
                char* v = voikko_mor_analysis_value_cstr(*a, key);
                values.emplace_back(v ? v : "");
                if (v) voikko_free_mor_analysis_value_cstr(v);
            }
        }
        if (list) voikko_free_mor_analysis(list);
        return out;
    }

    std::vector<VoikkoAnalysis> analyse(const std::string& word) const {
        std::vector<VoikkoAnalysis> out;
        for (auto& values : attributes(word, {"FSTOUTPUT", "BASEFORM"}))
            out.push_back({std::move(values[0]), std::move(values[1])});
        return out;
    }

private:
    VoikkoHandle* handle_ = nullptr;
    std::string error_;
};

}  // namespace orvello::oracle
