#!/usr/bin/env bash
# Single-thread search speed of quenfel beside another UCI engine (Ethereal by default), on the
# same positions, one engine after the other in one run:
#   bench/nps_compare.sh [ENGINE [OTHER [MOVETIME_MS]]]
# Prints the nodes per second each engine reports at the end of each search, and the ratio.
set -euo pipefail
engine=${1:-./build/quenfel32}
other=${2:-/usr/games/ethereal-chess}
movetime=${3:-3000}

positions=(
  "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
  "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
  "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"
  "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8"
  "r1bq1rk1/pp2bppp/2n2n2/3p4/3P4/2NB1N2/PP3PPP/R1BQ1RK1 w - - 0 10"
  "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"
  "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1"
  "r2q1rk1/ppp2ppp/2n1bn2/2bpp3/4P3/2PP1N2/PP1NBPPP/R1BQ1RK1 w - - 0 8"
)

# The nps of the last info line that has one.
run() {
  local exe=$1 fen=$2
  { echo uci; echo "setoption name Threads value 1"; echo isready; echo "position fen $fen"
    echo "go movetime $movetime"; sleep $(( movetime / 1000 + 2 )); echo quit; } |
    "$exe" 2>/dev/null | grep -o 'nps [0-9]*' | tail -1 | cut -d' ' -f2
}

total_a=0; total_b=0
printf '%-8s %12s %12s\n' position quenfel other
for i in "${!positions[@]}"; do
  a=$(run "$engine" "${positions[$i]}"); b=$(run "$other" "${positions[$i]}")
  printf '%-8s %12s %12s\n' "$((i + 1))" "${a:-0}" "${b:-0}"
  total_a=$((total_a + ${a:-0})); total_b=$((total_b + ${b:-0}))
done
n=${#positions[@]}
echo "mean nps: quenfel $((total_a / n)) other $((total_b / n)) ratio $(awk "BEGIN { printf \"%.2f\", $total_a / ($total_b > 0 ? $total_b : 1) }")"
