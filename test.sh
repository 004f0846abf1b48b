#!/usr/bin/env bash
# Builds quenfel and runs every test: the Release suite (slow perft and game tests included),
# then the suite again under AddressSanitizer and UndefinedBehaviorSanitizer, then the threaded
# tests under ThreadSanitizer, then the Windows and aarch64 builds under Wine and qemu-user
# (tests/cross/run.sh), then the libFuzzer targets for a bounded time (fuzz/run.sh; clang).
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)

# Configure fails first, naming everything missing that the stages below need.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUENFEL_REQUIRE_TESTS=ON

# The arbiters of the game tests (chess.js, chessops), installed when any is missing.
if [ -f tests/games/package.json ] && ! (cd tests/games && npm ls > /dev/null 2>&1); then
  (cd tests/games && npm ci --no-audit --no-fund --loglevel=error)
fi

cmake --build build -j"$jobs"
ctest --test-dir build -j"$jobs" --output-on-failure

cmake -S . -B build-asan -DQUENFEL_SANITIZE=address,undefined -DCMAKE_BUILD_TYPE=Debug -DQUENFEL_BENCH=OFF
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan -j"$jobs" --output-on-failure -LE slow

# ThreadSanitizer on the threaded tests: the helper threads (label "threads"), the UCI
# searches, go nodes with helpers (each helper reads the others' counts) and the search's
# own thread test. A race anywhere, in a test or in an engine it starts, leaves a report
# file and fails the run.
cmake -S . -B build-tsan -DQUENFEL_SANITIZE=thread -DCMAKE_BUILD_TYPE=Debug -DQUENFEL_BENCH=OFF
cmake --build build-tsan -j"$jobs" --target quenfel32 quenfel64 test_threads test_uci test_search
tsan=()
if ! build-tsan/tests/test_threads --gtest_list_tests > /dev/null 2>&1; then
  # Kernels with many bits of mmap randomisation place memory where ThreadSanitizer wants
  # its shadow; without address-space randomisation it runs.
  tsan=(setarch "$(uname -m)" -R)
  ${tsan[@]+"${tsan[@]}"} build-tsan/tests/test_threads --gtest_list_tests > /dev/null
fi
rm -rf build-tsan/tsan-reports
mkdir -p build-tsan/tsan-reports
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 log_path=$PWD/build-tsan/tsan-reports/report"
status=0
${tsan[@]+"${tsan[@]}"} ctest --test-dir build-tsan -j"$jobs" --output-on-failure -L threads || status=1
${tsan[@]+"${tsan[@]}"} ctest --test-dir build-tsan -j"$jobs" --output-on-failure -R '^(Search|Threads)\.|^GoLimits\.NodesCountsEveryThread$' || status=1
if compgen -G "build-tsan/tsan-reports/report.*" > /dev/null; then
  cat build-tsan/tsan-reports/report.*
  status=1
fi

# The Windows programs under Wine and the aarch64 programs under qemu-user, cross-built in
# build-windows/ and build-aarch64/, checked and playing games against the native build.
tests/cross/run.sh --native build || status=1

# The libFuzzer targets, each for a bounded time (clang, build-fuzz/).
FUZZ_SECONDS=${FUZZ_SECONDS:-45} fuzz/run.sh || status=1
exit $status
