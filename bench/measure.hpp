#pragma once
// What the benchmarks' own reports are made of: durations in microseconds,
// the median and the percentiles of a run's samples, the slowest cases, a
// process's memory, and the word lists beside this file.

#include <fmt/format.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/files.hpp"

namespace orvello::bench {

using Clock = std::chrono::steady_clock;

inline double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The middle sample, or the mean of the two in the middle; 0 when there are none.
inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The sample a share `p` (0 to 1) of the samples lies below; 0 when there are none.
inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    const std::size_t at = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
    return v[at];
}

// One case of a report: what was run, its time, and what is shown between the two.
struct Sample {
    std::string query;
    double us = 0;
    std::string note;
};

// "title: N cases, median, p90, p99, slowest", then the `show` slowest under `heading`.
inline void print_distribution(std::string_view title, std::vector<Sample> samples, std::size_t show,
                               std::string_view heading = "slowest") {
    std::vector<double> times;
    for (const Sample& s : samples) times.push_back(s.us);
    std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.us > b.us; });
    fmt::print("{}: {} cases, median {:.1f} us, p90 {:.1f} us, p99 {:.1f} us, slowest {:.1f} us\n", title, times.size(),
               median(times), percentile(times, 0.90), percentile(times, 0.99),
               samples.empty() ? 0.0 : samples.front().us);
    fmt::print("  {}:\n", heading);
    for (std::size_t i = 0; i < std::min(show, samples.size()); ++i)
        fmt::print("    {:9.1f} us  {}{}\n", samples[i].us, samples[i].note, samples[i].query);
}

// A field of /proc/PID/status in kB (VmHWM: the peak resident memory so far); -1 when it is not there.
inline long status_field_kb(pid_t pid, std::string_view field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    const std::string key = std::string(field) + ":";
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(key)) return std::strtol(line.c_str() + key.size(), nullptr, 10);
    return -1;
}

// The lines of bench/`name` but blank ones and comments (#); the program stops when it cannot be read.
inline std::vector<std::string> read_word_list(std::string_view name) {
    const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / name;
    const auto text = read_whole_file(path);
    if (!text) {
        fmt::print(stderr, "cannot read {}\n", path.string());
        std::exit(1);
    }
    std::vector<std::string> words;
    for (std::size_t start = 0; start < text->size();) {
        const std::size_t end = std::min(text->find('\n', start), text->size());
        const std::string_view line(text->data() + start, end - start);
        if (!line.empty() && line.front() != '#') words.emplace_back(line);
        start = end + 1;
    }
    return words;
}

}  // namespace orvello::bench
