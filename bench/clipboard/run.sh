#!/usr/bin/env bash
# Times `Veltrane.exe MAJ` against two baselines, pairwise with hyperfine, on
# a 1 KiB and a 64 MiB clipboard text (UTF-16 bytes), and prints the ratios
# and the peak memory of each program. Run by hand, not by the tests:
#   bench/clipboard/run.sh [BUILD_DIR]        default: build/bench-win64
#   RUNS=20 bench/clipboard/run.sh ...        timed runs per command
#                                             (default 30 on 1 KiB, 10 on 64 MiB)
#   SIZES=1KiB bench/clipboard/run.sh ...     one size only (1KiB, 64MiB)
# Baselines: clipboard_open_close (opens and closes the clipboard in a hidden
# window's name) and clipboard_read_write_back (reads the text and puts it
# back unchanged). Everything runs in one Wine session of the script's own: a
# prefix under BUILD_DIR, one persistent wineserver and one Xvfb, both stopped
# by their pids at the end.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build/bench-win64}")
runs_small=${RUNS:-30}
runs_large=${RUNS:-10}
work="$build/bench-clipboard"

for tool in hyperfine Xvfb python3 /usr/bin/time; do
    command -v "$tool" >/dev/null || {
        echo "bench: $tool is missing (apt-get install hyperfine xvfb python3 time)" >&2
        exit 1
    }
done

echo "bench: building in $build"
cmake -S "$root" -B "$build" --toolchain "$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build" -j "$(nproc)" --target Veltrane veltrane_probe clipboard_open_close \
    clipboard_read_write_back peak_memory >/dev/null

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
mkdir -p "$WINEPREFIX" "$work/app"

# The wineserver of a prefix runs in a folder named after the prefix's device
# and inode: that is how one of ours left running would show.
read -r prefix_device prefix_inode < <(stat -c '%d %i' "$WINEPREFIX")
server_folder=$(printf 'server-%x-%x' "$prefix_device" "$prefix_inode")
for cwd in /proc/[0-9]*/cwd; do
    if [ "$(basename "$(readlink "$cwd" 2>/dev/null)")" = "$server_folder" ]; then
        pid=${cwd#/proc/}
        echo "bench: a wineserver of $WINEPREFIX already runs (pid ${pid%/cwd}); stop it first" >&2
        exit 1
    fi
done

xvfb_pid=""
server_pid=""
stop_session() {
    if [ -n "$server_pid" ]; then
        # -k ends this prefix's server and the Wine processes it serves.
        "$wineserver" -k 2>/dev/null || true
        for _ in $(seq 100); do
            kill -0 "$server_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$server_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
    fi
    rm -f "$work/displayfd"
}
trap stop_session EXIT

# Xvfb picks a free display and writes its number to fd 3.
rm -f "$work/displayfd"
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/displayfd" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 30 display_number <"$work/displayfd" || {
    echo "bench: Xvfb did not start" >&2
    exit 1
}
export DISPLAY=":$display_number"

# In the foreground, so that $! is the server itself; ready once its socket is.
"$wineserver" -f -p >"$work/wineserver.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
    folder=$(readlink "/proc/$server_pid/cwd" 2>/dev/null || true)
    [ -n "$folder" ] && [ -S "$folder/socket" ] && break
    sleep 0.1
done
[ -S "${folder:-/nonexistent}/socket" ] || {
    echo "bench: the wineserver did not start" >&2
    exit 1
}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "bench: creating the Wine prefix $WINEPREFIX (once)"
    "$wine" wineboot --init >"$work/wineboot.log" 2>&1 </dev/null
fi
# Wine's system processes start with the first program and keep its output:
# a log file, never a pipe that hyperfine or $(...) waits on.
"$wine" cmd.exe /c exit >"$work/session.log" 2>&1 </dev/null

# Veltrane writes its settings file beside itself: a copy of its own here.
cp "$build/app/Veltrane.exe" "$work/app/Veltrane.exe"
veltrane="$work/app/Veltrane.exe"
# Also reached by name below (${!baseline}, ${!program}).
# shellcheck disable=SC2034
open_close="$build/bench/clipboard/clipboard_open_close.exe"
# shellcheck disable=SC2034
read_write_back="$build/bench/clipboard/clipboard_read_write_back.exe"
probe="$build/tests/probe/veltrane_probe.exe"
peak_memory="$build/bench/clipboard/peak_memory.exe"
winpath() { echo "Z:${1//\//\\}"; }

# Mixed French text of exactly N UTF-16 code units: accents, capitals,
# separators, tabs, line feeds (no CR: the probe reads its input in text
# mode), no-break spaces, one character of another plane now and then.
make_text() {
    python3 - "$1" "$2" <<'EOF'
import random, sys
units, path = int(sys.argv[1]), sys.argv[2]
words = ["café", "crème", "École", "ÉCOLE", "œuf", "ÿ", "l'été", "à", "Paris", "ça",
         "GARÇON", "noël", "naïve", "où", "déjà", "forêt", "île", "mûr", "hôtel",
         "PÂQUES", "jean-pierre", "dupont.le", "chat", "MiXtE", "2024", "\U0001F600"]
seps = [" ", " ", " ", "-", ".", ", ", "\n", "\t", "\u00a0", " ; "]
rng = random.Random(1)
parts, size = [], 0
while size < units:
    piece = rng.choice(words) + rng.choice(seps)
    parts.append(piece)
    size += len(piece.encode("utf-16-le")) // 2
text = "".join(parts).encode("utf-16-le")[: units * 2].decode("utf-16-le", "surrogatepass")
with open(path, "w", encoding="utf-8", errors="surrogatepass", newline="") as out:
    out.write(text)
EOF
}


