#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer, writes their seeds, and runs every target for
# the given number of minutes, one after another. A run that stops on a finding starts again with
# the corpus it has built, until the target's time is used up. Prints, per target, the inputs
# executed, the findings (crashes, leaks, time-outs, out-of-memory) and the inputs that took over
# 10 s, all of which stay in <build>/fuzz/findings/<target>/.
#
#     tools/fuzz/run-all.sh [minutes per target, default 10] [target ...]
#
# Environment: THUDVANE_FUZZ_BUILD (build folder, default build-fuzz), THUDVANE_JOBS (compile
# jobs, default 2). Needs clang and its libFuzzer runtime (Debian: clang, libclang-rt-14-dev).
set -euo pipefail
cd "$(dirname "$0")/../.."

minutes="${1:-10}"
shift || true
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
    targets=(preset_xml bank sample update_reply host_state)
fi

build="${THUDVANE_FUZZ_BUILD:-build-fuzz}"
jobs="${THUDVANE_JOBS:-2}"

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR=1

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTHUDVANE_FUZZ=ON \
      -DTHUDVANE_BUILD_TESTS=OFF -DTHUDVANE_BUILD_BENCH=OFF -DTHUDVANE_HOST_TEST=OFF > /dev/null
cmake --build "$build" --target thudvane_fuzz_all --parallel "$jobs"

work="$build/fuzz"
"$build/tools/fuzz/thudvane_fuzz_seeds" "$work/seeds" > /dev/null

# JUCE keeps a few objects for the life of the process; they are not leaks of a run.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"

summary=()
for target in "${targets[@]}"; do
    corpus="$work/corpus/$target"
    findings="$work/findings/$target"
    log="$work/logs/$target.log"
    mkdir -p "$corpus" "$findings" "$(dirname "$log")"
    cp -n "$work/seeds/$target"/* "$corpus"/
    : > "$log"

    # Findings are counted from what this run writes; earlier runs' files stay beside them.
    marker="$work/logs/$target.start"
    touch "$marker"
    executions=0
    runs=0
    deadline=$(( $(date +%s) + minutes * 60 ))
    while :; do
        left=$(( deadline - $(date +%s) ))
        [ "$left" -gt 0 ] || break
        runs=$(( runs + 1 ))
        # -timeout: an input that takes longer than 10 s is a hang; -rss_limit_mb: a run that
        # asks for more than 2 GB (one allocation or in all) is an out-of-memory finding.
        "$build/tools/fuzz/thudvane_fuzz_$target" "$corpus" -max_total_time="$left" -timeout=10 \
            -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" >> "$log" 2>&1 || true
        done_now=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$' || echo 0)
        executions=$(( executions + done_now ))
        # Stats appear once per run; count each run's figure once.
        sed -i 's/stat::number_of_executed_units/stat::counted_executed_units/' "$log"
    done

    found=$(find "$findings" -maxdepth 1 -type f -newer "$marker" \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    slow=$(find "$findings" -maxdepth 1 -type f -newer "$marker" -name 'slow-unit-*' | wc -l)
    line=$(printf '%-14s %6d min  %12d executions  %4d findings  %4d slow inputs  %3d runs  corpus %d' \
           "$target" "$minutes" "$executions" "$found" "$slow" "$runs" "$(ls "$corpus" | wc -l)")
    echo "$line"
    summary+=("$line")
done

echo
echo "Summary (findings in $work/findings/<target>/):"
printf '%s\n' "${summary[@]}"
