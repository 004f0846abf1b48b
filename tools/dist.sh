#!/usr/bin/env bash
# make dist: every archive and package of a release, built from a clean copy of this tree
# into dist/:
#
#   quenfel-VERSION-linux-x86-64.tar.xz    quenfel32, quenfel64 (static, profile-guided)
#   quenfel-VERSION-windows-x86-64.zip     quenfel32.exe, quenfel64.exe (static; DIST_WINDOWS_PGO=1:
#                                          profile-guided, trained under Wine)
#   quenfel-VERSION-linux-aarch64.tar.xz   quenfel32, quenfel64 (static)
#   quenfel-VERSION-web.zip                the page with its WebAssembly engine, for any static host
#   quenfel-NPMVERSION.tgz                 the npm package quenfel (npm install ./FILE)
#   quenfel_DEBVERSION_amd64.deb           the Debian package
#   SHA256SUMS
#
# each program archive with README.md, CHANGELOG.md, LICENSE, docs/uci.md and the manual pages.
#
#   tools/dist.sh [--out DIR] [--wasm BUILD_DIR] [PART...]
#
# PART: linux windows aarch64 web npm deb (default: all). --wasm takes the WebAssembly
# programs from a build of this tree (emcmake cmake -S . -B build-wasm; the test command's
# wasm stage makes one) instead of building them here. The copy and the builds are in
# build-dist/ (BUILD_DIST= for another folder), the archives in dist/.
#
# Reproducible: the same commit gives the same bytes, in any folder. The copy holds the files
# git knows (as they stand, so a modified tree says so in its version: tools/version.sh), the
# times in the archives are the commit's (SOURCE_DATE_EPOCH), the entries sorted, their owner
# 0/0, their modes normalised, and the programs keep no paths of the machine that built them.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
. tools/wine_prefix.sh
out=$top/dist
wasm=
parts=()
while [ $# -gt 0 ]; do
  case $1 in
    --out) out=$2; shift 2 ;;
    --wasm) wasm=$2; shift 2 ;;
    linux | windows | aarch64 | web | npm | deb) parts+=("$1"); shift ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "usage: tools/dist.sh [--out DIR] [--wasm BUILD_DIR] [linux] [windows] [aarch64] [web] [npm] [deb]" >&2; exit 2 ;;
  esac
