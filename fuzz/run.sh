#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer, in
# build-fuzz/) and runs each for a bounded time, several at once. Fails on any crash,
# sanitizer report, failed check or input that runs longer than 10 s.
#   fuzz/run.sh [TARGET...]     targets: uci32 uci64 fen_mailbox fen_bitboard move_mailbox move_bitboard
#   FUZZ_SECONDS=45             time per target
#   FUZZ_BUILD_DIR=build-fuzz   build directory (relative to the repository)
# Seeds come from fuzz/corpus/{uci,fen,move}; what a run adds stays in $FUZZ_BUILD_DIR/corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${FUZZ_SECONDS:-45}
build=${FUZZ_BUILD_DIR:-build-fuzz}
parallel=$(nproc)
if (( parallel > 8 )); then parallel=8; fi

case "$build" in /*) ;; *) build="$root/$build" ;; esac

cmake -S . -B "$build" -DQUENFEL_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DQUENFEL_TESTS=OFF -DQUENFEL_BENCH=OFF >/dev/null
cmake --build "$build" -j"$parallel" >"$build/build.log" 2>&1 || { tail -n 60 "$build/build.log"; exit 1; }

if (( $# > 0 )); then
  targets=("$@")
else
  targets=()
  for bin in "$build"/fuzz/fuzz_*; do
    [ -x "$bin" ] && targets+=("${bin##*/fuzz_}")
  done
fi

kind_of() {
  case "$1" in
    uci*) echo uci ;;
    fen_*) echo fen ;;
    move_*) echo move ;;
    *) echo "unknown fuzz target $1" >&2; exit 2 ;;
  esac
}

logs="$build/logs"
rm -rf "$build/tmp"
mkdir -p "$logs" "$build/artifacts"
run_one() {
  local target=$1 kind
  kind=$(kind_of "$target")
  local work="$build/corpus/$target"
  mkdir -p "$work"
  # The fuzzer's own limit ends the run; the outer one only guards against a stuck process.
  local rc=0
  # The command-handler targets make their command files under TMPDIR and work there.
  mkdir -p "$build/tmp/$target"
  TMPDIR="$build/tmp/$target" timeout -k 10 $((seconds + 120)) "$build/fuzz/fuzz_$target" "$work" \
    "$root/fuzz/corpus/$kind" -dict="$root/fuzz/$kind.dict" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=3072 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" >"$logs/$target.log" 2>&1 || rc=$?
  echo "$rc" >"$logs/$target.rc"
}

for target in "${targets[@]}"; do
  [ -x "$build/fuzz/fuzz_$target" ] || { echo "no fuzz target $target in $build" >&2; exit 2; }
done
echo "fuzzing ${#targets[@]} targets for ${seconds} s each, $parallel at a time"
for target in "${targets[@]}"; do
  while (( $(jobs -rp | wc -l) >= parallel )); do wait -n || true; done
  rm -f "$logs/$target.rc"
  run_one "$target" &
done
wait

failed=0
failed_count=0
for target in "${targets[@]}"; do
  rc=$(cat "$logs/$target.rc" 2>/dev/null || echo 1)
  log="$logs/$target.log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2 || true)
  if (( rc != 0 )) || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|fuzz check failed|ALARM|deadly signal' "$log"; then
    failed=1
    failed_count=$((failed_count + 1))
    echo "fuzz_$target: FAILED (exit $rc) after ${execs:-?} executions; log $log"
    grep -E 'ERROR|runtime error|fuzz check failed|ALARM|deadly signal|SUMMARY|Test unit written' "$log" | head -n 20 || tail -n 20 "$log"
  else
    echo "fuzz_$target: ${execs:-0} executions in ${seconds} s (${rate:-0}/s, coverage ${cov:-?}), no failure"
  fi
done
echo "fuzz: $(( ${#targets[@]} - failed_count )) passed, $failed_count failed"
if (( failed )); then
  echo "fuzzing found failures; reproduce with $build/fuzz/fuzz_TARGET ARTIFACT"
  exit 1
fi
