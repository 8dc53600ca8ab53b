#pragma once
// Depth-first walk over the transducer's paths, testing the flag diacritics
// of the input side. What is cut, what is kept and what a finished path
// yields is the policy's business:
//
//   struct Policy {
//       struct State { ... };            // copied per step, so undo is free
//       bool accept_input(const State&, std::uint16_t in, std::uint16_t out, std::size_t pos);
//       bool push_output(State&, std::uint16_t out, const WalkPath&);  // false cuts the branch
//       void complete(const State&, const WalkPath&);
//   };

#include <array>
#include <cstdint>
#include <vector>

#include "format/voikkofile.hpp"

namespace orvello {

struct WalkPath {
    std::vector<std::uint16_t> out;        // output symbols >= F
    std::vector<std::uint16_t> in;         // input characters consumed
    std::vector<std::uint32_t> in_before;  // per output symbol: input consumed before its transition
};

inline bool apply_flag(const FlagDiacritic& f, std::array<std::uint16_t, kMaxFeatures>& values) {
    return pass_flag(f, values[f.feature]);
}

template <class Policy>
class Walker {
public:
    using State = typename Policy::State;

    Walker(const Vfst& v, Policy& policy) : v_(v), policy_(policy) { flags_.fill(0); }

    // Every path from the start state.
    void run(const State& s) { visit(0, s); }
    // Only the paths through the k-th transition of the start state, so the
    // walk can be shared among threads.
    void run_start_transition(std::size_t k, const State& s) {
        auto r = v_.transitions(0);
        std::uint32_t cell = k == 0 ? r.first : static_cast<std::uint32_t>(r.rest_begin + k - 1);
        take(cell, s);
    }
    std::size_t start_transition_count() const {
        auto r = v_.transitions(0);
        return 1 + (r.rest_end - r.rest_begin);
    }

    // Stops the walk after this many transitions (0: no limit).
    void set_step_limit(std::uint64_t limit) { limit_ = limit; }
    std::uint64_t steps() const { return steps_; }

private:
    void visit(std::uint32_t state, const State& s) {
        auto r = v_.transitions(state);
        take(r.first, s);
        for (std::uint32_t i = r.rest_begin; i < r.rest_end; ++i) take(i, s);
    }

    void take(std::uint32_t i, const State& s) {
        const VfstCell& c = v_.cells[i];
        if (c.in == kFinalMarker) {
            policy_.complete(s, path_);
            return;
        }
        if (limit_ && ++steps_ > limit_) return;
        std::uint16_t saved_feature = 0xFFFF, saved_value = 0;
        bool pushed_in = false;
        std::uint32_t before = static_cast<std::uint32_t>(path_.in.size());
        if (c.in != 0) {
            if (c.in < v_.first_normal) {
                const FlagDiacritic& f = v_.flags[c.in];
                saved_feature = f.feature;
                saved_value = flags_[f.feature];
                if (!apply_flag(f, flags_)) {
                    flags_[saved_feature] = saved_value;
                    return;
                }
            } else {
                if (!policy_.accept_input(s, c.in, c.out, path_.in.size())) return;
                path_.in.push_back(c.in);
                pushed_in = true;
            }
        }
        State next = s;
        bool go = true, pushed_out = false;
        if (c.out >= v_.first_normal) {
            path_.out.push_back(c.out);
            path_.in_before.push_back(before);
            pushed_out = true;
            go = policy_.push_output(next, c.out, path_);
        }
        if (go) visit(c.target, next);
        if (pushed_out) {
            path_.out.pop_back();
            path_.in_before.pop_back();
        }
        if (pushed_in) path_.in.pop_back();
        if (saved_feature != 0xFFFF) flags_[saved_feature] = saved_value;
    }

    const Vfst& v_;
    Policy& policy_;
    WalkPath path_;
    std::array<std::uint16_t, kMaxFeatures> flags_;
    std::uint64_t limit_ = 0, steps_ = 0;
};

struct Analysis {
    std::vector<std::uint16_t> out;
    std::vector<std::uint32_t> in_before;
};

// All paths whose input is exactly `word` (already mapped to symbols), as
// the analyser searches them; at most `max_analyses`, within a step budget.
std::vector<Analysis> analyse_symbols(const Vfst& v, const std::vector<std::uint16_t>& word,
                                      std::size_t max_analyses = 200);

// The word mapped to input symbols after lower-casing; empty when a
// character has no symbol.
std::vector<std::uint16_t> word_symbols(const Vfst& v, std::u32string_view word);

// The output symbols as one string of code points.
std::u32string output_text(const Vfst& v, const std::vector<std::uint16_t>& out);

}  // namespace orvello
