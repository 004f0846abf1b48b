#!/usr/bin/env bash
# Builds quenfel and runs every test, stage by stage: the Release suite (slow perft included),
# the complete games under the arbiters, the xboard test through polyglot, the Makefile's
# builds without CMake (tests/make/check.sh: g++, clang++, MinGW-w64; make pgo is the package
# stage's), the suite again under AddressSanitizer and UndefinedBehaviorSanitizer, the
# threaded and pipe-driven tests under ThreadSanitizer, the Windows and aarch64 builds under
# Wine and qemu-user and the WebAssembly build under Node.js and in headless Chromium
# (tests/cross/run.sh), the page to play and analyse in the browser (web/run.sh), what make
# dist ships, tested as its users take it (tests/package/run.sh: the archives, the Debian
# package, the npm package, the web archive), and the libFuzzer targets for a bounded time
# (fuzz/run.sh; clang).
#
# Every stage runs even when one before it failed (a stage that needs another's build fails
# at once when that build failed). At the end one line per stage says whether it passed,
# what it ran, what was skipped and why, and how long it took; the exit status is 0 only
# when every stage passed. A stage whose tool is missing fails: nothing vanishes silently.
#
#   ./test.sh quick         the day-to-day loop: the Release build and the suite without its
#                           slow tests, games and the xboard test (a few minutes)
#   ./test.sh [STAGE...]    only these stages (the others are listed as not selected), e.g.
#                           ./test.sh release suite tsan; without release, suite, games and
#                           xboard test the Release build as it stands
#   FUZZ_SECONDS=45         time per fuzz target
set -uo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)
export FUZZ_SECONDS=${FUZZ_SECONDS:-45}
selected=("$@")

# ---------------------------------------------------------------------------------------
# Stages. `stage NAME COMMAND...` runs COMMAND as one stage and records its status, time and
# notes, then goes on. COMMAND (a function here, or a script) passes with status 0, is
# skipped with status 77 and fails with any other; it may add to its summary line with
# `note TEXT` (a script: append a line to the file named by $QUENFEL_STAGE_NOTES).

stage_names=()
stage_results=()
stage_times=()
stage_notes=()
notes_file=$(mktemp)
trap 'rm -f "$notes_file"' EXIT
export QUENFEL_STAGE_NOTES=$notes_file

note() { printf '%s\n' "$*" >> "$QUENFEL_STAGE_NOTES"; }

