#!/usr/bin/env bash
# Builds the programs and runs them on the bundled examples and on the project's own library.
# The pages go to out/ (one folder per run); the default templates are copied next to them,
# which is where the programs look first, so nothing needs to be installed.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
bash tools/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc 2>/dev/null || echo 2)" --target kroscribe vqdebug

run_in() {
  local dir=$1; shift
  rm -rf "$dir" && mkdir -p "$dir"
  cp templates/*.template "$dir"/
  (cd "$dir" && "$@") || echo "(exit status $? from: $*)"
}

run_in out/examples "$top/build/release/kroscribe" "$top/examples/engine" "$top/examples/tools"
run_in out/lib "$top/build/release/kroscribe" "$top/lib"
run_in out/node "$top/build/release/vqdebug" "$top/examples/node/vqLamp.cxx"

echo
echo "Open these pages:"
echo "  $top/out/examples/kroIndex.html"
echo "  $top/out/lib/kroIndex.html"
ls "$top"/out/node/*.html 2>/dev/null | grep -v -e vqIndex -e vqRevisions | sed 's/^/  /' || true
