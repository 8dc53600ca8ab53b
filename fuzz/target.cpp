// One libFuzzer target of fuzz::targets, chosen by ORVELLO_FUZZ_TARGET when
// it is compiled: see its check in checks.hpp.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "fuzz/checks.hpp"

namespace {

const orvello::fuzz::Target& this_target() {
    static const auto* target =
        std::find_if(std::begin(orvello::fuzz::targets), std::end(orvello::fuzz::targets),
                     [](const orvello::fuzz::Target& t) { return t.name == ORVELLO_FUZZ_TARGET; });
    if (target == std::end(orvello::fuzz::targets)) std::abort();
    return *target;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (auto finding = this_target().check(orvello::Bytes(data, size))) {
        std::fprintf(stderr, "finding: %s\n", finding->c_str());
        std::abort();
    }
    return 0;
}
