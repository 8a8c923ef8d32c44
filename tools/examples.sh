#!/usr/bin/env bash
# Builds the programs and runs them on the bundled examples, and makes the project's own
# reference pages (the docs target).
# The pages go to out/ (one folder per run); the default templates are copied next to them,
# which is where the programs look first (the built programs would also find those of the
# build tree beside them), so nothing needs to be installed. Of the system's packages it
# needs only cmake, ninja and g++, and installs those that are missing. The build, without
# the tests (which need more), has a folder of its own, build/examples, so that it leaves the
# settings of the test builds alone. It builds everything that build installs (the programs,
# the templates, the compressed man pages and changelog), so `cmake --install build/examples`
# works after it.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
echo "examples: installing what the build needs if missing (cmake, ninja-build, g++)"
bash tools/deps.sh build
cmake -S . -B build/examples -G Ninja -DCMAKE_BUILD_TYPE=Release -DKRO_BUILD_TESTS=OFF >/dev/null
cmake --build build/examples -j "$(nproc 2>/dev/null || echo 2)"
bin=$top/build/examples/bin
# The project's own pages, through its docs target.
cmake --build build/examples --target docs >/dev/null

run_in() {
  local dir=$1; shift
  rm -rf "$dir" && mkdir -p "$dir"
  cp templates/*.template "$dir"/
  (cd "$dir" && "$@") || echo "(exit status $? from: $*)"
}

run_in out/examples "$bin/kroscribe" "$top/examples/engine" "$top/examples/tools" \
  "$top/examples/node"
run_in out/node "$bin/vqdebug" "$top/examples/node/vqLamp.cxx"

echo
echo "Open these pages:"
echo "  $top/out/examples/kroIndex.html"
echo "  $top/build/examples/docs/kroIndex.html"
ls "$top"/out/node/*.html 2>/dev/null | grep -v -e vqIndex -e vqRevisions | sed 's/^/  /' || true
