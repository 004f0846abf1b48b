#!/usr/bin/env bash
# Builds quenfel32, quenfel64 and quenfel-tool with profile-guided optimisation, in one
# build directory (build-pgo by default):
#   ./pgo.sh [BUILD_DIR] [extra cmake arguments, e.g. -DQUENFEL_NATIVE=ON]
# 1. An instrumented Release build (QUENFEL_PGO=generate).
# 2. The training run: `quenfel-tool bench` on both boards, and each program searching the
#    same kind of positions over UCI (the search is compiled into each program's own
#    object, so each program must run to get its profile), and quenfel64's speed.
# 3. The same directory rebuilt with the profiles (QUENFEL_PGO=use).
# Then checks the bench signature of both boards against bench/signature.txt. The tests are
# not built here; the default build (see README) stays as it is.
set -euo pipefail
cd "$(dirname "$0")"
build=${1:-build-pgo}
shift $(( $# > 0 ? 1 : 0 ))
jobs=${JOBS:-$(nproc)}
bench_depth=${PGO_BENCH_DEPTH:-8}
search_depth=${PGO_SEARCH_DEPTH:-10}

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
"$build/quenfel-tool" --board mailbox bench "$bench_depth" | tail -1
"$build/quenfel-tool" --board bitboard bench "$bench_depth" | tail -1
positions=(
  "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
  "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
  "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"
  "4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 0 1"
  "2r3k1/pp3ppp/4p3/3p4/3P4/P3PN2/1r3PPP/2R2RK1 w - - 0 1"
  "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"
  "8/8/1P6/5pr1/8/4R3/7k/2K5 w - - 0 1"
)
# The end of input ends a program once its depth-limited search is done.
for exe in quenfel32 quenfel64; do
  for fen in "${positions[@]}"; do
    printf 'uci\nisready\nposition fen %s\ngo depth %s\n' "$fen" "$search_depth" | "$build/$exe" > /dev/null
  done
done
printf 'position startpos\nspeed 5\n' | "$build/quenfel64" > /dev/null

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
