#!/usr/bin/env bash
# Builds quenfel32, quenfel64 and quenfel-tool with profile-guided optimisation, in one
# build directory (build-pgo by default):
#   ./pgo.sh [BUILD_DIR] [extra cmake arguments, e.g. -DQUENFEL_NATIVE=ON]
# 1. An instrumented Release build (QUENFEL_PGO=generate).
# 2. The training run of every profile-guided build, tools/pgo_train.sh: `quenfel-tool bench`
#    on both boards, and each program's own bench and searches over UCI (the search is
#    compiled into each program's own objects, so each program must run to get its
#    profile), and quenfel64's speed.
# 3. The same directory rebuilt with the profiles (QUENFEL_PGO=use).
# Then checks the bench signature of both boards against bench/signature.txt. The tests are
# not built here; the default build (see README) stays as it is.
set -euo pipefail
cd "$(dirname "$0")"
build=${1:-build-pgo}
shift $(( $# > 0 ? 1 : 0 ))
jobs=${JOBS:-$(nproc)}

configure() {
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUENFEL_TESTS=OFF -DQUENFEL_BENCH=OFF \
    -DQUENFEL_PGO="$1" "${@:2}" > /dev/null
}
programs=(quenfel32 quenfel64 quenfel-tool)

echo "pgo: instrumented build in $build"
configure generate "$@"
find "$build" -name '*.gcda' -delete
cmake --build "$build" -j"$jobs" --target "${programs[@]}" > /dev/null

echo "pgo: training"
tools/pgo_train.sh "$build/quenfel-tool" "$build/quenfel32" "$build/quenfel64"

echo "pgo: build with the profiles"
configure use "$@"
cmake --build "$build" -j"$jobs" --target "${programs[@]}" > /dev/null

status=0
while read -r board expected; do
  got=$("$build/quenfel-tool" --board "$board" bench | tail -1 | awk '{ print $2 }')
  if [ "$got" = "$expected" ]; then
    echo "pgo: $board bench signature $got"
  else
    echo "pgo: $board bench signature $got, expected $expected" >&2
    status=1
  fi
done < <(grep -E '^(mailbox|bitboard) ' bench/signature.txt)
echo "pgo: $build/quenfel32 $build/quenfel64 $build/quenfel-tool"
exit $status
