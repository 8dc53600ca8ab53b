#pragma once
// Test helpers: a fault handler that throws, so a malformed image shows up as
// a catchable failure instead of stopping the test run.

#include <stdexcept>
#include <string>

#include "format/fst.hpp"

namespace orvello {

struct FstFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void throwing_fault(const char* message) { throw FstFault(message); }

// Installs the throwing handler for the lifetime of the guard.
class FaultGuard {
public:
    FaultGuard() : previous_(set_fst_fault_handler(&throwing_fault)) {}
    ~FaultGuard() { set_fst_fault_handler(previous_); }
    FaultGuard(const FaultGuard&) = delete;
    FaultGuard& operator=(const FaultGuard&) = delete;

private:
    FstFaultHandler previous_;
};

}  // namespace orvello
