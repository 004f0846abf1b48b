#!/bin/sh
# The version of this tree, for the builds, the packages and the archives:
#
#   tools/version.sh           the version: 1.0.0 for a release, 1.0.0-dev+4a237ba for any
#                              other commit (1.0.0-dev+4a237ba.dirty when files git knows are
#                              modified), 1.0.0-dev when the commit is unknown
#   tools/version.sh commit    the commit's first 7 hex digits, or "unknown"
#   tools/version.sh date      the commit's time in seconds since 1970 (SOURCE_DATE_EPOCH), or 0
#   tools/version.sh header F  writes F, a C++ header with QUENFEL_VERSION and QUENFEL_COMMIT,
#                              when its text changes (so a build recompiles only then)
#   tools/version.sh archival  the text of .git_archival.txt for a copy of this tree that has
#                              no git (tools/dist.sh writes it there)
#
# A release is a commit tagged vVERSION (VERSION being the file's text), built from a tree
# without changes. The facts come from git when this folder is the top of a git work tree,
# else from .git_archival.txt, which git archive (and a forge's zip of a commit) fills in
# and tools/dist.sh writes into the copy it builds from; else nothing is known but VERSION.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
base=$(tr -d ' \t\r\n' < "$top/VERSION")
commit=unknown
full=
date=0
tagged=no
dirty=no

if [ "$(git -C "$top" rev-parse --show-toplevel 2> /dev/null)" = "$top" ]; then
  full=$(git -C "$top" rev-parse HEAD)
  commit=$(echo "$full" | cut -c1-7)
  date=$(git -C "$top" log -1 --format=%ct HEAD)
  git -C "$top" tag --points-at HEAD | grep -qx "v$base" && tagged=yes
  [ -z "$(git -C "$top" status --porcelain --untracked-files=no)" ] || dirty=yes
elif [ -f "$top/.git_archival.txt" ] && ! grep -q '^commit \$Format' "$top/.git_archival.txt"; then
  full=$(sed -n 's/^commit \([0-9a-f]\{7,\}\)$/\1/p' "$top/.git_archival.txt")
  commit=$(echo "$full" | cut -c1-7)
  date=$(sed -n 's/^date \([0-9][0-9]*\)$/\1/p' "$top/.git_archival.txt")
  grep -qx "describe v$base" "$top/.git_archival.txt" && tagged=yes
  grep -qx 'dirty yes' "$top/.git_archival.txt" && dirty=yes
  [ -n "$commit" ] || commit=unknown
  [ -n "$date" ] || date=0
fi

if [ "$tagged" = yes ] && [ "$dirty" = no ]; then
  version=$base
elif [ "$commit" = unknown ]; then
  version=$base-dev
else
  version=$base-dev+$commit
  [ "$dirty" = no ] || version=$version.dirty
fi

case ${1:-version} in
  version) echo "$version" ;;
  commit) echo "$commit" ;;
  date) echo "$date" ;;
  header)
    text="// Written by tools/version.sh: the version of the build.
#define QUENFEL_VERSION \"$version\"
#define QUENFEL_COMMIT \"$commit\""
    if [ ! -f "$2" ] || [ "$(cat "$2")" != "$text" ]; then
      mkdir -p "$(dirname "$2")"
      printf '%s\n' "$text" > "$2"
    fi
    ;;
  archival)
    printf 'commit %s\ndate %s\ndescribe %s\ndirty %s\n' "$full" "$date" "$([ "$tagged" = no ] || echo "v$base")" "$dirty" ;;
  *) echo "usage: tools/version.sh [version | commit | date | header FILE | archival]" >&2; exit 2 ;;
esac
