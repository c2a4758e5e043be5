#!/usr/bin/env bash
# Runs every fuzz target listed in BUILD_DIR/fuzzers.txt for SECONDS each, or until it has run RUNS
# inputs when RUNS is given (0: no such limit), at most JOBS at a time, in the order listed, and sums up
# executions and findings. A target's own libFuzzer options, such as a longest input, stand in
# fuzz/<target>.options beside its source. New interesting inputs collect in BUILD_DIR/corpus/<target>/,
# inputs that made a target fail in BUILD_DIR/findings/<target>/. Fails when any target found something.
set -euo pipefail
build_dir=${1:?build directory}
seconds=${2:-60}
jobs=${3:-2}
runs=${4:-0}

run_one() {
  local name=$1 program=$2 seeds=$3 build_dir=$4 seconds=$5 runs=$6
  local options_file
  options_file="$(dirname "$(dirname "$seeds")")/$name.options"
  local -a options=()
  if [[ -f $options_file ]]; then read -r -a options <"$options_file"; fi
  if [[ $runs -gt 0 ]]; then options+=("-runs=$runs"); fi
  mkdir -p "$build_dir/corpus/$name" "$build_dir/findings/$name"
  "$program" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 "${options[@]}" \
    -artifact_prefix="$build_dir/findings/$name/" "$build_dir/corpus/$name" "$seeds" \
    >"$build_dir/$name.log" 2>&1 || true
}
export -f run_one

mkdir -p "$build_dir/findings"
xargs -P "$jobs" -L 1 bash -c 'run_one "$0" "$1" "$2" "'"$build_dir"'" "'"$seconds"'" "'"$runs"'"' <"$build_dir/fuzzers.txt"

status=0
while read -r name _program _seeds; do
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build_dir/$name.log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$build_dir/$name.log" | tail -1)
  findings=$(find "$build_dir/findings/$name" -type f | wc -l)
  coverage=$(grep -o 'cov: [0-9]*' "$build_dir/$name.log" | tail -1 || true)
  echo "$name: ${executions:-?} executions (${speed:-?} a second; at most ${seconds} s), ${coverage:-cov: ?}, $findings finding(s)"
  if [[ $findings -gt 0 || -z $executions ]]; then
    status=1
    find "$build_dir/findings/$name" -type f -printf '  %p\n'
    echo "  log: $build_dir/$name.log"
  fi
done <"$build_dir/fuzzers.txt"
exit $status
