#!/usr/bin/env bash
# Installs the tools that a fresh Debian machine may lack, and prints their packages first.
#
#   bash tools/deps.sh build   what building and running the programs needs: cmake, ninja, g++
#                              and the mimalloc allocator
#   bash tools/deps.sh test    that, and what the tests, benchmarks, fuzzers and packaging
#                              checks need (the default)
#
# When another apt or dpkg holds the package manager's locks, it waits for them, up to ten
# minutes, instead of failing at once.
set -euo pipefail
part=${1:-test}
case "$part" in
  build|test) ;;
  *) echo "usage: bash tools/deps.sh [build|test]" >&2; exit 2 ;;
esac
need=()
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v g++ >/dev/null || need+=(g++)
[ -f /usr/include/mimalloc.h ] || need+=(libmimalloc-dev)
if [ "$part" = test ]; then
  [ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
  [ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
  # The fuzz build: clang, with libFuzzer and the sanitizer runtimes (libclang-rt-NN-dev).
  command -v clang++ >/dev/null || need+=(clang)
  compgen -G '/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a' >/dev/null ||
    need+=(libclang-rt-dev)
  # The packaging checks: man pages, the Debian package and its lint, and the pages in tidy
  # and a browser.
  command -v man >/dev/null || need+=(man-db)
  command -v groff >/dev/null || need+=(groff-base)
  command -v dpkg-shlibdeps >/dev/null || need+=(dpkg-dev)
  command -v lintian >/dev/null || need+=(lintian)
  command -v file >/dev/null || need+=(file)
  command -v tidy >/dev/null || need+=(tidy)
  command -v chromium >/dev/null || need+=(chromium)
  # The format check of the sources.
  command -v clang-format >/dev/null || need+=(clang-format)
fi
# The longest wait for the package manager's locks, in seconds.
lock_wait=600

# apt_get ARGS...: apt-get ARGS as root, waiting for the locks. apt-get waits for the lock of
# dpkg by itself (DPkg::Lock::Timeout), but not for the lock of a directory of its own (the
# package lists that "apt-get update" writes, the downloaded packages), so a run that failed
# for one of those is tried again every 5 seconds.
apt_get() {
  local log waited=0 status
  log=$(mktemp)
  while true; do
    status=0
    $sudo_cmd env DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@" 2>"$log" || status=$?
    if [ "$status" -ne 0 ] && [ "$waited" -lt "$lock_wait" ] &&
       grep -q "Unable to lock directory" "$log"; then
      [ "$waited" -gt 0 ] || echo "waiting for another package manager to finish" >&2
      sleep 5
      waited=$((waited + 5))
      continue
    fi
    cat "$log" >&2
    rm -f "$log"
    return "$status"
  done
}

if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  apt_get update -qq
  # The build part takes exactly its four packages; the test part the usual extras too.
  extras=()
  [ "$part" = test ] || extras=(--no-install-recommends)
  apt_get install -y -qq "${extras[@]}" "${need[@]}" >/dev/null
fi
