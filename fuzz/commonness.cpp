// libFuzzer target: see check_commonness in checks.hpp.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/checks.hpp"

// A finding is printed and turned into an abort, which libFuzzer reports as a crash and keeps with
// its input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (auto finding = orvello::fuzz::check_commonness(orvello::Bytes(data, size))) {
        std::fprintf(stderr, "finding: %s\n", finding->c_str());
        std::abort();
    }
    return 0;
}