# Peak resident memory in KiB as the kernel counts it for the wine process
# that runs the program (wait4's ru_maxrss): the median of three runs.
peak_rss() {
    local text=$1
    shift
    local samples=()
    for _ in 1 2 3; do
        "$wine" "$probe" put-stdin <"$text"
        samples+=("$(/usr/bin/time -f %M "$wine" "$@" 2>&1 >/dev/null </dev/null | tail -n 1)")
    done
    printf '%s\n' "${samples[@]}" | sort -n | sed -n 2p
}

# What GetProcessMemoryInfo says (PeakWorkingSetSize, PeakPagefileUsage),
# read by a Windows launcher every millisecond while the program runs, and
# once more after it has ended. Under Wine 8 the first follows the kernel's
# VmHWM; the second is no peak (it falls when memory is freed), so its largest
# sample stands for it; the read after the end fails (0) or gives stale
# values, the Unix process being gone.
process_memory_info() {
    local text=$1
    shift
    "$wine" "$probe" put-stdin <"$text"
    "$wine" "$peak_memory" "$@" </dev/null
}

results="$work/results.txt"
: >"$results"
: >"$work/hyperfine.log"
for size in ${SIZES:-1KiB 64MiB}; do
    case $size in
    1KiB) units=512 runs=$runs_small ;;
    64MiB) units=$((32 * 1024 * 1024)) runs=$runs_large ;;
    *)
        echo "bench: unknown size $size (1KiB, 64MiB)" >&2
        exit 2
        ;;
    esac
    text="$work/text-$size.txt"
    [ -s "$text" ] || make_text "$units" "$text"
    echo
    echo "== $size clipboard text ($units UTF-16 code units)"
    echo "   (hyperfine's own output: $work/hyperfine.log)"
    prepare="sh -c '\"$wine\" \"$probe\" put-stdin <\"$text\"'"
    for baseline in open_close read_write_back; do
        baseline_exe=${!baseline}
        veltrane_command="\"$wine\" \"$veltrane\" MAJ"
        baseline_command="\"$wine\" \"$baseline_exe\""
        # Rounds of 5 runs, the pair's order swapped each round, so that a
        # drift in the machine's load weighs on both alike.
        jsons=()
        for round in $(seq $(((runs + 4) / 5))); do
            json="$work/hyperfine-$size-$baseline-$round.json"
            jsons+=("$json")
            if [ $((round % 2)) -eq 1 ]; then
                order=(-n "Veltrane.exe MAJ" "$veltrane_command" -n "$baseline" "$baseline_command")
            else
                order=(-n "$baseline" "$baseline_command" -n "Veltrane.exe MAJ" "$veltrane_command")
            fi
            hyperfine -N --style basic --warmup 1 --runs 5 --prepare "$prepare" \
                --export-json "$json" "${order[@]}" >>"$work/hyperfine.log" 2>&1
        done
        python3 - "$size" "$baseline" "${jsons[@]}" <<'EOF' | tee -a "$results"
import json, math, statistics, sys
size, baseline, files = sys.argv[1], sys.argv[2], sys.argv[3:]
times = {}
for path in files:
    for result in json.load(open(path))["results"]:
        times.setdefault(result["command"], []).extend(result["times"])
v, b = times["Veltrane.exe MAJ"], times[baseline]
# The ratio of the means with its standard error, and the ratio of the medians.
mean_v, mean_b = statistics.mean(v), statistics.mean(b)
ratio = mean_v / mean_b
error = ratio * math.hypot(statistics.stdev(v) / mean_v / math.sqrt(len(v)),
                           statistics.stdev(b) / mean_b / math.sqrt(len(b)))
medians = statistics.median(v) / statistics.median(b)
print(f"{size:>6}  Veltrane.exe MAJ {mean_v * 1000:7.1f} ms  vs  {baseline:<16} "
      f"{mean_b * 1000:7.1f} ms  ({len(v)} runs each)  ratio {ratio:.3f} ± {error:.3f}, "
      f"of the medians {medians:.3f}")
EOF
    done

    echo "-- peak memory in KiB, $size text" | tee -a "$results"
    printf '%-31s %10s %11s %11s %17s\n' program "VmHWM" "PeakWS" "PeakPF" \
        "after exit WS/PF" | tee -a "$results"
    for program in veltrane read_write_back open_close; do
        exe=${!program}
        args=()
        [ "$program" = veltrane ] && args=(MAJ)
        rss=$(peak_rss "$text" "$exe" "${args[@]}")
        info=$(process_memory_info "$text" "$(winpath "$exe")" "${args[@]}" | tr -d '\r')
        # exit CODE sampled WS PAGEFILE after-exit WS PAGEFILE
        read -r _ _ _ sampled_ws sampled_pf _ after_ws after_pf <<<"$info"
        printf '%-31s %10s %11s %11s %17s\n' "$(basename "$exe")" "$rss" "$sampled_ws" \
            "$sampled_pf" "$after_ws/$after_pf" | tee -a "$results"
        printf -v "rss_$program" '%s' "$rss"
    done
    # shellcheck disable=SC2154 # set by printf -v above
    python3 - "$rss_veltrane" "$rss_read_write_back" "$((units * 2 / 1024))" <<'EOF2' | tee -a "$results"
import sys
veltrane, baseline, text = (int(a) for a in sys.argv[1:])
extra = veltrane - baseline
# On a small text the difference is the fixed cost of the larger program.
share = f" = {extra / text:.2f} x the text ({text} KiB)" if text >= 1024 else ""
print(f"Veltrane.exe over clipboard_read_write_back: {extra} KiB{share}")
EOF2
done

echo
echo "== summary (also in $results)"
cat "$results"
