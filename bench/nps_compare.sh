#!/usr/bin/env bash
# Single-thread search speed of quenfel beside another UCI engine (Ethereal by default), on the
# same positions, one engine after the other in one run:
#   bench/nps_compare.sh [ENGINE [OTHER [MOVETIME_MS]]]
# Prints the nodes per second each engine reports at the end of each search, and the ratio.
set -euo pipefail
engine=${1:-./build/quenfel32}
other=${2:-/usr/games/ethereal-chess}
movetime=${3:-3000}

source "$(dirname "$0")/positions.sh"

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
