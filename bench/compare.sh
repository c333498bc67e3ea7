#!/usr/bin/env bash
# Compares whole encode sessions of tolv_bench with FFmpeg encoding the same
# movie with the same VP8 and Vorbis settings: the bench's standard movie, its
# grainy one and its camera one (each made when missing), on several core
# counts, with both previews off and both on. Every run of every side is
# interleaved with the others; the figures are medians, the ratios are ratios
# of medians.
#
#   bench/compare.sh [-n RUNS] [-c "2 4 8"] [-m "standard grainy camera"] [-p "off on"]
#                    [-b path/to/tolv_bench] [-B path/to/baseline/tolv_bench]
#                    [-V "BENCH OPTIONS"] [-w WORKDIR] [-q QUALITY]
#
#   -n RUNS     runs of each side per movie and core count (default 5)
#   -c CORES    core counts; each side runs under `taskset -c 0-(N-1)` (default: all cores, no taskset)
#   -m MOVIES   "standard", "grainy", "camera" or paths of movies (default "standard grainy camera")
#   -p MODES    preview switches of our runs, "off" and/or "on" (default "off on")
#   -b BENCH    our tolv_bench (default: build/bench/tolv_bench, else build-*/bench/tolv_bench)
#   -B BENCH    another tolv_bench (say, built from the commit before a change), timed alongside
#   -V OPTIONS  our tolv_bench again with these options, timed alongside ("variant"), e.g.
#               -V "--encode-aside off" or -V "--converter-threads 4"
#   -w WORKDIR  movies and outputs (default $TMPDIR/tolv-bench)
#   -q QUALITY  our quality mode, fast|balanced|best (default fast: FFmpeg's command is realtime)
#
# Both sides are timed as whole processes from start to exit ("process").
# Ours is also timed as the session alone, from starting the worker until it
# returned ("session"), which is what the user waits for after pressing Start:
# the movies were probed when they were added. Ratios are our fps over the
# reference's process fps; the targets (0.95 previews off, 0.9 on) are
# checked against the process ratio, and the peak memory against 300 MiB.
# The machine's load average is printed before and after: on a shared
# machine, hold its lock while timing (flock LOCKFILE bench/compare.sh ...).
# The reference needs the ffmpeg command-line tool (Debian package ffmpeg)
# and GNU time; the product itself never calls either.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
runs=5
cores_list=
movies_list="standard grainy camera"
modes_list="off on"
bench=${TOLV_BENCH:-}
baseline=
variant=
workdir=${TMPDIR:-/tmp}/tolv-bench
quality=fast

while getopts "n:c:m:p:b:B:V:w:q:h" option; do
    case $option in
    n) runs=$OPTARG ;;
    c) cores_list=$OPTARG ;;
    m) movies_list=$OPTARG ;;
    p) modes_list=$OPTARG ;;
    b) bench=$OPTARG ;;
    B) baseline=$OPTARG ;;
    V) variant=$OPTARG ;;
    w) workdir=$OPTARG ;;
    q) quality=$OPTARG ;;
    *) sed -n '2,33p' "$0"; exit 2 ;;
    esac
done

if [[ -z $bench ]]; then
    for candidate in "$repo"/build/bench/tolv_bench "$repo"/build-*/bench/tolv_bench; do
        if [[ -x $candidate ]]; then bench=$candidate; break; fi
    done
fi
[[ -x $bench ]] || { echo "tolv_bench not found: build it (Release) and pass -b" >&2; exit 2; }
[[ -z $baseline || -x $baseline ]] || { echo "the baseline $baseline is not a program" >&2; exit 2; }
command -v ffmpeg >/dev/null || { echo "the reference needs ffmpeg (apt-get install ffmpeg)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "timing needs GNU time (apt-get install time)" >&2; exit 2; }
if [[ -n $cores_list ]]; then
    command -v taskset >/dev/null || { echo "core counts need taskset (package util-linux)" >&2; exit 2; }
fi

mkdir -p "$workdir"
movies=()
for movie in $movies_list; do
    case $movie in
    standard | grainy | camera)
        path=$workdir/$movie.mp4
        [[ -f $path ]] || "$bench" "--make-$movie-movie" "$path" >/dev/null
        movies+=("$path") ;;
    *) movies+=("$movie") ;;
    esac
done

# Runs a command under GNU time with its output into a file; prints
# "wall_seconds peak_kib cpu_seconds".
timed() {
    local output=$1 start end
    shift
    start=$(date +%s%N)
    /usr/bin/time -f "%M %U %S" -o "$workdir/rss.txt" "$@" >"$output"
    end=$(date +%s%N)
    awk -v ns=$((end - start)) '{ printf "%.4f %d %.2f\n", ns / 1e9, $1, $2 + $3 }' "$workdir/rss.txt"
}

