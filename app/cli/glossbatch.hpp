#pragma once
// The glossary's distinct words glossed in batches on several threads. Each
// thread works on a copy of the state of its own (its own block cache), and
// the results come back in the order of the words, so the glossary prints
// exactly what one thread would.

#include <functional>
#include <string>
#include <vector>

#include "app/cli/json.hpp"
#include "screen/state.hpp"

namespace orvello::cli {

using Glosser = std::function<std::vector<GlossBase>(const AppState&, std::string_view)>;

class GlossBatches {
public:
    GlossBatches(const AppState& state, Glosser gloss);

    // Queues a word; a full batch is glossed and handed to `done`, in order.
    void add(std::string word);
    // Glosses what is queued.
    void flush();
    // The bytes of the words queued.
    std::size_t pending_bytes() const { return pending_bytes_; }

    std::function<void(const std::string& word, const std::vector<GlossBase>& bases)> done;

private:
    const AppState& state_;
    Glosser gloss_;
    std::vector<AppState> copies_;  // made when the first full batch comes
    std::vector<std::string> words_;
    std::size_t pending_bytes_ = 0;
    std::vector<std::vector<GlossBase>> results_;
};

}  // namespace orvello::cli
