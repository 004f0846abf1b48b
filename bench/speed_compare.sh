#!/usr/bin/env bash
# The speed of both programs beside Ethereal and Stockfish, in one run:
#   bench/speed_compare.sh [BUILD_DIR [MOVETIME_MS [PERFT_DEPTH]]]
# 1. Single-thread nodes per second of quenfel32, quenfel64 and Ethereal (Hash 16, one
#    search of MOVETIME_MS, 2000 by default, per position over the same eight positions),
#    each engine's rate being the nps of the last info line that has one; the means and the
#    ratios to Ethereal (of the arithmetic and of the geometric means).
# 2. quenfel64's `speed PERFT_DEPTH` (6 by default) from the start position beside
#    Stockfish's `go perft PERFT_DEPTH`, timed from the command to the count; the ratio of
#    the first count's rate (plain generators) to Stockfish's.
# Pin it to one core for steady figures: taskset -c 10 bench/speed_compare.sh. Engines:
# ETHEREAL and STOCKFISH (default: the Debian packages' binaries in /usr/games or on PATH).
set -euo pipefail
build=${1:-./build}
movetime=${2:-2000}
perft_depth=${3:-6}

find_engine() {
  local name=$1
  if [ -x "/usr/games/$name" ]; then echo "/usr/games/$name"; else command -v "$name" || true; fi
}
ethereal=${ETHEREAL:-$(find_engine ethereal-chess)}
stockfish=${STOCKFISH:-$(find_engine stockfish)}
for exe in "$build/quenfel32" "$build/quenfel64" "$ethereal" "$stockfish"; do
  [ -n "$exe" ] && [ -x "$exe" ] || { echo "speed_compare: no engine at '$exe'" >&2; exit 2; }
done

source "$(dirname "$0")/positions.sh"

# Starts an engine as a co-process, sends the lines of $2.. after uci/isready, and prints
# every line it answers until one starts with the pattern $1; then ends the engine.
converse() {
  local until=$1 exe=$2
  shift 2
  coproc ENGINE { "$exe" 2>/dev/null; }
  local in=${ENGINE[1]} out=${ENGINE[0]} pid=$ENGINE_PID line
  printf 'uci\nsetoption name Threads value 1\nsetoption name Hash value 16\nisready\n' >&"$in"
  while IFS= read -r line <&"$out"; do [ "${line%%[[:space:]]*}" = readyok ] && break; done
  printf 'TIME %s\n' "$(date +%s%N)"
  printf '%s\n' "$@" >&"$in"
  while IFS= read -r line <&"$out"; do
    printf '%s\n' "$line"
    case $line in "$until"*) break ;; esac
  done
  printf 'TIME %s\n' "$(date +%s%N)"
  printf 'quit\n' >&"$in" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# The nps of the last info line of a movetime search.
search_nps() {
  converse bestmove "$1" "position fen $2" "go movetime $movetime" |
    grep -o ' nps [0-9]*' | tail -1 | awk '{ print $2 }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
mega() { awk -v a="$1" 'BEGIN { printf "%.2f", a / 1e6 }'; }

echo "nodes per second, one thread, go movetime $movetime"
printf '%-9s %12s %12s %12s\n' position quenfel32 quenfel64 ethereal
rows=""
for i in "${!positions[@]}"; do
  a=$(search_nps "$build/quenfel32" "${positions[$i]}"); a=${a:-0}
  b=$(search_nps "$build/quenfel64" "${positions[$i]}"); b=${b:-0}
  c=$(search_nps "$ethereal" "${positions[$i]}"); c=${c:-0}
  printf '%-9s %12s %12s %12s\n' "$((i + 1))" "$a" "$b" "$c"
  rows+="$a $b $c"$'\n'
done
# The arithmetic mean is carried by the positions the table answers fast (the rook ending
# 7 most of all); the geometric mean weighs every position alike, and the ratio of two
# geometric means is the geometric mean of the per-position ratios.
awk '
  NF == 3 { n++; for (i = 1; i <= 3; i++) { s[i] += $i; l[i] += log($i > 0 ? $i : 1) } }
  END {
    for (i = 1; i <= 3; i++) { m[i] = s[i] / n; g[i] = exp(l[i] / n) }
    printf "%-9s %12d %12d %12d\n", "mean", m[1], m[2], m[3]
    printf "%-9s %12d %12d %12d\n", "geomean", g[1], g[2], g[3]
    printf "ratios of the geometric means: quenfel32/ethereal %.2f  quenfel64/ethereal %.2f  quenfel64/quenfel32 %.2f\n",
           g[1] / g[3], g[2] / g[3], g[2] / g[1]
    printf "ratios of the means:           quenfel32/ethereal %.2f  quenfel64/ethereal %.2f  quenfel64/quenfel32 %.2f\n",
           m[1] / m[3], m[2] / m[3], m[2] / m[1]
  }' <<<"$rows"

echo
echo "move-tree count $perft_depth from the start position"
speed_out=$(converse "info time" "$build/quenfel64" "position startpos" "speed $perft_depth")
speed_line=$(grep -m1 '^info time' <<<"$speed_out")
speed_ms=$(awk '{ print $3 }' <<<"$speed_line")
speed_nodes=$(awk '{ print $5 }' <<<"$speed_line")
speed_nps=$(awk '{ print $7 }' <<<"$speed_line")
sf_out=$(converse "Nodes searched" "$stockfish" "position startpos" "go perft $perft_depth")
sf_nodes=$(grep -m1 '^Nodes searched' <<<"$sf_out" | awk '{ print $3 }')
sf_ns=$(grep '^TIME' <<<"$sf_out" | awk 'NR == 1 { s = $2 } NR == 2 { print $2 - s }')
sf_ms=$((sf_ns / 1000000))
sf_nps=$(awk -v n="$sf_nodes" -v t="$sf_ns" 'BEGIN { printf "%d", (t > 0 ? n * 1e9 / t : 0) }')
printf '%-22s %12s nodes %7s ms %8s M/s\n' "quenfel64 speed $perft_depth" "$speed_nodes" "$speed_ms" "$(mega "$speed_nps")"
printf '%-22s %12s nodes %7s ms %8s M/s\n' "stockfish perft $perft_depth" "$sf_nodes" "$sf_ms" "$(mega "$sf_nps")"
[ "$speed_nodes" = "$sf_nodes" ] || echo "speed_compare: the two counts differ" >&2
echo "speed/stockfish $(ratio "$speed_nps" "$sf_nps")"
