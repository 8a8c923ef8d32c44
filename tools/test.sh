#!/usr/bin/env bash
# Builds everything and runs every test twice: an optimised build and an
# AddressSanitizer + UndefinedBehaviorSanitizer build; then runs the thread test (kroscribe on
# several threads against one) in a ThreadSanitizer build, and each libFuzzer target for
# about a minute (KRO_FUZZ_SECONDS). Installs missing build tools first. This is the run that
# CI makes.
#
#   bash tools/test.sh --quick
#
# is the edit loop instead: builds the optimised build only and runs its unit and end-to-end
# tests and fuzz corpus replays, leaving out the slow suites (ctest labels "hostile" and
# "packaging"). It installs nothing, so run the full command once on a new machine first.
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
case "${1:-}" in
  --quick) quick=1 ;;
  "") ;;
  *) echo "usage: bash tools/test.sh [--quick]" >&2; exit 2 ;;
esac
[ "$quick" = 1 ] || bash tools/deps.sh test

jobs=$(nproc 2>/dev/null || echo 2)

# The quick run leaves out the suites that take minutes.
ctest_args=()
[ "$quick" = 0 ] || ctest_args=(-LE 'hostile|packaging')

run_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" "${ctest_args[@]}")
}

echo "== optimised build"
run_build build/release -DCMAKE_BUILD_TYPE=Release -DKRO_BUILD_BENCH=ON
[ "$quick" = 0 ] || exit 0
echo "== sanitizer build"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
run_build build/asan -DCMAKE_BUILD_TYPE=Debug -DKRO_SANITIZE=ON
echo "== thread test under ThreadSanitizer"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKRO_THREAD_SANITIZE=ON \
  >/dev/null
cmake --build build/tsan -j "$jobs" --target kroscribe kroScriptor_test
# A race report makes a run print it and exit with 66, so the comparison with -j 1 fails.
TSAN_OPTIONS=halt_on_error=1:exitcode=66 \
  build/tsan/tests/kroScriptor_test --gtest_filter='kroScriptorThreads.*'
echo "== fuzz targets (${KRO_FUZZ_SECONDS:-60} s each, on copies of their corpora)"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DKRO_BUILD_FUZZ=ON \
  -DKRO_BUILD_TESTS=OFF >/dev/null
cmake --build build/fuzz -j "$jobs" --target fuzz
# All four targets at once: a minute of wall time, shared by the cores.
FUZZ_JOBS=4 bash fuzz/run.sh build/fuzz "${KRO_FUZZ_SECONDS:-60}"