calc() { awk "BEGIN { print $1 }"; }
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
minimum() { tr ' ' '\n' | grep -v '^$' | sort -g | head -1; }
maximum() { tr ' ' '\n' | grep -v '^$' | sort -g | tail -1; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

echo "load average before: $(load)"
status=0
summary=()
for movie in "${movies[@]}"; do
    for cores in ${cores_list:-all}; do
        pin=()
        [[ $cores == all ]] || pin=(taskset -c "0-$((cores - 1))")
        reference=("${pin[@]}" ffmpeg -nostdin -hide_banner -loglevel error -y -i "$movie" -c:v libvpx -deadline realtime
            -cpu-used 0 -threads 4 -error-resilient default -lag-in-frames 0 -auto-alt-ref 0 -b:v 5000k -crf 10
            -qmin 8 -qmax 40 -g 32 -c:a libvorbis -q:a 5 -ac 2 -ar 48000 -f webm "$workdir/reference.webm")
        sides=(reference)
        for mode in $modes_list; do
            sides+=("ours-$mode")
            [[ -z $variant ]] || sides+=("variant-$mode")
            [[ -z $baseline ]] || sides+=("baseline-$mode")
        done
        declare -A walls=() peaks=() cpus=() sessions=()
        echo
        echo "== $(basename "$movie"), cores: $cores"
        for ((run = 0; run < runs; run++)); do
            # A different side goes first in each run, so that warming up or
            # throttling favours none of them.
            for ((k = 0; k < ${#sides[@]}; k++)); do
                side=${sides[(run + k) % ${#sides[@]}]}
                output=$workdir/$side.txt
                case $side in
                reference) read -r wall peak cpu < <(timed "$output" "${reference[@]}") ;;
                *)
                    program=$bench
                    extra=()
                    [[ $side == baseline-* ]] && program=$baseline
                    [[ $side == variant-* ]] && read -r -a extra <<<"$variant"
                    read -r wall peak cpu < <(timed "$output" "${pin[@]}" "$program" --quiet --quality "$quality" \
                        --previews "${side#*-}" "${extra[@]}" --output-dir "$workdir" "$movie")
                    grep -q ' ok=1' "$output" || { echo "the session failed:" >&2; cat "$output" >&2; exit 1; }
                    sessions[$side]+="$(sed -n 's/.*RESULT .* wall=\([0-9.]*\) .*/\1/p' "$output") " ;;
                esac
                walls[$side]+="$wall "
                peaks[$side]+="$peak "
                cpus[$side]+="$cpu "
                printf 'run %d %-12s %8.3f s wall %7.2f s cpu %7.1f MiB\n' "$((run + 1))" "$side" "$wall" "$cpu" \
                    "$(calc "$peak / 1024")"
            done
        done

        frames=$(sed -n 's/.*RESULT frames=\([0-9]*\).*/\1/p' "$workdir/${sides[1]}.txt")
        ref_wall=$(echo "${walls[reference]}" | median)
        ref_fps=$(calc "$frames / $ref_wall")
        ref_cpu=$(echo "${cpus[reference]}" | median)
        echo
        echo "$(basename "$movie") ($frames frames), cores: $cores, $runs runs interleaved, medians (spread: min..max)"
        printf '%-28s %9s %17s %7s %9s %7s %7s %8s %10s %12s\n' "" "process" "(spread)" "ratio" "session" "ratio" \
            "target" "cpu" "cpu ratio" "peak memory"
        printf '%-28s %7.3f s %8.3f..%-7.3f %7s %9s %7s %7s %6.2f s %10s %8.1f MiB\n' "reference (ffmpeg)" \
            "$ref_wall" "$(echo "${walls[reference]}" | minimum)" "$(echo "${walls[reference]}" | maximum)" "" "" "" "" \
            "$ref_cpu" "" "$(calc "$(echo "${peaks[reference]}" | maximum) / 1024")"
        for side in "${sides[@]:1}"; do
            mode=${side#*-}
            wall=$(echo "${walls[$side]}" | median)
            ratio=$(calc "$ref_wall / $wall")
            session=$(echo "${sessions[$side]}" | median)
            session_ratio=$(calc "$ref_wall / $session")
            cpu=$(echo "${cpus[$side]}" | median)
            peak=$(calc "$(echo "${peaks[$side]}" | maximum) / 1024")
            target=$([[ $mode == off ]] && echo 0.95 || echo 0.9)
            verdict=
            if [[ $side == ours-* ]]; then
                verdict=met
                if awk -v r="$ratio" -v t="$target" -v p="$peak" 'BEGIN { exit !(r < t || p >= 300) }'; then
                    verdict=MISSED
                    status=1
                fi
            fi
            printf '%-28s %7.3f s %8.3f..%-7.3f %7.3f %7.3f s %7.3f %7s %6.2f s %10.3f %8.1f MiB  %s\n' \
                "$side, previews $mode" "$wall" "$(echo "${walls[$side]}" | minimum)" \
                "$(echo "${walls[$side]}" | maximum)" "$ratio" "$session" "$session_ratio" "$target" "$cpu" \
                "$(calc "$cpu / $ref_cpu")" "$peak" "$verdict"
            summary+=("$(printf '%-14s %5s %-28s %7.3f %7.3f' "$(basename "$movie")" "$cores" "$side, previews $mode" \
                "$ratio" "$session_ratio")")
        done
        unset walls peaks cpus sessions
    done
done
echo
echo "load average after: $(load)"
echo
echo "ratios (our fps / the reference's process fps, from the medians):"
printf '%-14s %5s %-28s %7s %7s\n' movie cores side process session
printf '%s\n' "${summary[@]}"
echo
echo "allocations per frame, last run with previews ${modes_list##* }:"
sed -n '/^allocations/,/^  of which/p' "$workdir/ours-${modes_list##* }.txt"
exit $status
