#!/usr/bin/env bash
# The cross stages of the test command: the Windows programs (MinGW-w64, run here under Wine)
# and the aarch64 Linux programs (run here under qemu-user). Each stage builds the three
# programs in a directory of its own (build-windows, build-aarch64; Release, no tests), runs
# tests/cross/check.mjs on them through the emulator (uci answer, bench signatures, perft,
# input during a search, exit), then plays games of each program against the native build
# under the arbiter of tests/games. A stage whose tools are missing fails and names them.
#
# The wasm stage builds both programs as WebAssembly (emscripten, build-wasm: the threaded
# form and the one-thread form), runs the same checks on both forms under Node.js (the
# bench signatures and perft counts through the programs, as there is no tool; and a table
# too large for a memory that Node.js keeps to 512 MB), plays the
# games of both forms, and runs the Web Worker in headless Chromium (tests/wasm/browser.mjs).
#
#   tests/cross/run.sh [--native BUILD_DIR] [windows] [aarch64] [wasm]   (default: windows
#                                                                        aarch64; native build)
#
# Under Wine everything runs in a prefix of its own, build-windows/wineprefix, made on the
# first run without a display; a later run reuses it.
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
. tools/wine_prefix.sh
native=build
targets=()
while [ $# -gt 0 ]; do
  case $1 in
    --native) native=$2; shift 2 ;;
    windows | aarch64 | wasm) targets+=("$1"); shift ;;
    *) echo "usage: tests/cross/run.sh [--native BUILD_DIR] [windows] [aarch64] [wasm]" >&2; exit 2 ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(windows aarch64)
