#!/usr/bin/env bash
# Soak test, run by hand: a long series of fast games under chess.js as the arbiter
# (tests/games/games.mjs), spread over the engine settings a GUI may use.
#
#   tests/soak/soak.sh [GAMES [TC [CONC]]]
#     GAMES  total number of games (default 1000)
#     TC     time control BASE_MS+INC_MS (default 3000+100)
#     CONC   games played at the same time (default nproc/8: a game with pondering four-thread engines keeps eight threads busy)
#   Environment: BUILD (build directory, default <repo>/build), SEED (default 1),
#   KEEP_LOGS=1 keeps the per-batch logs even when nothing went wrong.
#
# Pairings: quenfel32 against itself with Threads 1-4, Ponder on/off and MultiPV 1-3; when
# quenfel64 is built, also quenfel64 against itself (Threads 1-4, Ponder on/off) and
# quenfel64 against quenfel32 (Threads 1-4, Ponder on/off, MultiPV 1-3, which only quenfel32
# knows). The games go out in pairs (one game with each colour), the settings taken in turn
# in an order shuffled by SEED, so that a short run still mixes them. Ponder on means that the
# harness ponders as a GUI does (go ponder, then ponderhit or stop) and Ponder is set true.
# The last line sums up every batch:
#   soak: games N illegal N forfeit N crash N unanswered N other N
# Exit status 0 when no game had a fault.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
games=${1:-1000}
tc=${2:-3000+100}
conc=${3:-$(( $(nproc) / 8 ))}
(( conc >= 1 )) || conc=1
build=${BUILD:-$repo/build}
seed=${SEED:-1}
q32=$build/quenfel32
q64=$build/quenfel64
games_dir=$repo/tests/games

if [ ! -x "$q32" ]; then
  echo "soak: $q32 not found; build first (cmake --build build)" >&2
  exit 2
fi
if [ ! -d "$games_dir/node_modules" ]; then
  (cd "$games_dir" && npm ci --no-audit --no-fund --loglevel=error)
fi

# One setting per line: label|white command|black command|games.mjs options.
configs=()
for threads in 1 2 3 4; do
  for ponder in on off; do
    if [ "$ponder" = on ]; then popt="--ponder --opt Ponder=true"; else popt="--opt Ponder=false"; fi
    for mpv in 1 2 3; do
      configs+=("q32-q32 Threads=$threads Ponder=$ponder MultiPV=$mpv|$q32|$q32|--opt Threads=$threads --opt MultiPV=$mpv $popt")
    done
    if [ -x "$q64" ]; then
      configs+=("q64-q64 Threads=$threads Ponder=$ponder|$q64|$q64|--opt Threads=$threads $popt")
      for mpv in 1 2 3; do
        configs+=("q64-q32 Threads=$threads Ponder=$ponder MultiPV=$mpv|$q64|$q32|--opt Threads=$threads --opt MultiPV=$mpv $popt")
      done
    fi
  done
done
# Shuffled by the seed, so that a short run still mixes pairings, threads, ponder and MultiPV.
mapfile -t configs < <(printf '%s\n' "${configs[@]}" |
  awk -v s="$seed" 'BEGIN { srand(s) } { print rand() "\t" $0 }' | sort -k1,1 | cut -f2-)

logs=$(mktemp -d "${TMPDIR:-/tmp}/quenfel-soak-XXXXXX")
batches=$(( (games + 1) / 2 ))
echo "soak: $games games at $tc, $conc at a time, ${#configs[@]} settings$([ -x "$q64" ] || echo ' (quenfel64 not built)'), logs in $logs"
started=$(date +%s)

run_batch() {
  local k=$1 n=$2 cfg=${configs[$(( $1 % ${#configs[@]} ))]}
  local label white black opts
  IFS='|' read -r label white black opts <<<"$cfg"
  echo "$label" >"$logs/batch-$k.cfg"
  # shellcheck disable=SC2086 # opts is a list of options
  (cd "$games_dir" && node games.mjs --white "$white" --black "$black" --games "$n" --tc "$tc" --conc 1 \
     --seed $(( seed * 100003 + k )) $opts) >"$logs/batch-$k.log" 2>&1 || true
  if grep -q 'FAULTS' "$logs/batch-$k.log" || ! grep -q '^games ' "$logs/batch-$k.log"; then
    echo "  batch $k [$label]:"
    # Colours alternate from game to game: odd games have the first command as White.
    awk -v w="${white##*/}" -v b="${black##*/}" '/FAULTS/ { n = $2 + 0;
      printf "    %s  (white %s, black %s)\n", $0, n % 2 ? w : b, n % 2 ? b : w }' "$logs/batch-$k.log"
    grep -q '^games ' "$logs/batch-$k.log" || { echo "    no summary from games.mjs:"; tail -n 5 "$logs/batch-$k.log" | sed 's/^/    /'; }
  fi
}

running=0
done_games=0
step=$(( games >= 10 ? games / 10 : 1 ))
for (( k = 0; k < batches; k++ )); do
  n=$(( games - 2 * k >= 2 ? 2 : 1 ))
  if (( running >= conc )); then wait -n || true; running=$(( running - 1 )); fi
  run_batch "$k" "$n" &
  running=$(( running + 1 ))
  done_games=$(( done_games + n ))
  if (( done_games % step < n && done_games < games )); then
    echo "  started $done_games of $games games ($(( $(date +%s) - started )) s)"
  fi
done
wait

# games.mjs ends each run with: games N illegal N forfeit N crash N unanswered N other N
total=(0 0 0 0 0 0)
missing=0
for (( k = 0; k < batches; k++ )); do
  line=$(grep '^games ' "$logs/batch-$k.log" | tail -n 1 || true)
  if [ -z "$line" ]; then missing=$(( missing + 1 )); continue; fi
  read -r _ g _ i _ f _ c _ u _ o <<<"$line"
  vals=("$g" "$i" "$f" "$c" "$u" "$o")
  for j in 0 1 2 3 4 5; do total[j]=$(( total[j] + vals[j] )); done
done
total[5]=$(( total[5] + missing ))
faults=$(( total[1] + total[2] + total[3] + total[4] + total[5] ))
echo "  $(( $(date +%s) - started )) s"
if (( faults == 0 )) && [ -z "${KEEP_LOGS:-}" ]; then rm -rf "$logs"; else echo "  logs kept in $logs"; fi
echo "soak: games ${total[0]} illegal ${total[1]} forfeit ${total[2]} crash ${total[3]} unanswered ${total[4]} other ${total[5]}"
(( faults == 0 ))
