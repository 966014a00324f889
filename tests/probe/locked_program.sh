#!/bin/sh
# Copies of Veltrane.exe whose settings file cannot be written, as a ctest fixture.
#   locked_program.sh setup DIR EXE   DIR/file: the copy beside a settings file that
#                                     cannot be written; DIR/folder: the copy in a
#                                     folder where no file can be made
#   locked_program.sh cleanup DIR     unlocks and removes DIR
# Root writes through Unix modes and Wine's read-only attribute alike, so the
# locks are chattr +i; an unprivileged user gets read-only modes instead.
# DIR/status tells the tests which lock holds, or "none: why".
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
    exe=${3:?Veltrane.exe}
    unlock
    mkdir -p "$dir/file" "$dir/folder" || exit 1
    cp "$exe" "$dir/file/Veltrane.exe" && cp "$exe" "$dir/folder/Veltrane.exe" || exit 1
    printf '[PERSO]\r\nclef=valeur\r\n[OPTIONS]\r\nCASSE=CAP\r\n' >"$dir/file/Veltrane.INI"
    set -- "$dir/file/Veltrane.INI" "$dir/folder"
    if why=$(chattr +i "$@" 2>&1); then
        echo immutable >"$dir/status"
    elif [ "$(id -u)" -ne 0 ]; then
        chmod a-w "$@" && echo read-only >"$dir/status"
    else
        echo "none: chattr +i failed: $why" >"$dir/status"
    fi
    echo "locked_program: $(cat "$dir/status") in $dir"
    ;;
cleanup)
    unlock
    [ ! -e "$dir" ] || { echo "locked_program: cannot remove $dir" >&2; exit 1; }
    ;;
*)
    echo "usage: $0 setup DIR EXE | cleanup DIR" >&2
    exit 2
    ;;
esac
