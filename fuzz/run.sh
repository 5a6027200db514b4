#!/usr/bin/env bash
# Runs one fuzz target.
#   fuzz/run.sh replay BINARY TARGET FUZZ_BUILD_DIR            every input of fuzz/corpus/TARGET once
#   fuzz/run.sh run    BINARY TARGET FUZZ_BUILD_DIR SECONDS    fuzzing from the seeds and the corpus
# A failing input is written to FUZZ_BUILD_DIR/artifacts/; keep it in fuzz/corpus/TARGET/ once fixed.
# Every allocation above 64 MB counts as a failure: no input may make a reader ask for that much.
set -euo pipefail
mode=$1 binary=$2 target=$3 build=$4 seconds=${5:-5}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
corpus=$root/fuzz/corpus/$target
options=(-malloc_limit_mb=64 -rss_limit_mb=2048 -timeout=10)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

case $mode in
replay)
    shopt -s nullglob
    inputs=("$corpus"/*)
    if [[ ${#inputs[@]} -eq 0 ]]; then
        echo "fuzz_$target: no regression inputs"
        exit 0
    fi
    exec "$binary" "${options[@]}" "${inputs[@]}"
    ;;
run)
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir -p "$work/corpus" "$build/artifacts"
    dirs=("$work/corpus")
    for d in "$root/fuzz/seeds/$target" "$build/seeds/$target" "$corpus"; do
        [[ -d $d ]] && dirs+=("$d")
    done
    "$binary" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$target-" "${dirs[@]}"
    ;;
*)
    echo "usage: $0 replay|run BINARY TARGET FUZZ_BUILD_DIR [SECONDS]" >&2
    exit 2
    ;;
esac
