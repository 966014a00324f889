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
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
export WINEPREFIX="$build/wine-run/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
mkdir -p "$build/wine-run"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "run.sh: creating the Wine prefix $WINEPREFIX (once)" >&2
    "$wine" wineboot --init >"$build/wine-run/wineboot.log" 2>&1
fi

winpath() { echo "Z:${1//\//\\}"; }
exe=$(winpath "$build/app/Veltrane.exe")
probe_exe="$build/tests/probe/veltrane_probe.exe"

own_display=""
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        # Ours alone: this prefix's wineserver, then our Xvfb.
        "$wineserver" -k 2>/dev/null || true
        kill "$xvfb_pid" 2>/dev/null || true
    fi
    rm -f "$build/wine-run/displayfd"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
    fifo="$build/wine-run/displayfd"
    rm -f "$fifo"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -nolisten tcp 3>"$fifo" >"$build/wine-run/xvfb.log" 2>&1 &
    xvfb_pid=$!
    read -r -t 30 number <"$fifo"
    export DISPLAY=":$number"
    own_display=yes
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
