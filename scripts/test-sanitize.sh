#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs the whole test suite on that build: any memory error, leak or
# undefined behaviour fails the test it happens in.
#   scripts/test-sanitize.sh       build directory: $ORVELLO_ASAN_BUILD or build-asan
set -euo pipefail
cd "$(dirname "$0")/.."
build="${ORVELLO_ASAN_BUILD:-build-asan}"

scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVELLO_SANITIZE=ON -DORVELLO_BENCH=OFF >/dev/null
cmake --build "$build" ${ORVELLO_JOBS:+-j "$ORVELLO_JOBS"}

# Stop at the first report, with a stack, so that the test shows it.
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Left out here, as they check data, not memory, and take minutes under the
# sanitizers: the tests labelled slow (the whole data build twice for its
# determinism; the sanitized data build has already run once as part of the
# build above) and the check of the complete paradigms (five minutes of a
# two-core run). The normal build runs them all.
ctest --test-dir "$build" --output-on-failure -j "${ORVELLO_JOBS:-$(nproc)}" -LE slow -E '^RealParadigms[.]'
