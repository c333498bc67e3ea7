#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang and libFuzzer (address and
# undefined-behaviour sanitizers) and runs each for FUZZ_SECONDS (default 60)
# on a copy of its checked-in seeds. A crash, a leak, a failed check, a
# sanitizer report or a hang fails the run, and the input that caused it is
# printed in base64 so that it survives in the log:
#   base64 -d > crash.bin, then build-fuzz/fuzz/tolv_fuzz_TARGET crash.bin
# The targets are built in build-fuzz/ (CMakePresets.json's fuzz build).
# Usage: scripts/fuzz.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$root/build-fuzz
seconds=${FUZZ_SECONDS:-60}
targets=(batchlist import)

"$root/scripts/install-deps.sh" fuzz
"$root/scripts/build.sh" fuzz fuzz

# The sanitizers' options are the test presets' (CMakePresets.json), read
# from there so that the fuzz targets and the tests run under the same ones.
preset_option() {
  local value
  value=$(sed -n "s/^ *\"$1\": \"\(.*\)\",\{0,1\}$/\1/p" "$root/CMakePresets.json")
  if [ -z "$value" ]; then
    echo "fuzz.sh: no $1 in CMakePresets.json" >&2
    exit 1
  fi
  echo "${value//\$\{sourceDir\}/$root}"
}
LSAN_OPTIONS=$(preset_option LSAN_OPTIONS)
UBSAN_OPTIONS=$(preset_option UBSAN_OPTIONS)
export LSAN_OPTIONS UBSAN_OPTIONS

failed=0
for target in "${targets[@]}"; do
  work="$build_dir/fuzz-work/$target"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp "$root/fuzz/corpus/$target/"* "$work/corpus/"
  # A movie may claim a picture of up to 2 GiB of 32-bit pixels, which the
  # importers hold at open with its RGB copy and FFmpeg's own pictures:
  # several gigabytes, above libFuzzer's default limit of 2 GiB.
  options=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=8192 -print_final_stats=1
    -artifact_prefix="$work/artifacts/")
  if [ -f "$root/fuzz/$target.dict" ]; then
    options+=(-dict="$root/fuzz/$target.dict")
  fi

  echo "-- $target: fuzzing for $seconds s"
  if "$build_dir/fuzz/tolv_fuzz_$target" "${options[@]}" "$work/corpus" >"$work/log" 2>&1; then
    grep '^stat::' "$work/log" || true
    continue
  fi
  failed=1
  echo "-- $target FAILED; the end of its log:"
  tail -n 80 "$work/log"
  for input in "$work/artifacts/"*; do
    [ -f "$input" ] || continue
    echo "-- $target: input $(basename "$input") ($(stat -c %s "$input") bytes), base64:"
    base64 -w 76 "$input"
  done
done
exit "$failed"
