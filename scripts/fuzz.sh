#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan, small arena chunks and
# file buffers) and runs each for FUZZ_SECONDS seconds. Exits non-zero when a
# target finds a crash, a hang, a leak or a sanitizer report, or breaks one
# of its own expectations; the input is kept under build-fuzz/findings/.
#
# Usage: scripts/fuzz.sh [target ...]   (default: every target)
#   FUZZ_SECONDS  seconds per target (default 300)
#   FUZZ_JOBS     fuzzing processes per target (default 1)
# The inputs found are kept in build-fuzz/corpus/<target> for the next run;
# the seeds are fuzz/corpus/<target>, and fuzz/regressions/<target> holds the
# inputs of earlier findings, which every run replays first. Each run adds a
# line to build-fuzz/logs/history.tsv (executions and seconds per target), so
# the executions of all runs can be added up.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${FUZZ_SECONDS:-300}
jobs=${FUZZ_JOBS:-1}
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(line_parser whole_run)

bash scripts/setup.sh cmake ninja-build clang libclang-rt-14-dev
build=$root/build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSPED_FUZZ=ON -DSPED_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}"

# The runs work in a folder of their own per fuzzing process, on a RAM disk
# when there is one: a run creates and deletes about thirty files.
tmp_parent=/dev/shm
[ -d "$tmp_parent" ] && [ -w "$tmp_parent" ] || tmp_parent=$build
tmp=$(mktemp -d "$tmp_parent/spedconv-fuzz.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# A 32 MiB quarantine instead of 256: a whole run frees about 1 MiB, so a use
# after free within an input is still caught, and the fuzzer no longer
# cycles through 256 MiB of fresh pages (a third of a whole run's time).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:quarantine_size_mb=32
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The longest input per target. The line parser keeps 8 KiB: its rows of one
# block table then fill more than one 4 KiB arena chunk. A whole run keeps
# 2 KiB (twice the largest seed, some 45 lines): a valid run costs half as
# much again at 8 KiB, its output lines cross chunks from the smallest valid
# export on, and in 150 s from the seeds 2 KiB reached 4000 edges, 8 KiB 3743.
declare -A max_len=([line_parser]=8192 [whole_run]=2048)
history=$build/logs/history.tsv
failed=()
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  findings=$build/findings/$t
  log=$build/logs/$t.log
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  seeds=("$root/fuzz/corpus/$t")
  [ -d "$root/fuzz/regressions/$t" ] && seeds+=("$root/fuzz/regressions/$t")
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="${max_len[$t]}"
           -dict="$root/fuzz/export.dict" -artifact_prefix="$findings/" -print_final_stats=1)
  [ "$jobs" -gt 1 ] && options+=(-fork="$jobs")
  echo "== $t: $seconds s"
  status=0
  started=$(date +%s)
  (cd "$tmp" && TMPDIR=$tmp "$build/fuzz/fuzz_$t" "${options[@]}" "$corpus" "${seeds[@]}") >"$log" 2>&1 || status=$?
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec)|^Done ' "$log" || true
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ -z "$runs" ]; then
    # Fork mode prints no final stats: its last progress line counts the
    # executions of all its processes.
    runs=$(sed -n 's/^#\([0-9][0-9]*\): cov:.*/\1/p' "$log" | tail -1)
    spent=$(( $(date +%s) - started ))
    [ -n "$runs" ] && [ "$spent" -gt 0 ] && rate=$(( runs / spent ))
  fi
  [ -f "$history" ] || printf 'date\ttarget\tseconds\texecutions\texec_per_s\texit\n' >"$history"
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$(date -u +%FT%TZ)" "$t" "$(( $(date +%s) - started ))" "${runs:-0}" "${rate:-0}" "$status" >>"$history"
  awk -F'\t' -v t="$t" 'NR > 1 && $2 == t { n += $4; s += $3 } END { printf "%s: %d executions in %d s over all runs of build-fuzz/logs/history.tsv\n", t, n, s }' "$history"
  if [ "$status" -ne 0 ]; then
    echo "$t: finding (exit $status); log $log, inputs in $findings:"
    grep -E 'ERROR|SUMMARY|expectation broken|runtime error' "$log" | head -20 || true
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Findings in: ${failed[*]}"
  exit 1
fi
