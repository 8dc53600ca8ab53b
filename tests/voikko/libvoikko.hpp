#pragma once
// libvoikko's own analyser, the oracle the morphology tests compare with
// (the build never uses it).

#include <libvoikko/voikko.h>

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

    std::vector<VoikkoAnalysis> analyse(const std::string& word) const {
        std::vector<VoikkoAnalysis> out;
        voikko_mor_analysis** list = voikkoAnalyzeWordCstr(handle_, word.c_str());
        for (voikko_mor_analysis** a = list; a && *a; ++a) {
            VoikkoAnalysis an;
            if (char* f = voikko_mor_analysis_value_cstr(*a, "FSTOUTPUT")) {
                an.fst_output = f;
                voikko_free_mor_analysis_value_cstr(f);
            }
            if (char* b = voikko_mor_analysis_value_cstr(*a, "BASEFORM")) {
                an.baseform = b;
                voikko_free_mor_analysis_value_cstr(b);
            }
            out.push_back(std::move(an));
        }
        if (list) voikko_free_mor_analysis(list);
        return out;
    }

private:
    VoikkoHandle* handle_ = nullptr;
    std::string error_;
};

}  // namespace orvello::oracle
