#!/usr/bin/env bash
# Compares a whole encode session of tolv_bench with FFmpeg encoding the same
# movie with the same VP8 and Vorbis settings, on the standard movie (made
# when missing): several runs, interleaved, medians and the ratio of medians
# (our fps / the reference's fps) with both previews off and both on.
#
#   bench/compare.sh [-n RUNS] [-b path/to/tolv_bench] [-w WORKDIR] [-m MOVIE]
#
# Both sides are timed as whole processes from start to exit ("process"). Ours
# is also timed as the session alone, from starting the worker until it
# returned ("session"), which is what the user waits for after pressing Start:
# the movies were probed when they were added. The targets are checked
# against the session's fps; the reference's fps is its whole process's.
# The reference needs the ffmpeg command-line tool (Debian package ffmpeg);
# the product itself never calls it.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
runs=5
bench=${TOLV_BENCH:-}
workdir=${TMPDIR:-/tmp}/tolv-bench
movie=

while getopts "n:b:w:m:h" option; do
    case $option in
    n) runs=$OPTARG ;;
    b) bench=$OPTARG ;;
    w) workdir=$OPTARG ;;
    m) movie=$OPTARG ;;
    *) sed -n '2,12p' "$0"; exit 2 ;;
    esac
done

if [[ -z $bench ]]; then
    for candidate in "$repo"/build/bench/tolv_bench "$repo"/build-*/bench/tolv_bench; do
        if [[ -x $candidate ]]; then bench=$candidate; break; fi
    done
fi
[[ -x $bench ]] || { echo "tolv_bench not found: build it (Release) and pass -b" >&2; exit 2; }
command -v ffmpeg >/dev/null || { echo "the reference needs ffmpeg (apt-get install ffmpeg)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "timing needs GNU time (apt-get install time)" >&2; exit 2; }

mkdir -p "$workdir"
if [[ -z $movie ]]; then
    movie=$workdir/standard.mp4
    [[ -f $movie ]] || "$bench" --make-standard-movie "$movie" >/dev/null
fi

reference=(ffmpeg -nostdin -hide_banner -loglevel error -y -i "$movie" -c:v libvpx -deadline realtime -cpu-used 0
    -threads 4 -error-resilient default -lag-in-frames 0 -auto-alt-ref 0 -b:v 5000k -crf 10 -qmin 8 -qmax 40
    -g 32 -c:a libvorbis -q:a 5 -ac 2 -ar 48000 -f webm "$workdir/reference.webm")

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
maximum() { tr ' ' '\n' | grep -v '^$' | sort -g | tail -1; }

declare -A walls peaks cpus sessions
modes=(reference off on)
for ((run = 0; run < runs; run++)); do
    # A different mode goes first in each run, so that warming up or
    # throttling favours none of them.
    for ((k = 0; k < ${#modes[@]}; k++)); do
        mode=${modes[(run + k) % ${#modes[@]}]}
        if [[ $mode == reference ]]; then
            read -r wall peak cpu < <(timed "$workdir/reference.txt" "${reference[@]}")
        else
            read -r wall peak cpu < <(timed "$workdir/ours-$mode.txt" "$bench" --quiet --quality fast --previews "$mode" \
                --output-dir "$workdir" "$movie")
            grep -q ' ok=1' "$workdir/ours-$mode.txt" || { echo "the session failed:" >&2; cat "$workdir/ours-$mode.txt" >&2; exit 1; }
            sessions[$mode]+="$(sed -n 's/.*RESULT .* wall=\([0-9.]*\) .*/\1/p' "$workdir/ours-$mode.txt") "
        fi
        walls[$mode]+="$wall "
        peaks[$mode]+="$peak "
        cpus[$mode]+="$cpu "
        printf 'run %d %-9s %8.3f s wall %7.2f s cpu %7.1f MiB\n' "$((run + 1))" "$mode" "$wall" "$cpu" \
            "$(calc "$peak / 1024")"
    done
done

frames=$(sed -n 's/.*RESULT frames=\([0-9]*\).*/\1/p' "$workdir/ours-off.txt")
ref_wall=$(echo "${walls[reference]}" | median)
ref_fps=$(calc "$frames / $ref_wall")
ref_cpu=$(echo "${cpus[reference]}" | median)
echo
echo "movie: $movie ($frames frames), $runs runs interleaved, medians"
printf '%-20s %9s %9s %7s %9s %9s %7s %7s %8s %10s %12s\n' "" "process" "fps" "ratio" "session" "fps" "ratio" \
    "target" "cpu" "cpu ratio" "peak memory"
printf '%-20s %7.3f s %9.2f %7s %9s %9s %7s %7s %6.2f s %10s %8.1f MiB\n' "reference (ffmpeg)" "$ref_wall" "$ref_fps" \
    "" "" "" "" "" "$ref_cpu" "" "$(calc "$(echo "${peaks[reference]}" | maximum) / 1024")"
status=0
for mode in off on; do
    wall=$(echo "${walls[$mode]}" | median)
    fps=$(calc "$frames / $wall")
    session=$(echo "${sessions[$mode]}" | median)
    session_fps=$(calc "$frames / $session")
    session_ratio=$(calc "$session_fps / $ref_fps")
    cpu=$(echo "${cpus[$mode]}" | median)
    target=$([[ $mode == off ]] && echo 0.8 || echo 0.6)
    peak=$(calc "$(echo "${peaks[$mode]}" | maximum) / 1024")
    verdict=met
    if awk -v r="$session_ratio" -v t="$target" -v p="$peak" 'BEGIN { exit !(r < t || p >= 300) }'; then
        verdict=MISSED
        status=1
    fi
    # The cpu ratio is ours over the reference's, both whole processes: the
    # share of work beyond FFmpeg's own, which other processes disturb less
    # than the wall time.
    printf '%-20s %7.3f s %9.2f %7.3f %7.3f s %9.2f %7.3f %7s %6.2f s %10.3f %8.1f MiB  %s\n' \
        "ours, previews $mode" "$wall" "$fps" "$(calc "$fps / $ref_fps")" "$session" "$session_fps" \
        "$session_ratio" "$target" "$cpu" "$(calc "$cpu / $ref_cpu")" "$peak" "$verdict"
done
echo "(ratio: our fps / the reference's process fps, from the medians; target: for the session's ratio;"
echo " peak memory: the largest of the runs, for ours under 300 MiB)"
echo
echo "allocations per frame, last run with previews on:"
sed -n '/^allocations/,/^  of which/p' "$workdir/ours-on.txt"
exit $status
