#!/usr/bin/env bash
# Builds quenfel and runs every test: the Release suite (slow perft and game tests included),
# then the suite again under AddressSanitizer and UndefinedBehaviorSanitizer, then the libFuzzer
# targets for a bounded time (fuzz/run.sh; clang).
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)

if [ -f tests/games/package.json ] && [ ! -d tests/games/node_modules ]; then
  (cd tests/games && npm ci --no-audit --no-fund --loglevel=error)
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
ctest --test-dir build -j"$jobs" --output-on-failure

cmake -S . -B build-asan -DQUENFEL_SANITIZE=address,undefined -DCMAKE_BUILD_TYPE=Debug -DQUENFEL_BENCH=OFF
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan -j"$jobs" --output-on-failure -LE slow

FUZZ_SECONDS=${FUZZ_SECONDS:-45} fuzz/run.sh
