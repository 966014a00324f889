#!/bin/sh
# Locked settings files for the write-failure tests, as a ctest fixture.
#   locked_settings.sh setup DIR     DIR/locked.INI and DIR/app/locked_settings.INI
#                                    cannot be written, no file can be made in DIR/folder
#   locked_settings.sh cleanup DIR   unlocks and removes DIR
# Root writes through Unix modes and Wine's read-only attribute alike, so the
# files are made immutable (chattr +i); an unprivileged user gets read-only
# modes instead. DIR/status tells the tests which lock holds, or "none: why".
set -u
action=${1:?setup or cleanup}
dir=${2:?folder}

unlock() {
    if [ -e "$dir" ]; then
        chattr -R -i "$dir" 2>/dev/null
        chmod -R u+w "$dir" 2>/dev/null
        rm -rf "$dir"
    fi
}

case "$action" in
setup)
    unlock
    mkdir -p "$dir/folder" "$dir/app" || exit 1
    printf '[AIDE]\r\nOPTIONS DISPONIBLES=>CASSE=MAJ,MIN,CAP\r\n[OPTIONS]\r\nCASSE=MIN\r\n' >"$dir/locked.INI"
    cp "$dir/locked.INI" "$dir/app/locked_settings.INI"
    set -- "$dir/locked.INI" "$dir/app/locked_settings.INI" "$dir/folder"
    if why=$(chattr +i "$@" 2>&1); then
        echo immutable >"$dir/status"
    elif [ "$(id -u)" -ne 0 ]; then
        chattr -i "$@" 2>/dev/null
        chmod a-w "$@" && echo read-only >"$dir/status"
    else
        chattr -i "$@" 2>/dev/null
        echo "none: chattr +i failed: $why" >"$dir/status"
    fi
    echo "locked_settings: $(cat "$dir/status") in $dir"
    ;;
cleanup)
    unlock
    if [ -e "$dir" ]; then
        echo "locked_settings: cannot remove $dir" >&2
        exit 1
    fi
    ;;
*)
    echo "usage: $0 setup|cleanup DIR" >&2
    exit 2
    ;;
esac
