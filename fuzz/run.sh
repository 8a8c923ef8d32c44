#!/usr/bin/env bash
# Runs the libFuzzer targets of a fuzz build, each on a fresh copy of its seed corpus, and
# fails when any of them reports a finding (a crash, a sanitizer report, a time-out, a leak or
# running out of memory).
#
#   bash fuzz/run.sh BUILD_DIR SECONDS [TARGET...]
#
# BUILD_DIR is a build configured with -DKRO_BUILD_FUZZ=ON and clang; SECONDS is the time
# given to each target; without TARGET names every *_fuzz target is run. At most two targets
# run at a time (FUZZ_JOBS overrides). A finding's input is kept in BUILD_DIR/fuzz/findings/;
# the corpus a run grew is left in BUILD_DIR/fuzz/grown/<target>/ for inspection. Each target's
# last lines (executions, coverage) are printed; the whole log is BUILD_DIR/fuzz/<target>.log.
set -uo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
build=${1:?usage: fuzz/run.sh BUILD_DIR SECONDS [TARGET...]}
seconds=${2:?usage: fuzz/run.sh BUILD_DIR SECONDS [TARGET...]}
shift 2
build=$(cd "$build" && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cxx; do targets+=("$(basename "$source" .cxx)"); done
fi
jobs=${FUZZ_JOBS:-2}
findings=$build/fuzz/findings
mkdir -p "$findings"

run_one() {
  local target=$1
  local binary=$build/fuzz/$target
  local corpus=$top/fuzz/corpus/${target%_fuzz}
  local grown=$build/fuzz/grown/$target
  local log=$build/fuzz/$target.log
  if [ ! -x "$binary" ]; then
    echo "$target: not built in $build/fuzz" >"$log"
    return 1
  fi
  rm -rf "$grown" && mkdir -p "$grown"
  cp "$corpus"/* "$grown"/
  # The scratch files of the target go to a directory of their own, removed afterwards.
  # Pages and sources are written for every input: a memory file system keeps that cheap.
  local scratch
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    scratch=$(mktemp -d /dev/shm/kro-fuzz-XXXXXX)
  else
    scratch=$(mktemp -d)
  fi
  TMPDIR=$scratch ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} "$binary" \
    -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/$target-" "$grown" >"$log" 2>&1
  local status=$?
  rm -rf "$scratch"
  return $status
}

pids=()
names=()
failed=0
wait_one() {
  local pid=${pids[0]} name=${names[0]}
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
  if wait "$pid"; then
    echo "== $name: no finding"
  else
    echo "== $name: FAILED (see $build/fuzz/$name.log)"
    failed=1
  fi
  grep -E '^(#[0-9]+.*(DONE|pulse)|Done [0-9]+ runs|stat::number_of_executed_units|stat::peak_rss_mb)' \
    "$build/fuzz/$name.log" | tail -4 | sed 's/^/   /'
  grep -E '(ERROR|WARNING): |runtime error|SUMMARY|Test unit written' "$build/fuzz/$name.log" |
    head -10 | sed 's/^/   /'
}
for target in "${targets[@]}"; do
  if [ ${#pids[@]} -ge "$jobs" ]; then wait_one; fi
  run_one "$target" &
  pids+=($!)
  names+=("$target")
done
while [ ${#pids[@]} -gt 0 ]; do wait_one; done
exit $failed
