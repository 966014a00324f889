#!/bin/sh
# Files and folders that even root cannot write, for the write-failure tests.
#   lock_files.sh lock DIR PATH...   locks each DIR/PATH; DIR/status tells the
#                                    tests which lock holds, or "none: why"
#   lock_files.sh unlock DIR         unlocks and removes DIR
# Root writes through Unix modes and Wine's read-only attribute alike, so the
# lock is chattr +i; an unprivileged user gets read-only modes instead.
set -u
action=${1:?lock or unlock}
dir=${2:?folder}
shift 2

case "$action" in
lock)
    cd "$dir" || exit 1
    if why=$(chattr +i "$@" 2>&1); then
        echo immutable >status
    elif [ "$(id -u)" -ne 0 ]; then
        chattr -i "$@" 2>/dev/null
        chmod a-w "$@" && echo read-only >status
    else
        chattr -i "$@" 2>/dev/null
        echo "none: chattr +i failed: $why" >status
    fi
    echo "lock_files: $(cat status) in $dir"
    ;;
unlock)
    if [ -e "$dir" ]; then
        chattr -R -i "$dir" 2>/dev/null
        chmod -R u+w "$dir" 2>/dev/null
        rm -rf "$dir"
    fi
    if [ -e "$dir" ]; then
        echo "lock_files: cannot remove $dir" >&2
        exit 1
    fi
    ;;
*)
    echo "usage: $0 lock DIR PATH... | unlock DIR" >&2
    exit 2
    ;;
esac
