#!/usr/bin/env bash
# Runs Veltrane.exe under Wine with the arguments given, unchanged.
#   printf 'café crème' | ./run.sh MAJ     puts the text on the clipboard first,
#                                          then prints the clipboard and the exit code
# With DISPLAY set, Wine shares that desktop's clipboard and shows the dialogs
# there. Without it, the run gets an Xvfb of its own, and every dialog is
# printed here and closed with OK.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
build="$root/build/win64"

scripts/install-deps.sh
cmake -S . -B "$build" --toolchain "$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build" -j "$(nproc)" --target Veltrane veltrane_probe >/dev/null

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
wine_dir="$build/wine-run"
export WINEPREFIX="$wine_dir/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="

winpath() { echo "Z:${1//\//\\}"; }
exe=$(winpath "$build/app/Veltrane.exe")
probe_exe="$build/tests/probe/veltrane_probe.exe"

own_display=""
if [ -z "${DISPLAY:-}" ]; then
    # A session of our own: prefix, Xvfb and wineserver, all stopped after.
    bench="$root/tests/wine/bench.sh"
    trap '"$bench" stop "$wine_dir" >/dev/null' EXIT
    "$bench" start "$wine_dir" >&2
    DISPLAY=$(cat "$wine_dir/display")
    export DISPLAY
    own_display=yes
elif [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "run.sh: creating the Wine prefix $WINEPREFIX (once)" >&2
    mkdir -p "$wine_dir"
    "$wine" wineboot --init >"$wine_dir/wineboot.log" 2>&1
fi

piped=""
if [ ! -t 0 ]; then
    piped=yes
    "$wine" "$probe_exe" put-stdin
fi

set +e
if [ -n "$own_display" ]; then
    "$wine" "$probe_exe" relay "$exe" "$@"
else
    "$wine" "$exe" "$@"
fi
code=$?
set -e

if [ -n "$piped" ]; then
    "$wine" "$probe_exe" print
    echo
fi
echo "exit code: $code"
echo "settings file: $build/app/Veltrane.INI" >&2
exit "$code"
