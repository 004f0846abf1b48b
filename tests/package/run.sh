#!/usr/bin/env bash
# The package stage of the test command: what make dist ships, tested as its users take it.
#
# 1. tools/dist.sh builds every archive and package into build-package/dist, from a clean
#    copy of this tree, with the WebAssembly programs of the wasm stage (build-wasm).
# 2. Each program archive unpacked in a scratch folder: its files; the Linux programs answer
#    uci, say their version and give the bench signatures; the Windows programs the same
#    under Wine (and need no DLL beyond Windows' own); the aarch64 ones under qemu-user,
#    whose bench (slow there) runs to depth $AARCH64_BENCH_DEPTH and must count what the
#    x86-64 programs count at that depth.
# 3. Reproducible: the aarch64 archive built again from a second copy in another folder,
#    byte for byte the same (the whole of make dist twice, the profile-guided programs too,
#    is a step of docs/releasing.md's release: it takes minutes).
# 4. The .deb: lintian without errors or warnings, its file list, and its programs run from
#    dpkg -x in a scratch root.
# 5. The npm package installed from its tarball into a scratch project outside the tree:
#    npx quenfel64 bench, npx quenfel32 --version, a Node.js script through the API (api.mjs),
#    and a page of that project bundled with esbuild running go depth 10 in headless
#    Chromium, with and without cross-origin isolation (browser.mjs).
# 6. The web archive served by a plain static server (python3 -m http.server): the page
#    loads and its engine answers.
#
#   tests/package/run.sh [--wasm BUILD_DIR]       (default build-wasm)
# Last line: "package: N checks, N failed".
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
. tools/wine_prefix.sh
wasm=$root/build-wasm
[ "${1:-}" = --wasm ] && { wasm=$2; case $wasm in /*) ;; *) wasm=$root/$wasm ;; esac; }
work=$root/build-package
out=$work/dist
aarch64_depth=${AARCH64_BENCH_DEPTH:-7}
checks=0
failed=0
pass() { checks=$((checks + 1)); echo "ok   $*"; }
fail() { checks=$((checks + 1)); failed=$((failed + 1)); echo "FAIL $*"; }
check() { if eval "$1"; then pass "$2"; else fail "$2"; fi; }
finish() { section end; echo "package: $checks checks, $failed failed"; [ "$failed" -eq 0 ]; exit; }
# section NAME: the time the section before it took.
section_name=
section_start=$SECONDS
section() {
  [ -z "$section_name" ] || echo "---- $section_name: $((SECONDS - section_start)) s"
  section_name=$1
  section_start=$SECONDS
}

missing=()
for tool in make g++ x86_64-w64-mingw32-g++-posix aarch64-linux-gnu-g++ wine qemu-aarch64 xz zip unzip \
            dpkg-buildpackage dh lintian node npm python3 chromium; do
  command -v "$tool" > /dev/null 2>&1 || missing+=("$tool")
done
if (( ${#missing[@]} )); then
  fail "not found: ${missing[*]} (Debian: make g++ g++-mingw-w64-x86-64-posix g++-aarch64-linux-gnu wine qemu-user xz-utils zip unzip dpkg-dev debhelper lintian nodejs npm python3 chromium)"
  finish
fi
if [ ! -f "$wasm/quenfel64.wasm" ]; then fail "no WebAssembly build in $wasm (the wasm stage makes it)"; finish; fi
# Up to date with the tree (after the wasm stage nothing is left to do; after an edit, the
# version's header and the links).
cmake --build "$wasm" -j"$(nproc)" > "$work.wasm.log" 2>&1 || { tail -n 20 "$work.wasm.log"; fail "cmake --build $wasm"; finish; }
rm -f "$work.wasm.log"
if ! (cd tests/package && npm ls > /dev/null 2>&1); then
  (cd tests/package && npm ci --no-audit --no-fund --loglevel=error) || { fail "npm ci in tests/package"; finish; }
fi

rm -rf "$work"
mkdir -p "$work"
version=$(sh tools/version.sh)
signature() { sed -n "s/^$1 \([0-9]*\)$/\1/p" bench/signature.txt; }
declare -A board=([quenfel32]=mailbox [quenfel64]=bitboard)

section dist
t=$SECONDS
if BUILD_DIST=$work/build DIST_DEB_CCACHE=1 tools/dist.sh --out "$out" --wasm "$wasm" > "$work/dist.log" 2>&1; then
  pass "make dist (tools/dist.sh) in $((SECONDS - t)) s: $(grep -c '^dist: quenfel' "$work/dist.log") archives and packages"
  grep -E '^dist: +[0-9]+ ' "$work/dist.log" | sed 's/^dist: */     /'
else
  tail -n 40 "$work/dist.log"
  fail "make dist (tools/dist.sh)"
  finish
fi
# make clean leaves dist's copy as it was before its builds (make pgo's, MinGW-w64's, aarch64's).
pristine=$(git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' f; do [ -f "$f" ] && echo "$f"; done | sort)
(cd "$work/build/src" && make clean > /dev/null 2>&1)
now=$(cd "$work/build/src" && find . -type f | sed 's|^\./||' | sort)
check '[ "$now" = "$pristine" ]' "make clean leaves dist's copy as it was$( [ "$now" = "$pristine" ] || echo ": $(comm -3 <(echo "$pristine") <(echo "$now") | tr '\n' ' ')")"
(cd "$out" && sha256sum --quiet -c SHA256SUMS) > /dev/null 2>&1
check '[ $? = 0 ]' "SHA256SUMS matches every file"

# unpack ARCHIVE: into a scratch folder of its own; prints the folder the archive holds.
unpack() {
  local dir
  dir=$(mktemp -d "$work/unpacked-XXXXXX")
  case $1 in
    *.tar.xz) tar -xJf "$1" -C "$dir" ;;
    *.zip) unzip -q "$1" -d "$dir" ;;
  esac
  echo "$dir/$(ls "$dir")"
}
# programs DIR SUFFIX RUN: the checks of the two programs in DIR (RUN runs them here), their
# benches to DEPTH side by side (empty: the signature's depth, checked against it).
programs() {
  local dir=$1 suffix=$2 run=$3 what=$4 depth=${5:-} p
  for p in quenfel32 quenfel64; do
    local exe=$dir/$p$suffix
    out_uci=$(printf 'uci\nisready\nquit\n' | timeout 60 $run "$exe" 2> "$work/stderr")
    check '[ "$(printf "%s\n" "$out_uci" | sed -n 1p)" = "id name $p" ] && printf "%s\n" "$out_uci" | grep -qx uciok && [ ! -s "$work/stderr" ]' \
      "$what $p: answers uci (id name $p ... uciok), nothing on standard error"
    local v
    v=$(timeout 60 $run "$exe" --version 2>&1 | tr -d '\r')
    check '[[ $v == "$p $version (commit "* ]]' "$what $p --version: $v"
  done
  for p in quenfel32 quenfel64; do
    (timeout 300 $run "$dir/$p$suffix" bench $depth 2>&1 | tail -n 1 | tr -d '\r' > "$work/bench-$p") &
  done
  wait
  for p in quenfel32 quenfel64; do
    local last expected
    last=$(cat "$work/bench-$p")
    if [ -z "$depth" ]; then expected=$(signature "${board[$p]}"); else expected=$(cut -d' ' -f1 "$work/linux-bench-$depth-$p" 2> /dev/null); fi
    check '[[ $last =~ ^([0-9]+)\ nodes\ [0-9]+\ nps$ ]] && [ "${BASH_REMATCH[1]}" = "$expected" ]' \
      "$what $p bench${depth:+ $depth}: $last (expected $expected nodes)"
  done
}
# files DIR SUFFIX: the archive holds the programs and the documents, nothing else.
files() {
  local listed
  listed=$(cd "$1" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')
  local expected
  expected=$(printf '%s\n' CHANGELOG.md LICENSE README.md docs/uci.md "quenfel32$2" quenfel32.6 "quenfel64$2" quenfel64.6 | sort | tr '\n' ' ')
  check '[ "$listed" = "$expected" ]' "$(basename "$1"): $listed"
}

section linux
# --- the Linux x86-64 archive
linux=$(unpack "$out/quenfel-$version-linux-x86-64.tar.xz")
files "$linux" ""
for p in quenfel32 quenfel64; do
  check 'file "$linux/$p" | grep -q "statically linked"' "linux $p is statically linked"
done
programs "$linux" "" "" "linux"
for p in quenfel32 quenfel64; do
  ("$linux/$p" bench "$aarch64_depth" | tail -n 1 > "$work/linux-bench-$aarch64_depth-$p") &
done
wait

section windows
# --- the Windows archive, under Wine (the windows stage's prefix)
windows=$(unpack "$out/quenfel-$version-windows-x86-64.zip")
files "$windows" .exe
for p in quenfel32 quenfel64; do
  dll=$(x86_64-w64-mingw32-objdump -p "$windows/$p.exe" | sed -n 's/^\s*DLL Name: //p' |
        grep -viE '^(kernel32|msvcrt|advapi32|ntdll|user32|ws2_32)\.dll$' | tr '\n' ' ')
  check '[ -z "$dll" ]' "windows $p.exe needs no DLL beyond Windows' own${dll:+: $dll}"
done
wine_prefix "$root/build-windows/wineprefix" "$work/wineboot.log" || fail "making the Wine prefix"
wineserver -p60
programs "$windows" .exe wine "windows"
wineserver -k 2> /dev/null

section aarch64
# --- the aarch64 archive, under qemu-user (static programs: no C library needed here)
aarch64=$(unpack "$out/quenfel-$version-linux-aarch64.tar.xz")
files "$aarch64" ""
check 'file "$aarch64/quenfel64" | grep -q "ARM aarch64.*statically linked"' "aarch64 programs: static aarch64 ELF"
programs "$aarch64" "" qemu-aarch64 "aarch64" "$aarch64_depth"

section again
# --- reproducible: an archive again, from a copy in another folder
t=$SECONDS
if BUILD_DIST=$work/again/build tools/dist.sh --out "$work/again/dist" aarch64 > "$work/again.log" 2>&1; then
  for a in linux-aarch64.tar.xz; do
    f=quenfel-$version-$a
    check 'cmp -s "$out/$f" "$work/again/dist/$f"' "$f built again from a copy in another folder: the same bytes ($((SECONDS - t)) s)"
  done
else
  tail -n 20 "$work/again.log"
  fail "tools/dist.sh aarch64, again"
fi

section deb
# --- the Debian package
deb=$(ls "$out"/quenfel_*_amd64.deb 2> /dev/null | head -n 1)
check '[ "$(basename "$deb")" = "quenfel_$(cat VERSION)-1_amd64.deb" ]' "the Debian package: $(basename "$deb")"
lintian --fail-on error,warning "$deb" > "$work/lintian.log" 2>&1; status=$?
lintian_out=$(grep -v 'running with root privileges' "$work/lintian.log")
check '[ $status = 0 ] && ! printf "%s\n" "$lintian_out" | grep -qE "^[EW]: "' "lintian: ${lintian_out:-no errors, no warnings}"
listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sort | tr '\n' ' ')
expected="/usr/games/quenfel32 /usr/games/quenfel64 /usr/share/doc/quenfel/README.md.gz /usr/share/doc/quenfel/changelog.Debian.gz /usr/share/doc/quenfel/changelog.gz /usr/share/doc/quenfel/copyright /usr/share/doc/quenfel/uci.md.gz /usr/share/lintian/overrides/quenfel /usr/share/man/man6/quenfel32.6.gz /usr/share/man/man6/quenfel64.6.gz "
check '[ "$listed" = "$expected" ]' "the .deb's files: $listed"
check 'dpkg-deb -f "$deb" Section | grep -qx games' "the .deb's section: games"
debroot=$work/debroot
dpkg-deb -x "$deb" "$debroot"
programs "$debroot/usr/games" "" "" "deb"
check 'man --warnings -l "$debroot/usr/share/man/man6/quenfel64.6.gz" 2>&1 > /dev/null | grep -q . && false || true' "the .deb's manual pages render without warnings"