case $native in /*) ;; *) native=$root/$native ;; esac
jobs=$(nproc)

# Each missing command with the Debian package that brings it; false when any is missing.
need() {
  local stage=$1 ok=0
  shift
  while [ $# -gt 0 ]; do
    if ! [ -x "$(command -v "$1")" ]; then
      echo "FAIL $stage stage: '$1' not found (Debian: $2)"
      ok=1
    fi
    shift 2
  done
  for program in quenfel32 quenfel64; do
    if [ ! -x "$native/$program" ]; then
      echo "FAIL $stage stage: the native $native/$program is needed for the games; build it first"
      ok=1
    fi
  done
  if [ ! -d tests/games/node_modules ]; then
    echo "FAIL $stage stage: the game tests' packages are missing (cd tests/games && npm ci)"
    ok=1
  fi
  return $ok
}

# Release build of the three programs in dir with the toolchain file (or, for "emcmake",
# through emscripten's configure wrapper); the log is shown on failure.
build() {
  local dir=$1 toolchain=$2 configure=(cmake)
  mkdir -p "$dir"
  if [ "$toolchain" = emcmake ]; then configure=(emcmake cmake); else configure+=(-DCMAKE_TOOLCHAIN_FILE="$toolchain"); fi
  if ! "${configure[@]}" -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DQUENFEL_TESTS=OFF \
         -DQUENFEL_BENCH=OFF > "$dir/configure.log" 2>&1 ||
     ! cmake --build "$dir" -j"$jobs" > "$dir/build.log" 2>&1; then
    tail -n 40 "$dir/configure.log" "$dir/build.log" 2> /dev/null
    echo "FAIL building in $dir"
    return 1
  fi
}

# Games of each program against its native build: two per program, each colour once, both
# engines pondering (so that ponderhit and stop arrive during searches too). The two
# programs' games are played side by side: a game lasts as long as its clocks, whatever else
# runs, and the clocks are made to stand a busy machine. Each one's lines are shown whole.
games() {
  local run=$1 dir=$2 suffix=$3 status=0 logs program
  logs=$(mktemp -d)
  for program in quenfel32 quenfel64; do
    (cd tests/games && node games.mjs --white "$run $dir/$program$suffix" --black "$native/$program" \
       --games 2 --tc 3000+30 --conc 1 --ponder --seed 41 > "$logs/$program" 2>&1; echo $? > "$logs/$program.status") &
  done
  wait
  for program in quenfel32 quenfel64; do
    cat "$logs/$program"
    [ "$(cat "$logs/$program.status")" = 0 ] || status=1
  done
  rm -rf "$logs"
  return $status
}

stage_windows() {
  need windows x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix \
       x86_64-w64-mingw32-objdump binutils-mingw-w64-x86-64 wine "wine wine64" wineserver "wine wine64" \
       node nodejs || return 1
  build "$root/build-windows" "$root/cmake/mingw-w64-x86_64.cmake" || return 1
  local status=0 dll
  # Linked statically: only DLLs that every Windows has.
  for program in quenfel32 quenfel64 quenfel-tool; do
    dll=$(x86_64-w64-mingw32-objdump -p "build-windows/$program.exe" | sed -n 's/^\s*DLL Name: //p' |
          grep -viE '^(kernel32|msvcrt|advapi32|ntdll|user32|ws2_32)\.dll$' | tr '\n' ' ')
    if [ -n "$dll" ]; then echo "FAIL $program.exe needs $dll"; status=1; else echo "ok   $program.exe needs no DLL beyond the system's"; fi
  done
  ls -l build-windows/*.exe | awk '{print "     " $NF ": " $5 " bytes"}'
  # Made before any engine runs, so that wine's notes about it go to a log, not to an engine's stderr.
  local t=$SECONDS
  wine_prefix "$root/build-windows/wineprefix" "$root/build-windows/wineboot.log" ||
    { echo "FAIL making the Wine prefix $WINEPREFIX"; return 1; }
  (( SECONDS - t < 2 )) || echo "     Wine prefix ready in $((SECONDS - t)) s"
  # One server for every program of the stage, ended with it (and a minute after its last
  # program should the stage itself be killed).
  wineserver -p60
  trap 'wineserver -k 2> /dev/null' EXIT
  RUN=wine SUFFIX=.exe sh tests/install/check_install.sh build-windows quenfel32 quenfel64 quenfel-tool || status=1
  node tests/cross/check.mjs --run wine --dir build-windows --suffix .exe --signature bench/signature.txt || status=1
  games wine "$root/build-windows" .exe || status=1
  wineserver -k
  trap - EXIT
  return $status
}

stage_aarch64() {
  need aarch64 aarch64-linux-gnu-g++ g++-aarch64-linux-gnu qemu-aarch64 qemu-user node nodejs || return 1
  if [ ! -d /usr/aarch64-linux-gnu/lib ]; then
    echo "FAIL aarch64 stage: no aarch64 C library in /usr/aarch64-linux-gnu (Debian: g++-aarch64-linux-gnu)"
    return 1
  fi
  build "$root/build-aarch64" "$root/cmake/aarch64-linux-gnu.cmake" || return 1
  local status=0 run="qemu-aarch64 -L /usr/aarch64-linux-gnu"
  RUN=$run sh tests/install/check_install.sh build-aarch64 quenfel32 quenfel64 quenfel-tool || status=1
  node tests/cross/check.mjs --run "$run" --dir build-aarch64 --signature bench/signature.txt || status=1
  games "$run" "$root/build-aarch64" "" || status=1
  return $status
}

stage_wasm() {
  need wasm emcc emscripten emcmake emscripten node nodejs npm npm chromium chromium || return 1
  if ! (cd tests/wasm && npm ls > /dev/null 2>&1); then
    (cd tests/wasm && npm ci --no-audit --no-fund --loglevel=error) || { echo "FAIL wasm stage: npm ci in tests/wasm failed"; return 1; }
  fi
  build "$root/build-wasm" emcmake || return 1
  local status=0 form
  ls -l build-wasm/quenfel*.js build-wasm/quenfel*.wasm | awk '{print "     " $NF ": " $5 " bytes"}'
  for form in .js -single.js; do
    echo "     the form $form under Node.js"
    node tests/cross/check.mjs --run node --dir build-wasm --suffix "$form" --tool none --signature bench/signature.txt \
         --small-memory-run "node --wasm-max-mem-pages=8192" || status=1
    games node "$root/build-wasm" "$form" || status=1
  done
  node tests/wasm/browser.mjs --dir build-wasm || status=1
  return $status
}

status=0
for target in "${targets[@]}"; do
  echo "=== cross stage: $target"
  start=$SECONDS
  if "stage_$target"; then
    echo "=== cross stage $target passed in $((SECONDS - start)) s"
  else
    echo "=== cross stage $target FAILED after $((SECONDS - start)) s"
    status=1
  fi
done
exit $status
