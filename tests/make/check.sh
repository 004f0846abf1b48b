#!/usr/bin/env bash
# The Makefile's builds as a testing framework's worker makes them: in a clean copy of the
# source (the files git knows, as a commit's archive holds them) with CMake out of reach,
#   make -j EXE=quenfel64-1A2B3C4D CXX=COMPILER   and the same for quenfel32,
# with g++ and clang++, and with MinGW-w64 (the .exe run under Wine). Each program must be
# left under its name, run "NAME bench" to the count of bench/signature.txt for its board
# with the last line "N nodes M nps", exit status 0 and nothing on standard error, alone and
# (g++) four processes at once. Also: PROGRAM= and the build without EXE give the same
# programs, the OpenBench engine files fit the programs' options, `make pgo` builds one that
# counts the same, and `make clean` leaves the copy as it was; an EXE that is no plain file
# name, or names a file the Makefile did not make, is refused with one line and writes
# nothing. The last line: "make: N checks, N failed".
#
#   tests/make/check.sh [g++] [clang++] [mingw] [pgo]     (default: all)
#
# The copy and its builds are in build-make-check/; under Wine the programs run in the
# prefix of the windows stage, build-windows/wineprefix (made here when missing).
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
. tools/wine_prefix.sh
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(g++ clang++ mingw pgo)
jobs=$(nproc)
work=$root/build-make-check
mingw=x86_64-w64-mingw32-g++-posix
checks=0
failed=0

pass() { checks=$((checks + 1)); echo "ok   $*"; }
fail() { checks=$((checks + 1)); failed=$((failed + 1)); echo "FAIL $*"; }
selected() { [[ " ${parts[*]} " == *" $1 "* ]]; }

signature() { sed -n "s/^$1 \([0-9]*\)$/\1/p" bench/signature.txt; }
board_of() { case $1 in quenfel32) echo mailbox ;; *) echo bitboard ;; esac; }

# The copy: every file git has or would add, as it stands in the work tree (outside a git
# work tree, everything but builds and installed packages).
rm -rf "$work"
mkdir -p "$work/src" "$work/nocmake"
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -f "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf - | tar -xf - -C "$work/src"
else
  tar --exclude='./build*' --exclude=node_modules -cf - . | tar -xf - -C "$work/src"
fi
copy=$work/src
pristine=$(cd "$copy" && find . | sort)

# CMake out of reach: the first cmake, ctest or cpack on the PATH notes its call and fails.
for tool in cmake ctest cpack; do
  printf '#!/bin/sh\necho "$0 $*" >> "%s/called"\nexit 127\n' "$work/nocmake" > "$work/nocmake/$tool"
  chmod +x "$work/nocmake/$tool"
done
export PATH=$work/nocmake:$PATH

# make ARGS... in the copy; its output in $work/make.log, shown when it fails.
run_make() {
  if (cd "$copy" && make "$@") > "$work/make.log" 2>&1; then return 0; fi
  tail -n 30 "$work/make.log"
  return 1
}

# bench_checks "WHAT|EXPECTED|COMMAND" ...: each COMMAND (a program, with "bench" after it)
# must end with "EXPECTED nodes M nps", exit 0 and write nothing on standard error. A bench
# is one thread: the commands run side by side, and are reported in their order.
bench_checks() {
  local dir entry what expected cmd i=0 status last
  dir=$(mktemp -d)
  for entry in "$@"; do
    IFS='|' read -r what expected cmd <<< "$entry"
    # shellcheck disable=SC2086 # the command's words
    (cd "$copy" && $cmd bench > "$dir/$i.out" 2> "$dir/$i.err"; echo $? > "$dir/$i.status") &
    i=$((i + 1))
  done
  wait
  i=0
  for entry in "$@"; do
    IFS='|' read -r what expected cmd <<< "$entry"
    status=$(cat "$dir/$i.status")
    last=$(tail -n 1 "$dir/$i.out")
    if [ "$status" -eq 0 ] && [ ! -s "$dir/$i.err" ] && [[ $last =~ ^([0-9]+)\ nodes\ ([0-9]+)\ nps$ ]] &&
       [ "${BASH_REMATCH[1]}" = "$expected" ]; then
      pass "$what bench: $last"
    else
      fail "$what bench: status $status, last line '$last', expected $expected nodes; stderr: $(head -c 300 "$dir/$i.err")"
    fi
    i=$((i + 1))
  done
  rm -rf "$dir"
}

# The copy holds only what it held before the builds.
clean_check() {
  local what=$1
  if ! run_make clean; then fail "$what: make clean failed"; return; fi
  local now
  now=$(cd "$copy" && find . | sort)
  if [ "$now" = "$pristine" ]; then
    pass "$what: make clean leaves the copy as it was"
  else
    fail "$what: make clean left $(comm -13 <(echo "$pristine") <(echo "$now") | tr '\n' ' ')"
  fi
}

# Names make refuses before it writes anything: the one line of the refusal, and the copy as
# it was (argument: the listing of the copy before). Run after a build, so that the
# Makefile's own programs and its list of what it made stand there, where a wildcard that
# reached them would show.
refused_names() {
  local name reason out now
  while IFS='|' read -r name reason; do
    if out=$(cd "$copy" && make EXE="$name" 2>&1); then
      fail "make EXE=$name was not refused"
      continue
    fi
    now=$(cd "$copy" && find . | sort)
    if [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] && [[ $out == *"$reason"* ]] && [ "$now" = "$1" ]; then
      pass "make ${out#*\*\*\* }"
    else
      fail "make EXE=$name: '$out'$([ "$now" = "$1" ] || echo ", and the copy changed")"
    fi
  done << 'NAMES'
*|not *
weird name|without blanks
it's|not '
../quenfel64|not /
"q"|not ""
-rf|not starting with -
..|not starting with -
Makefile|Makefile is there and this Makefile did not make it
src|src is there and this Makefile did not make it
NAMES
}

