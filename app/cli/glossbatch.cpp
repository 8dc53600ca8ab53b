#include "app/cli/glossbatch.hpp"

#include <algorithm>
#include <thread>
#include <utility>

namespace orvello::cli {

namespace {

// Large enough that starting the threads is a small part of a batch, small
// enough that the words and results of one stay a few megabytes.
constexpr std::size_t batch_words = 16384;
// Fewer than this are glossed on the calling thread: a short text gains nothing.
constexpr std::size_t threaded_from = 512;
constexpr unsigned most_threads = 8;

}  // namespace

GlossBatches::GlossBatches(const DataSets& data, Glosser gloss) : data_(data), gloss_(std::move(gloss)) {
    words_.reserve(batch_words);
}

void GlossBatches::add(std::string word) {
    pending_bytes_ += word.size();
    words_.push_back(std::move(word));
    if (words_.size() == batch_words) flush();
}

void GlossBatches::flush() {
    results_.assign(words_.size(), {});
    if (words_.size() < threaded_from) {
        for (std::size_t i = 0; i < words_.size(); ++i) results_[i] = gloss_(data_, words_[i]);
    } else {
        const std::size_t threads = std::clamp(std::thread::hardware_concurrency(), 1u, most_threads);
        // Interleaved shares: neighbouring words cost alike, so every thread gets a like share.
        std::vector<std::jthread> workers;
        for (std::size_t t = 0; t < threads; ++t)
            workers.emplace_back([this, t, threads] {
                for (std::size_t i = t; i < words_.size(); i += threads) results_[i] = gloss_(data_, words_[i]);
            });
    }
    for (std::size_t i = 0; i < words_.size(); ++i) done(words_[i], results_[i]);
    words_.clear();
    results_.clear();
    pending_bytes_ = 0;
}

}  // namespace orvello::cli
