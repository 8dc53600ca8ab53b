#pragma once
// The data sets every lookup reads, built from the images: the dictionary,
// the form index, the analyser, the English index and the commonness model.
// The images are byte spans (compiled in, or read by a test); the data sets
// borrow them, so the images outlive every copy.

#include "core/analyser.hpp"
#include "core/commonness.hpp"
#include "core/dictionary.hpp"
#include "core/english.hpp"
#include "core/formindex.hpp"
#include "core/query.hpp"
#include "format/bytes.hpp"
#include "format/error.hpp"

namespace orvello {

struct Images {
    Bytes glosses_fst;
    Bytes glosses_bin;
    Bytes inflections_fst;
    Bytes inflections_multi;
    Bytes mor_vfst;
    Bytes english_fst;
    Bytes english_multi;
    Bytes commonness;  // empty: the empty model
};

struct DataSets {
    Dictionary dictionary;
    FormIndex form_index;
    Analyser analyser;      // knows no word when loaded from no transducer
    EnglishIndex english;   // has no keys when loaded from no index
    Commonness commonness;  // the empty model when loaded from no image
};

// Every data set loaded and validated; reads headers only.
Result<DataSets> load_data(const Images& images);

// The data sets' analyser as a function.
AnalyseWord analyse_with(const DataSets& data);
// How common a Finnish headword is, by the data sets' commonness model.
WordWeight weight_with(const DataSets& data);

}  // namespace orvello
