#pragma once
// libvoikko's own analyser, the oracle the morphology tests compare with
// (the build never uses it).

#include <libvoikko/voikko.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace orvello::oracle {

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
