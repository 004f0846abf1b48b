# Sourced by the scripts that run the Windows programs under Wine (the cross, make and
# package stages, make dist's profile-guided Windows build): one prefix for all of them.
#
#   wine_prefix DIR LOG   exports WINEPREFIX=DIR and the quiet settings, and makes the prefix when it is missing, without a
#                         display, its notes in LOG (so that they go to no engine's stderr).
#                         Returns 1, LOG printed, when the prefix cannot be made.
wine_prefix() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  unset DISPLAY WAYLAND_DISPLAY
  [ -f "$WINEPREFIX/system.reg" ] && return 0
  mkdir -p "$WINEPREFIX"
  if ! { wineboot --init && wineserver -w; } > "$2" 2>&1; then
    cat "$2"
    echo "making the Wine prefix $WINEPREFIX failed" >&2
    return 1
  fi
}
