#!/usr/bin/env bash
# The Wine test bench of a cross build: its own prefix, one persistent
# wineserver and one Xvfb display for the whole test run.
#   bench.sh start WINE_DIR   create the prefix if needed, start both
#   bench.sh stop WINE_DIR    stop exactly the wineserver and Xvfb it started
set -euo pipefail

action=${1:?start or stop}
wine_dir=$(mkdir -p "${2:?wine directory}" && cd "$2" && pwd)
export WINEPREFIX="$wine_dir/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="

wineserver_bin() {
    local candidate
    for candidate in /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver /usr/bin/wineserver; do
        if [ -x "$candidate" ]; then
            echo "$candidate"
            return
        fi
    done
    command -v wineserver
}

wine_bin() {
    if [ -x /usr/lib/wine/wine64 ]; then echo /usr/lib/wine/wine64; else command -v wine64 || command -v wine; fi
}

start() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "bench: creating the Wine prefix $WINEPREFIX"
        "$(wine_bin)" wineboot --init >"$wine_dir/wineboot.log" 2>&1
        "$(wineserver_bin)" -w
    fi
    # Xvfb picks a free display and writes its number to fd 3.
    local fifo="$wine_dir/displayfd"
    rm -f "$fifo" "$wine_dir/display"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$fifo" >"$wine_dir/xvfb.log" 2>&1 &
    echo $! >"$wine_dir/xvfb.pid"
    local number
    if ! read -r -t 30 number <"$fifo"; then
        echo "bench: Xvfb did not start" >&2
        rm -f "$fifo"
        exit 1
    fi
    rm -f "$fifo"
    echo ":$number" >"$wine_dir/display"
    "$(wineserver_bin)" -p
    # Wine starts its system processes (services, explorer) with the first
    # program of a session, and they inherit that program's output. A
    # keeper started here owns them, so a test's output closes when it ends.
    rm -f "$wine_dir/keeper.fifo"
    mkfifo "$wine_dir/keeper.fifo"
    sleep 86400 >"$wine_dir/keeper.fifo" &
    echo $! >"$wine_dir/keeper-feed.pid"
    DISPLAY=":$number" "$(wine_bin)" cmd.exe <"$wine_dir/keeper.fifo" >"$wine_dir/keeper.log" 2>&1 &
    echo $! >"$wine_dir/keeper.pid"
    DISPLAY=":$number" "$(wine_bin)" cmd.exe /c exit >/dev/null 2>&1 </dev/null
    echo "bench: Wine prefix $WINEPREFIX, display :$number"
}

stop_pid_file() {
    if [ -s "$1" ]; then
        kill "$(cat "$1")" 2>/dev/null || true
    fi
    rm -f "$1"
}

stop() {
    stop_pid_file "$wine_dir/keeper-feed.pid"
    stop_pid_file "$wine_dir/keeper.pid"
    # -k ends the wineserver of this prefix only.
    "$(wineserver_bin)" -k 2>/dev/null || true
    stop_pid_file "$wine_dir/xvfb.pid"
    rm -f "$wine_dir/display" "$wine_dir/keeper.fifo"
}

case "$action" in
start) start ;;
stop) stop ;;
*)
    echo "usage: $0 start|stop WINE_DIR" >&2
    exit 2
    ;;
esac
