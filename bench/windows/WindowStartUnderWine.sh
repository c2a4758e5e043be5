#!/usr/bin/env bash
# Runs window_start_bench under Wine on a virtual display of its own with a window manager, as the window's
# tests do:
#
#   WindowStartUnderWine.sh RUNNER PREFIX BENCH WINDOW EMPTY_WINDOW WORK [RUNS]
#
# PREFIX is the Wine prefix of the window's tests, whose desktop follows the display of its first program:
# its Wine server is ended before and after. The window runs from a copy in WORK, which is removed
# afterwards, so that its set.ini stays out of the build.
set -euo pipefail
runner=$1 prefix=$2 bench=$3 window_exe=$4 empty_exe=$5 work=$6 runs=${7:-20}
export KESTRAVON_WINE_PREFIX=$prefix
"$runner" --stop 2> /dev/null || true
for tool in Xvfb openbox; do
  command -v "$tool" > /dev/null || { echo "$tool is not installed (scripts/install-windows-deps.sh installs it)"; exit 1; }
done
rm -rf "$work" && mkdir -p "$work"
cp "$window_exe" "$work/kestravon.exe" && cp "$empty_exe" "$work/empty_window.exe"
pids=()
trap '"$runner" --stop 2> /dev/null || true; kill "${pids[@]}" 2> /dev/null || true; wait 2> /dev/null || true; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" 2> /dev/null &
pids+=($!)
deadline=$((SECONDS + 60))
until [ -s "$work/display" ]; do [ $SECONDS -lt $deadline ] || exit 1; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" KESTRAVON_WINE_DISPLAY=":$(cat "$work/display")"
# openbox writes its log into the cache folder, here the run's own and not the user's home.
XDG_CACHE_HOME=$work/cache openbox --sm-disable --startup "touch $work/window-manager" > /dev/null 2>&1 &
pids+=($!)
until [ -e "$work/window-manager" ]; do [ $SECONDS -lt $deadline ] || exit 1; sleep 0.1; done
windows_path() { printf 'Z:%s' "$1" | tr '/' '\\'; }
"$runner" "$bench" "$(windows_path "$work/kestravon.exe")" "$(windows_path "$work/empty_window.exe")" "$runs"
