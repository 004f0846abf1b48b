#!/usr/bin/env bash
# What `make pgo` gains: each program built by the Makefile with and without profile-guided
# optimisation, then their benches run by turns on one core, ROUNDS times each, so that both
# builds see the same machine at the same moment:
#   bench/pgo_compare.sh [ROUNDS [CORE [CXX]]]      (defaults 5, 2, g++)
# Prints every bench's nps and, per program, the median of each build and the gain. The
# builds are made in build-pgo-compare-CXX/ (a copy of the source), left for a look.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
core=${2:-2}
cxx=${3:-g++}
work=$PWD/build-pgo-compare-$cxx
rm -rf "$work"
mkdir -p "$work"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -f "$f" ] && printf '%s\0' "$f"; done | tar --null -T - -cf - | tar -xf - -C "$work"
for program in quenfel32 quenfel64; do
  make -C "$work" -j"$(nproc)" EXE="$program-plain" CXX="$cxx" > /dev/null
  make -C "$work" -j"$(nproc)" pgo EXE="$program-pgo" CXX="$cxx" > /dev/null
done

nps() { taskset -c "$core" "$work/$1" bench | tail -n 1 | awk '{ print $3 }'; }
median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : int((a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }
for program in quenfel32 quenfel64; do
  plain=() pgo=()
  for ((r = 1; r <= rounds; r++)); do
    plain+=("$(nps "$program-plain")")
    pgo+=("$(nps "$program-pgo")")
    echo "$program round $r: plain ${plain[-1]} nps, pgo ${pgo[-1]} nps"
  done
  a=$(printf '%s\n' "${plain[@]}" | median)
  b=$(printf '%s\n' "${pgo[@]}" | median)
  echo "$program ($cxx): median plain $a nps, pgo $b nps, gain $(awk "BEGIN { printf \"%+.1f %%\", 100 * ($b / $a - 1) }")"
done