stage() {
  local name=$1 start=$SECONDS rc=0
  shift
  : > "$QUENFEL_STAGE_NOTES"
  if (( ${#selected[@]} )) && ! [[ " ${selected[*]} " == *" $name "* ]]; then
    note "not selected"
    rc=77
  else
    echo
    echo "=== stage $name: $*"
    "$@" || rc=$?
  fi
  local result=passed
  if (( rc == 77 )); then result=skipped; elif (( rc != 0 )); then result=FAILED; fi
  stage_names+=("$name")
  stage_results+=("$result")
  stage_times+=("$((SECONDS - start))")
  stage_notes+=("$(awk 'NR > 1 { printf "; " } { printf "%s", $0 }' "$QUENFEL_STAGE_NOTES")")
  (( rc == 77 )) && [ "${stage_notes[-1]}" = "not selected" ] || echo "=== stage $name: $result"
}

# after STAGE: true when STAGE passed (or was not selected: then what it built is tested as
# it stands); otherwise notes why this stage cannot run.
after() {
  local i
  for i in "${!stage_names[@]}"; do
    if [ "${stage_names[$i]}" = "$1" ]; then
      [ "${stage_results[$i]}" = passed ] && return 0
      if [ "${stage_notes[$i]}" = "not selected" ]; then
        note "stage $1 not selected: its build tested as it stands"
        return 0
      fi
      note "not run: stage $1 ${stage_results[$i]}"
      return 1
    fi
  done
  note "not run: stage $1 did not run"
  return 1
}

# need COMMAND WHAT: true when COMMAND is a program that can be run, on the PATH or in
# /usr/games (bash's command -v names a file on the PATH that cannot be run too); otherwise
# notes that WHAT is missing.
need() {
  local path
  path=$(command -v "$1" 2> /dev/null) && [ -f "$path" ] && [ -x "$path" ] && return 0
  [ -f "/usr/games/$1" ] && [ -x "/usr/games/$1" ] && return 0
  note "$1 not found: $2 (see README)"
  return 1
}

summary() {
  local i failed=() name
  for name in ${selected[@]+"${selected[@]}"}; do
    [[ " ${stage_names[*]} " == *" $name "* ]] || { echo "test.sh: no stage named $name" >&2; failed+=("$name"); }
  done
  echo
  echo "=== summary"
  for i in "${!stage_names[@]}"; do
    printf '%-8s %-8s %5d s  %s\n' "${stage_names[$i]}" "${stage_results[$i]}" "${stage_times[$i]}" "${stage_notes[$i]}"
    [ "${stage_results[$i]}" = FAILED ] && failed+=("${stage_names[$i]}")
  done
  if (( ${#failed[@]} )); then
    printf '%-8s %-8s %5d s  %s\n' total FAILED "$SECONDS" "failed: ${failed[*]}"
    return 1
  fi
  printf '%-8s %-8s %5d s\n' total passed "$SECONDS"
}

# ctest_run DIR WHAT ARGS...: ctest in DIR with ARGS (behind the command in ctest_prefix, if
# any); notes how many tests passed, failed and were skipped (each skipped test with the
# reason it gave). No test at all is a failure.
ctest_prefix=()
ctest_run() {
  local dir=$1 what=$2 rc=0 log
  shift 2
  log=$(mktemp)
  ${ctest_prefix[@]+"${ctest_prefix[@]}"} ctest --test-dir "$dir" -j"${ctest_jobs:-$jobs}" --output-on-failure "$@" 2>&1 | tee "$log" ||
    rc=$?
  if grep -q 'No tests were found' "$log"; then
    note "$what: no tests found"
    rm -f "$log"
    return 1
  fi
  local total failed skipped=() reasons line name
  total=$(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$log" | tail -n 1)
  failed=$(sed -n 's/.* \([0-9]*\) tests failed out of [0-9]*$/\1/p' "$log" | tail -n 1)
  # ctest lists them as "  N - NAME (Skipped)"; the reason is the line after gtest's
  # "FILE:LINE: Skipped" in the test's output.
  reasons=$(awk '/^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); name = $0 }
                 grab && NF { print name "\t" $0; grab = 0 }
                 /: Skipped$/ { grab = 1 }' "$dir/Testing/Temporary/LastTest.log" 2>/dev/null)
  while IFS= read -r line; do
    name=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' <<< "$line")
    [ -n "$name" ] || continue
    local why
    why=$(awk -F'\t' -v n="$name" '$1 == n { print $2; exit }' <<< "$reasons")
    skipped+=("$name${why:+ ($why)}")
  done < "$log"
  rm -f "$log"
  local text="$what: ${total:-0} tests, ${failed:-?} failed, ${#skipped[@]} skipped"
  if (( ${#skipped[@]} )); then
    local s joined=""
    for s in "${skipped[@]}"; do joined+="${joined:+, }$s"; done
    text+=": $joined"
  fi
  note "$text"
  return $rc
}

# ---------------------------------------------------------------------------------------
# The stages of this command.

# Configured so that it fails first, naming everything missing that the stages need.
release_build() {
  local log rc=0
  log=$(mktemp)
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUENFEL_REQUIRE_TESTS=ON 2>&1 | tee "$log" || rc=$?
  if (( rc != 0 )); then
    local missing
    # CMake wraps the message over indented lines, ended by an empty one.
    missing=$(awk '/The test command needs what this machine lacks:/ { on = 1 } on && NF == 0 { exit }
                   on { sub(/^ +/, ""); printf "%s%s", (n++ ? " " : ""), $0 }' "$log")
    note "configure failed${missing:+: $missing}"
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
  cmake --build build -j"$jobs" || { note "build failed"; return 1; }
  note "Release build in build/"
}

quick_loop() {
  release_build || return 1
  ctest_run build "suite without slow tests" -LE '^(slow|games|xboard)$'
}

release_suite() {
  after release || return 1
  ctest_run build "Release suite" -LE '^(games|xboard)$'
}

# The arbiters of the game tests (chess.js, chessops; the xboard test reads chess.js too),
# and tools/play's packages for its sequential test, installed when any is missing.
arbiters() {
  need node "Node.js (Debian: nodejs)" && need npm "npm (Debian: npm)" || return 1
  local dir
  for dir in tests/games tools/play; do
    if ! (cd "$dir" && npm ls > /dev/null 2>&1); then
      (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error) || { note "npm ci in $dir failed"; return 1; }
      note "packages of $dir installed (npm ci)"
    fi
  done
}

# Games keep clocks: their time is their clocks' whatever the machine does, so they run a few
# at a time (two on two cores, a quarter of the cores on more), and alone beside nothing else.
game_jobs=$(( jobs / 4 > 2 ? jobs / 4 : 2 ))

games() {
  after release && arbiters || return 1
  ctest_jobs=$game_jobs ctest_run build "games" -L '^games$'
}

xboard() {
  after release && arbiters && need polyglot "PolyGlot (Debian: polyglot)" || return 1
  ctest_jobs=$game_jobs ctest_run build "xboard through polyglot" -L '^xboard$'
}

asan() {
  cmake -S . -B build-asan -DQUENFEL_SANITIZE=address,undefined -DCMAKE_BUILD_TYPE=Debug -DQUENFEL_BENCH=OFF &&
    cmake --build build-asan -j"$jobs" || { note "build-asan: build failed"; return 1; }
  ctest_run build-asan "suite without slow tests" -LE slow
}

# ThreadSanitizer on every test that drives the programs through their pipes (labels uci,
# robust, threads: each program runs its helper threads, and many tests search with four)
# and on the search's own thread tests. A race anywhere, in a test or in an engine it
# starts, leaves a report file and fails the stage. Left out, for time: tests that search or
# count with one thread only and take long under ThreadSanitizer (the asan stage runs
# them under the other sanitizers).
tsan_left_out=(GoLimits.NodesStopsAtTheCountAndIsTheSameEveryRun GoLimits.UcinewgameSearchesAsAFreshProcess
               Programs/Robust.EmptyAndEnormousLines BothPrograms/TreeCount.GoPerftGivesStockfishsCountsBelowEachRootMove
               Strength.LevelsAreLegalReproducibleAndGrowWithTheElo)
tsan() {
  cmake -S . -B build-tsan -DQUENFEL_SANITIZE=thread -DCMAKE_BUILD_TYPE=Debug -DQUENFEL_BENCH=OFF &&
    cmake --build build-tsan -j"$jobs" --target quenfel32 quenfel64 quenfel-tool test_threads test_uci test_robust test_search ||
    { note "build-tsan: build failed"; return 1; }
  if ! build-tsan/tests/test_threads --gtest_list_tests > /dev/null 2>&1; then
    # Kernels with many bits of mmap randomisation place memory where ThreadSanitizer wants
    # its shadow; without address-space randomisation it runs.
    ctest_prefix=(setarch "$(uname -m)" -R)
    "${ctest_prefix[@]}" build-tsan/tests/test_threads --gtest_list_tests > /dev/null ||
      { ctest_prefix=(); note "ThreadSanitizer cannot start here"; return 1; }
    note "address-space randomisation off (setarch -R)"
  fi
  rm -rf build-tsan/tsan-reports
  mkdir -p build-tsan/tsan-reports
  local status=0
  export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 log_path=$PWD/build-tsan/tsan-reports/report"
  local left_out
  left_out="^($(IFS='|'; echo "${tsan_left_out[*]//./\\.}"))(/.*)?\$"
  ctest_run build-tsan "pipes and helper threads" -L '^(uci|robust|threads)$' -E "$left_out" || status=1
  ctest_run build-tsan "search threads" -L '^search$' -R '^Threads\.' || status=1
  unset TSAN_OPTIONS
  ctest_prefix=()
  note "left out (one thread, slow under ThreadSanitizer): $(IFS=,; echo "${tsan_left_out[*]}" | sed 's/,/, /g')"
  if compgen -G "build-tsan/tsan-reports/report.*" > /dev/null; then
    cat build-tsan/tsan-reports/report.*
    note "race reports in build-tsan/tsan-reports"
    status=1
  fi
  return $status
}

# The cross-built programs (tests/cross/run.sh names the tools it misses), playing games
# against the native Release build.
cross() {
  after release && arbiters || return 1
  local log rc=0
  log=$(mktemp)
  tests/cross/run.sh --native build "$@" 2>&1 | tee "$log" || rc=$?
  local checks games
  checks=$(awk '/^(browser )?checks took/ { getline; printf "%s%s", (n++ ? ", " : ""), $0 }' "$log")
  games=$(grep -E '^games [0-9]+ ' "$log" | awk '{ g += $2 } END { print g + 0 }')
  [ -z "$checks" ] || note "checks: $checks"
  (( games == 0 )) || note "games: $games played, $(grep -cE '^game [0-9]+: .*FAULTS' "$log") with faults"
  grep -E '^FAIL' "$log" | head -n 3 | while IFS= read -r line; do note "$line"; done
  rm -f "$log"
  return $rc
}

# The Makefile's builds in a clean copy with CMake out of reach, each program's bench against
# the signature (tests/make/check.sh names what it misses); make pgo in the package stage.
make_builds() {
  need make "GNU make (Debian: make)" || return 1
  local log rc=0
  log=$(mktemp)
  # make pgo is the package stage's: make dist builds its Linux programs so, and checks them.
  tests/make/check.sh g++ clang++ mingw 2>&1 | tee "$log" || rc=$?
  if grep -q '^make: ' "$log"; then note "$(grep -E '^make: ' "$log" | tail -n 1 | sed 's/^make: //')"; fi
  grep -E '^FAIL' "$log" | head -n 3 | while IFS= read -r line; do note "$line"; done
  rm -f "$log"
  return $rc
}

# The page to play and analyse in the browser (web/run.sh), built with the wasm stage's engine
# and tested in headless Chromium.
web_page() {
  after wasm && need node "Node.js (Debian: nodejs)" && need npm "npm (Debian: npm)" &&
    need chromium "Chromium (Debian: chromium)" || return 1
  local log rc=0
  log=$(mktemp)
  web/run.sh "$PWD/build-wasm" 2>&1 | tee "$log" || rc=$?
  local built
  built=$(sed -n 's/^web page built in [^:]*: //p' "$log")
  [ -z "$built" ] || note "page: $built"
  grep -q '^# tests ' "$log" &&
    note "browser and rules tests: $(sed -n 's/^# tests //p' "$log") tests, $(sed -n 's/^# fail //p' "$log") failed"
  grep -E '^FAIL web' "$log" | head -n 3 | while IFS= read -r line; do note "$line"; done
  rm -f "$log"
  return $rc
}

# What make dist ships (tests/package/run.sh), with the wasm stage's WebAssembly programs.
package_stage() {
  after wasm || return 1
  local log rc=0
  log=$(mktemp)
  tests/package/run.sh --wasm build-wasm 2>&1 | tee "$log" || rc=$?
  grep -E '^package: ' "$log" | tail -n 1 | sed 's/^package: //' | while IFS= read -r line; do note "$line"; done
  grep -E '^FAIL' "$log" | head -n 3 | while IFS= read -r line; do note "$line"; done
  rm -f "$log"
  return $rc
}

fuzz() {
  need clang++ "clang with libFuzzer (Debian: clang libclang-rt-14-dev)" || return 1
  local log rc=0
  log=$(mktemp)
  fuzz/run.sh 2>&1 | tee "$log" || rc=$?
  if grep -q '^fuzz: ' "$log"; then
    note "$(grep -E '^fuzz: ' "$log" | tail -n 1), ${FUZZ_SECONDS} s per target"
  elif (( rc != 0 )); then
    note "fuzz/run.sh failed before fuzzing"
  fi
  rm -f "$log"
  return $rc
}

# The day-to-day loop, run only when named (./test.sh quick): the Release build and the suite
# without its slow tests, the games and the xboard test.
if [[ " ${selected[*]-} " == *" quick "* ]]; then
  stage quick quick_loop
fi
stage release release_build
stage suite release_suite
stage games games
stage xboard xboard
stage make make_builds
stage asan asan
stage tsan tsan
stage windows cross windows
stage aarch64 cross aarch64
stage wasm cross wasm
stage web web_page
stage package package_stage
stage fuzz fuzz
summary
