#!/usr/bin/env bash
# Kills spedconv with SIGKILL at random moments of large runs and checks that
# no output file and no run log stand under their final names afterwards
# (unless whole: the kill came after the file was renamed into place), and
# that a later run in the same folder gives the same file as an undisturbed run.
#
#   scripts/kill-test.sh [rounds] [journal lines] [build folder] [kind]
#
# Defaults: 30 rounds, 300000 journal lines, build-rel (configured as Release
# when missing), kind fcont. The kind is the file of the successful run:
# fcont (an FCONT file) or g (an ECD book G, with its referential chart).
# Each round kills one successful run and one failed run (the same export
# with an unknown line at its head, which ends in a run log). Exits non-zero
# when a round left a file under a final name or its later run differed.
set -euo pipefail

rounds=${1:-30}
lines=${2:-300000}
build=${3:-build-rel}
kind=${4:-fcont}
case "$kind" in
    fcont | g) ;;
    *) echo "kill-test.sh: the kind is fcont or g, not $kind" >&2; exit 2 ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ ! -x "$build/src/spedconv" ] || [ ! -x "$build/bench/gen_export" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPED_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build" -j2 --target spedconv gen_export >/dev/null
fi
code=$(sed -n 's/^SPED_ACCESS_CODE:STRING=//p' "$build/CMakeCache.txt")
program="$root/$build/src/spedconv"

work=$(mktemp -d /tmp/spedconv-kill.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/ok" "$work/bad" "$work/ref"
cp "$program" "$work/bin/spedconv"

if [ "$kind" = g ]; then
    # A book G run checks its referential codes against the chart beside the export.
    "$root/$build/bench/gen_export" "$work/ok/export.txt" "$lines" 7 --ref "$work/ok/pr_sped.ref" >/dev/null
    cp "$work/ok/pr_sped.ref" "$work/bad/pr_sped.ref"
    cp "$work/ok/pr_sped.ref" "$work/ref/pr_sped.ref"
else
    "$root/$build/bench/gen_export" "$work/ok/export.txt" "$lines" 7 --fcont >/dev/null
fi
{ printf '|Z|\n'; cat "$work/ok/export.txt"; } >"$work/bad/export.txt"

# One undisturbed run of each kind gives the files a later run must match,
# and its length bounds the moment of the kill.
run() {  # folder
    (cd "$1" && "$work/bin/spedconv" "$code;export.txt,out.txt" </dev/null >/dev/null 2>&1)
}
declare -A expected duration
for run_kind in ok bad; do
    cp "$work/$run_kind/export.txt" "$work/ref/export.txt"
    start=$(date +%s%N)
    run "$work/ref"
    duration[$run_kind]=$(( ($(date +%s%N) - start) / 1000000 ))
    [ -f "$work/ref/out.txt" ] || { echo "the undisturbed $run_kind run wrote no file" >&2; exit 1; }
    expected[$run_kind]=$(sha256sum <"$work/ref/out.txt")
    echo "undisturbed $run_kind run: ${duration[$run_kind]} ms, $(stat -c %s "$work/$run_kind/export.txt") byte export, $(stat -c %s "$work/ref/out.txt") byte file"
    rm -f "$work/ref/out.txt"
done

failures=0
killed=0
finished=0
temp_rounds=0
after_commit=0
for ((round = 1; round <= rounds; ++round)); do
    for run_kind in ok bad; do
        dir="$work/$run_kind"
        delay=$(( RANDOM * 32768 + RANDOM ))
        delay=$(( delay % (duration[$run_kind] + 1) ))
        (cd "$dir" && exec "$work/bin/spedconv" "$code;export.txt,out.txt" </dev/null >/dev/null 2>&1) &
        pid=$!
        sleep "$(printf '0.%03d' $((delay % 1000)))"
        sleep $((delay / 1000))
        kill -KILL "$pid" 2>/dev/null || true
        # The exit status tells a killed run (128 + 9) from one that had ended.
        status=0
        wait "$pid" 2>/dev/null || status=$?
        if [ "$status" -eq 137 ]; then
            killed=$((killed + 1))
            # Killed after the file was renamed into place (while the work
            # files are deleted), the whole file may stand; nothing less may.
            if [ -e "$dir/out.txt" ]; then
                if [ "$(sha256sum <"$dir/out.txt")" = "${expected[$run_kind]}" ]; then
                    after_commit=$((after_commit + 1))
                else
                    echo "round $round, $run_kind run killed after $delay ms: a partial out.txt stands" >&2
                    failures=$((failures + 1))
                fi
            fi
        else
            finished=$((finished + 1))
        fi
        # A later run in the same folder works and gives the undisturbed bytes.
        run "$dir"
        if [ ! -f "$dir/out.txt" ] || [ "$(sha256sum <"$dir/out.txt")" != "${expected[$run_kind]}" ]; then
            echo "round $round, $run_kind run after a kill at $delay ms: the later run differs" >&2
            failures=$((failures + 1))
        fi
        rm -f "$dir/out.txt"
        # The work files of the killed run are gone after the later run; a
        # temporary file the killed run was writing stays under its own name.
        left=$(ls -A "$dir" | grep -v -x -e export.txt -e pr_sped.ref -e '~spedconv-.*' || true)
        if [ -n "$left" ]; then
            echo "round $round, $run_kind: left after the later run: $(echo $left)" >&2
            failures=$((failures + 1))
        fi
        temps=$(ls -A "$dir" | grep -c -e '^~spedconv-' || true)
        [ "$temps" -gt 0 ] && temp_rounds=$((temp_rounds + 1))
        rm -f "$dir"/~spedconv-*
    done
done
echo "kind: $kind, rounds: $rounds, killed: $killed, ended before the kill: $finished, killed after the whole file stood: $after_commit, kills that left a temporary file: $temp_rounds, failures: $failures"
[ "$failures" -eq 0 ]