section npm
# --- the npm package, as a project outside the tree takes it
tgz=$(ls "$out"/quenfel-*.tgz | head -n 1)
project=$(mktemp -d "${TMPDIR:-/tmp}/quenfel-npm-project-XXXXXX")
trap 'rm -rf "$project"' EXIT
(cd "$project" && npm init -y > /dev/null && npm install --no-audit --no-fund --loglevel=error "$tgz" > "$work/npm-install.log" 2>&1)
check '[ -f "$project/node_modules/quenfel/engines/quenfel64.wasm" ]' "npm install $(basename "$tgz") into a scratch project ($project)"
last=$(cd "$project" && timeout 300 npx --no-install quenfel64 bench 2>&1 | tail -n 1)
check '[[ $last =~ ^([0-9]+)\ nodes\ [0-9]+\ nps$ ]] && [ "${BASH_REMATCH[1]}" = "$(signature bitboard)" ]' "npx quenfel64 bench: $last"
v=$(cd "$project" && timeout 60 npx --no-install quenfel32 --version 2>&1)
check '[[ $v == "quenfel32 $version (commit "*"em++"*"WebAssembly)" ]]' "npx quenfel32 --version: $v"
uci=$(cd "$project" && printf 'uci\nquit\n' | timeout 60 npx --no-install quenfel64 | head -n 1)
check '[ "$uci" = "id name quenfel64" ]' "npx quenfel64 answers uci on standard input: $uci"
cp tests/package/api.mjs "$project/"
(cd "$project" && timeout 600 node api.mjs) > "$work/api.log" 2>&1
api_status=$?
grep -E '^(ok  |FAIL) ' "$work/api.log"
check '[ $api_status = 0 ]' "npm API script (tests/package/api.mjs): $(grep -c '^ok' "$work/api.log") checks passed"
www=$project/www
mkdir -p "$www"
cp tests/package/page/index.html "$www/"
cp tests/package/page/main.js "$project/"
cp -r "$project/node_modules/quenfel/engines" "$www/engines"
if (cd "$project" && "$root/tests/package/node_modules/.bin/esbuild" main.js --bundle --format=esm --platform=browser \
      --outfile=www/app.js --log-level=warning); then
  pass "the project's page bundled with esbuild ($(stat -c %s "$www/app.js") bytes)"
  timeout 600 node tests/package/browser.mjs npm "$www" > "$work/npm-browser.log" 2>&1 || echo "FAIL the npm page's browser test ended with status $?" >> "$work/npm-browser.log"
  cat "$work/npm-browser.log"
  grep -q '^FAIL' "$work/npm-browser.log" && failed=$((failed + 1))
  checks=$((checks + 1))
else
  fail "esbuild could not bundle the project's page"
fi

section web
# --- the web archive, on a plain static server
web=$(unpack "$out/quenfel-$version-web.zip")
check '[ -f "$web/index.html" ] && [ -f "$web/engine/quenfel64.wasm" ] && [ -f "$web/README.txt" ] && [ -f "$web/_headers" ]' \
  "the web archive holds the page, its engine, README.txt and _headers"
timeout 300 node tests/package/browser.mjs web "$web" > "$work/web-browser.log" 2>&1 || echo "FAIL the web archive's browser test ended with status $?" >> "$work/web-browser.log"
cat "$work/web-browser.log"
grep -q '^FAIL' "$work/web-browser.log" && failed=$((failed + 1))
checks=$((checks + 1))

[ "$failed" -eq 0 ] && rm -rf "$work/build" "$work/again" "$work"/unpacked-* "$debroot"
finish