done
[ ${#parts[@]} -gt 0 ] || parts=(linux windows aarch64 web npm deb)
want() { [[ " ${parts[*]} " == *" $1 "* ]]; }
case $out in /*) ;; *) out=$top/$out ;; esac
if [ -n "$wasm" ]; then case $wasm in /*) ;; *) wasm=$top/$wasm ;; esac; fi
work=${BUILD_DIST:-$top/build-dist}
case $work in /*) ;; *) work=$top/$work ;; esac
jobs=${JOBS:-$(nproc)}

# The compilers of each program archive, and how each is built (see docs/releasing.md for
# the measurements behind the choice).
linux_cxx=g++
windows_cxx=x86_64-w64-mingw32-g++-posix
aarch64_cxx=aarch64-linux-gnu-g++
# The Windows programs profile-guided, trained under Wine: +6 % (quenfel64) and +8 %
# (quenfel32) in bench, for a minute more on two cores, which the test command's time has
# not; off, so that what the package stage tests is what make dist ships.
windows_pgo=${DIST_WINDOWS_PGO:-0}

missing=()
need() { command -v "$1" > /dev/null 2>&1 || missing+=("$1 (Debian: $2)"); }
need make make
need xz xz-utils
need zip zip
want linux && need $linux_cxx g++
want windows && need $windows_cxx g++-mingw-w64-x86-64-posix
want windows && [ "$windows_pgo" = 1 ] && need wine "wine wine64"
want aarch64 && need $aarch64_cxx g++-aarch64-linux-gnu
if want web || want npm; then
  need node nodejs
  need npm npm
  [ -n "$wasm" ] || { need emcmake emscripten; need cmake cmake; }
fi
want deb && { need dpkg-buildpackage dpkg-dev; need dh debhelper; }
if (( ${#missing[@]} )); then
  printf 'dist: not found: %s\n' "${missing[@]}" >&2
  exit 1
fi

version=$(sh tools/version.sh)
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(sh tools/version.sh date)
export TZ=UTC LC_ALL=C
umask 022
echo "dist: quenfel $version (commit $(sh tools/version.sh commit)) into $out"

# The copy: the files git has or would add, as they stand, with what the version needs to
# know in .git_archival.txt.
rm -rf "$work"
mkdir -p "$work/src" "$out"
# What an earlier run left in the output folder, and nothing else there.
rm -f "$out"/quenfel-*.tar.xz "$out"/quenfel-*.zip "$out"/quenfel-*.tgz "$out"/quenfel_*.deb "$out/SHA256SUMS"
copy=$work/src
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -f "$f" ] && printf '%s\0' "$f"; done |
  tar --null -T - -cf - | tar -xf - -C "$copy"
sh tools/version.sh archival > "$copy/.git_archival.txt"
# Every file at the commit's time, whenever the tree's files were written: the Debian build
# keeps a file's time where it is older than SOURCE_DATE_EPOCH.
find "$copy" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
[ "$(sh "$copy/tools/version.sh")" = "$version" ] || { echo "dist: the copy's version is not $version" >&2; exit 1; }
docs=(README.md CHANGELOG.md LICENSE docs/uci.md man/quenfel32.6 man/quenfel64.6)
if want deb; then
  # The Debian build's source: the copy as it is before anything is built in it.
  deb_version=$(sed -n '1s/^quenfel (\([^)]*\)).*/\1/p' "$copy/debian/changelog")
  [ "${deb_version%-*}" = "$(cat VERSION)" ] || { echo "dist: debian/changelog is at $deb_version, VERSION at $(cat VERSION)" >&2; exit 1; }
  deb_src=$work/deb/quenfel-${deb_version%-*}
  mkdir -p "$deb_src"
  (cd "$copy" && tar -cf - .) | tar -xf - -C "$deb_src"
fi
# A WebAssembly build given must be of this version (its programs say it in --version).
if [ -n "$wasm" ] && (want web || want npm) && ! grep -qF "$version (commit" "$wasm/quenfel64.wasm" 2> /dev/null; then
  echo "dist: $wasm is not a build of quenfel $version (build it again: cmake --build $wasm)" >&2
  exit 1
fi

# stage NAME: an empty folder NAME under $work/stage, with the documents in it (the manual
# pages beside the programs; docs/uci.md where README's links find it).
stage() {
  rm -rf "$work/stage/$1"
  mkdir -p "$work/stage/$1"
  local d
  for d in "${docs[@]}"; do
    case $d in
      docs/*) install -D -m 644 "$copy/$d" "$work/stage/$1/$d" ;;
      *) install -m 644 "$copy/$d" "$work/stage/$1/" ;;
    esac
  done
}
# Every file and folder under NAME with the commit's time and plain modes; list NAME: its
# paths, sorted.
normalise() {
  find "$work/stage/$1" -type d -exec chmod 755 {} +
  find "$work/stage/$1" -type f ! -perm -u+x -exec chmod 644 {} +
  find "$work/stage/$1" -type f -perm -u+x -exec chmod 755 {} +
  find "$work/stage/$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}
list() { (cd "$work/stage" && find "$1" -print0 | sort -z); }
tar_xz() {
  normalise "$1"
  list "$1" | (cd "$work/stage" && tar --null --no-recursion --format=gnu --owner=0 --group=0 --numeric-owner \
    --mtime="@$SOURCE_DATE_EPOCH" -cf - -T -) | xz -9 -T1 > "$out/$1.tar.xz"
  echo "dist: $1.tar.xz ($((SECONDS - t)) s)"
}
zip_dir() {
  normalise "$1"
  rm -f "$out/$1.zip"
  list "$1" | tr '\0' '\n' | (cd "$work/stage" && zip -X -q -9 "$out/$1.zip" -@)
  echo "dist: $1.zip ($((SECONDS - t)) s)"
}
# make_programs CXX [ARGS...]: both programs built by the Makefile in the copy.
make_programs() {
  local cxx=$1
  shift
  (cd "$copy" && make -j"$jobs" CXX="$cxx" "$@") > "$work/make-$cxx.log" 2>&1 ||
    { tail -n 40 "$work/make-$cxx.log"; echo "dist: make CXX=$cxx $* failed" >&2; return 1; }
}

if want linux; then
  t=$SECONDS
  # Profile-guided, static, without symbols.
  make_programs $linux_cxx pgo LDFLAGS="-static -s"
  grep '^pgo: ' "$work/make-$linux_cxx.log"
  name=quenfel-$version-linux-x86-64
  stage "$name"
  install -m 755 "$copy/quenfel32" "$copy/quenfel64" "$work/stage/$name/"
  tar_xz "$name"
fi

if want windows; then
  t=$SECONDS
  if [ "$windows_pgo" = 1 ]; then
    # Trained under Wine, in the prefix the test command's Windows stages use (made here
    # when missing, without a display).
    wine_prefix "${WINEPREFIX:-$top/build-windows/wineprefix}" "$work/wineboot.log" || exit 1
    make_programs $windows_cxx pgo PGO_RUN=wine
    grep '^pgo: ' "$work/make-$windows_cxx.log"
  else
    make_programs $windows_cxx
  fi
  name=quenfel-$version-windows-x86-64
  stage "$name"
  install -m 755 "$copy/quenfel32.exe" "$copy/quenfel64.exe" "$work/stage/$name/"
  zip_dir "$name"
fi

if want aarch64; then
  t=$SECONDS
  make_programs $aarch64_cxx LDFLAGS="-static -s"
  name=quenfel-$version-linux-aarch64
  stage "$name"
  install -m 755 "$copy/quenfel32" "$copy/quenfel64" "$work/stage/$name/"
  tar_xz "$name"
fi

if want web || want npm; then
  if [ -z "$wasm" ]; then
    wasm=$work/wasm
    (emcmake cmake -S "$copy" -B "$wasm" -DCMAKE_BUILD_TYPE=Release && cmake --build "$wasm" -j"$jobs") > "$work/wasm.log" 2>&1 ||
      { tail -n 40 "$work/wasm.log"; echo "dist: the WebAssembly build failed" >&2; exit 1; }
  fi
  engine_files=()
  for program in quenfel32 quenfel64; do
    for f in $program.js $program.wasm $program.worker.js $program-single.js $program-single.wasm; do
      [ -f "$wasm/$f" ] || { echo "dist: $wasm/$f missing" >&2; exit 1; }
      engine_files+=("$wasm/$f")
    done
  done
fi

if want web; then
  t=$SECONDS
  name=quenfel-$version-web
  if ! (cd web && npm ls > /dev/null 2>&1); then (cd web && npm ci --no-audit --no-fund --loglevel=error); fi
  rm -rf "$work/stage/$name"
  mkdir -p "$work/engine"
  cp "${engine_files[@]}" "$work/engine/"
  node web/build.mjs --engine "$work/engine" --out "$work/stage/$name" > "$work/web.log"
  cat "$work/web.log"
  install -m 644 "$copy/web/host/README.txt" "$copy/web/host/_headers" "$copy/LICENSE" "$work/stage/$name/"
  zip_dir "$name"
fi

if want npm; then
  t=$SECONDS
  pkg=$work/npm/package
  rm -rf "$work/npm"
  mkdir -p "$pkg/engines"
  (cd "$copy/npm" && cp -r README.md index.d.ts browser.mjs node.mjs lines.mjs bin lib "$pkg/")
  install -m 644 "$copy/LICENSE" "$pkg/"
  cp "${engine_files[@]}" "$pkg/engines/"
  # npm versions are semver without build metadata: 1.0.0-dev+4a237ba becomes 1.0.0-dev.4a237ba.
  node -e '
    const fs = require("fs");
    const [from, to, version] = process.argv.slice(1);
    const p = JSON.parse(fs.readFileSync(from, "utf8"));
    fs.writeFileSync(to, JSON.stringify({ name: p.name, version, ...p }, null, 2) + "\n");
  ' "$copy/npm/package.json" "$pkg/package.json" "${version//+/.}"
  find "$pkg" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  (cd "$pkg" && npm pack --pack-destination "$out" --loglevel=error > "$work/npm-pack.log") ||
    { cat "$work/npm-pack.log"; echo "dist: npm pack failed" >&2; exit 1; }
  echo "dist: $(tail -n 1 "$work/npm-pack.log") ($((SECONDS - t)) s)"
fi

if want deb; then
  t=$SECONDS
  # Without the compiler cache: with Debian's -g, g++'s link-time optimisation writes the
  # folder an object was compiled in into the program's build id, and ccache would hand over
  # objects compiled in another folder. DIST_DEB_CCACHE=1 takes them all the same (faster;
  # the package stage does, as it compares no .deb); debhelper gives the build a HOME of its
  # own, so the cache is named.
  deb_cache=(CCACHE_DISABLE=1)
  if [ "${DIST_DEB_CCACHE:-}" = 1 ] && command -v ccache > /dev/null 2>&1; then
    deb_cache=(CCACHE_DIR="${CCACHE_DIR:-$(ccache -k cache_dir)}")
  fi
  (cd "$deb_src" && env "${deb_cache[@]}" DEB_BUILD_OPTIONS="parallel=$jobs noddebs" dpkg-buildpackage -us -uc -b) > "$work/deb.log" 2>&1 ||
    { tail -n 40 "$work/deb.log"; echo "dist: dpkg-buildpackage failed" >&2; exit 1; }
  cp "$work/deb/quenfel_${deb_version}_amd64.deb" "$out/"
  echo "dist: quenfel_${deb_version}_amd64.deb ($((SECONDS - t)) s)"
fi

(cd "$out" && rm -f SHA256SUMS && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%P\n' | sort | xargs -r sha256sum > SHA256SUMS)
echo "dist: SHA256SUMS"
ls -l "$out" | awk 'NR > 1 { printf "dist: %10d %s\n", $5, $NF }'
