#!/bin/sh
# Installs a build tree into a fresh temporary prefix and checks that each named program landed
# in PREFIX/bin and runs from there: the engines answer uci with their name and uciok, the tool
# prints its usage and counts a perft.
#
#   check_install.sh BUILD_DIR PROGRAM...
#
# For a cross build, RUN names the command that runs its programs here and SUFFIX their
# file ending: RUN=wine SUFFIX=.exe check_install.sh build-windows quenfel32 ...
set -u
run=${RUN:-}
suffix=${SUFFIX:-}
build=$1
shift
prefix=$(mktemp -d "${TMPDIR:-/tmp}/quenfel-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT INT TERM

cmake --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1 || {
  cat "$prefix/install.log"; echo "FAIL: cmake --install"; exit 1; }

fail=0
check() { # name, description, condition result
  if [ "$3" = 0 ]; then echo "ok   $1: $2"; else echo "FAIL $1: $2"; fail=1; fi
}
for program in "$@"; do
  exe=$prefix/bin/$program$suffix
  if [ ! -x "$exe" ]; then check "$program" "installed in bin" 1; continue; fi
  case $program in
    quenfel-tool)
      usage=$($run "$exe" 2>&1 >/dev/null); status=$?
      perft=$($run "$exe" perft 2 startpos 2>&1)
      [ "$status" != 0 ] && printf '%s\n' "$usage" | grep -q '^usage: quenfel-tool'
      check "$program" "usage on stderr and a failing status without arguments" $?
      [ "$(printf '%s\n' "$perft" | tail -n 1)" = "nodes 400" ]
      check "$program" "perft 2 of the start position is 400 (got: $(printf '%s' "$perft" | tail -n 1))" $?
      ;;
    *)
      out=$(printf 'uci\nisready\nquit\n' | $run "$exe" 2>"$prefix/stderr"); status=$?
      printf '%s\n' "$out" | grep -qx "id name $program" && printf '%s\n' "$out" | grep -qx uciok &&
        printf '%s\n' "$out" | grep -qx readyok
      check "$program" "answers uci with its name and uciok, isready with readyok" $?
      [ "$status" = 0 ] && [ ! -s "$prefix/stderr" ]
      check "$program" "exits 0 on quit with nothing on stderr" $?
      ;;
  esac
done
exit $fail