# Both programs with a compiler of this machine, as OpenBench builds them, then their benches.
native() {
  local cxx=$1 program name benches=()
  if ! [ -x "$(command -v "$cxx")" ]; then fail "$cxx not found"; return; fi
  for program in quenfel64 quenfel32; do
    name=$program-1A2B3C4D
    local t=$SECONDS
    if ! run_make -j"$jobs" EXE=$name CXX=$cxx; then fail "make EXE=$name CXX=$cxx"; continue; fi
    if [ -x "$copy/$name" ]; then pass "make -j EXE=$name CXX=$cxx ($((SECONDS - t)) s)"; else fail "no $name after make"; continue; fi
    benches+=("$cxx $name|$(signature "$(board_of $program)")|./$name")
  done
  (( ${#benches[@]} )) && bench_checks "${benches[@]}"
}

if selected g++; then
  native g++
  # Four at once: the same count in each.
  expected=$(signature bitboard)
  for i in 1 2 3 4; do (cd "$copy" && ./quenfel64-1A2B3C4D bench > "$work/at-once.$i" 2>&1) & done
  wait
  counts=$(for i in 1 2 3 4; do tail -n 1 "$work/at-once.$i" | cut -d' ' -f1; done | sort -u | tr '\n' ' ')
  if [ "$counts" = "$expected " ]; then pass "four quenfel64 benches at once: $expected nodes each"; else fail "four benches at once counted $counts"; fi
  # The program of PROGRAM=, and the build without EXE, are the programs built above.
  if run_make -j"$jobs" EXE=engine PROGRAM=quenfel32 && cmp -s "$copy/engine" "$copy/quenfel32-1A2B3C4D"; then
    pass "EXE=engine PROGRAM=quenfel32 builds quenfel32"
  else
    fail "EXE=engine PROGRAM=quenfel32 is not the quenfel32 built before"
  fi
  if run_make -j"$jobs" && cmp -s "$copy/quenfel32" "$copy/quenfel32-1A2B3C4D" &&
     cmp -s "$copy/quenfel64" "$copy/quenfel64-1A2B3C4D"; then
    pass "make without EXE builds quenfel32 and quenfel64"
  else
    fail "make without EXE: quenfel32 and quenfel64 missing or not the programs built before"
  fi
  refused_names "$(cd "$copy" && find . | sort)"
  if run_make -j"$jobs" EXE=quenfel64-1A2B3C4D; then pass "make EXE=quenfel64-1A2B3C4D again, over the program it made"; else fail "make EXE=quenfel64-1A2B3C4D again"; fi
  # The OpenBench engine files fit the programs they name.
  for program in quenfel64 quenfel32; do
    if out=$(cd "$copy" && node tests/make/openbench.mjs "openbench/$program.json" "./$program-1A2B3C4D" 2>&1); then
      pass "${out#ok   }"
    else
      fail "openbench/$program.json: $out"
    fi
  done
  clean_check g++
fi

if selected clang++; then
  native clang++
  clean_check clang++
fi

if selected pgo; then
  t=$SECONDS
  if run_make -j"$jobs" pgo EXE=quenfel64-1A2B3C4D CXX=g++; then
    pass "make pgo EXE=quenfel64-1A2B3C4D CXX=g++ ($((SECONDS - t)) s): $(grep '^pgo: ' "$work/make.log")"
    bench_checks "pgo quenfel64-1A2B3C4D|$(signature bitboard)|./quenfel64-1A2B3C4D"
  else
    fail "make pgo EXE=quenfel64-1A2B3C4D CXX=g++"
  fi
  clean_check pgo
fi

if selected mingw; then
  if ! [ -x "$(command -v $mingw)" ] || ! [ -x "$(command -v wine)" ]; then
    fail "$mingw or wine not found (Debian: g++-mingw-w64-x86-64-posix wine wine64)"
  else
    wine_prefix "$root/build-windows/wineprefix" "$work/wineboot.log" || fail "making the Wine prefix"
    wineserver -p60
    trap 'wineserver -k 2> /dev/null' EXIT
    benches=()
    for program in quenfel64 quenfel32; do
      name=$program-1A2B3C4D
      t=$SECONDS
      if ! run_make -j"$jobs" EXE=$name CXX=$mingw; then fail "make EXE=$name CXX=$mingw"; continue; fi
      if [ -f "$copy/$name.exe" ] && [ ! -e "$copy/$name" ]; then pass "make -j EXE=$name CXX=$mingw: $name.exe ($((SECONDS - t)) s)"; else fail "no $name.exe after make"; continue; fi
      # Linked statically: only DLLs that every Windows has.
      dll=$(x86_64-w64-mingw32-objdump -p "$copy/$name.exe" | sed -n 's/^\s*DLL Name: //p' |
            grep -viE '^(kernel32|msvcrt|advapi32|ntdll|user32|ws2_32)\.dll$' | tr '\n' ' ')
      if [ -z "$dll" ]; then pass "$name.exe needs no DLL beyond the system's"; else fail "$name.exe needs $dll"; fi
      benches+=("wine $name.exe|$(signature "$(board_of $program)")|wine ./$name.exe")
    done
    (( ${#benches[@]} )) && bench_checks "${benches[@]}"
    wineserver -k
    trap - EXIT
    clean_check mingw
  fi
fi

if [ -s "$work/nocmake/called" ]; then fail "CMake was called: $(head -n 3 "$work/nocmake/called" | tr '\n' ' ')"; fi
echo "make: $checks checks, $failed failed"
[ "$failed" -eq 0 ] && rm -rf "$work"
[ "$failed" -eq 0 ]
