#!/usr/bin/env bash
# Runs both programs of a build over a fixed set of inputs and prints one line per output
# (every page written, standard output, standard error and the exit status of each run) with
# its SHA-256. Two builds whose lists are equal wrote the same bytes everywhere: the check
# behind a change that must not change any output.
#
#   bash tools/outputs.sh BIN_DIR [CORPUS_DIR] > list
#
# BIN_DIR holds kroscribe and vqdebug. CORPUS_DIR (default: the visualization corpus beside
# the project, when present) is run at debug levels 0 to 2; the examples at 0 to 5.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
bin=$(cd "$1" && pwd)
corpus=${2:-$top/../shared/corpus/vtk-filters/src}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The inputs are reached through the same relative paths from every checkout, since paths
# show in pages and traces.
mkdir -p "$work/in"
cp -r "$top/examples" "$top/tests/data" "$work/in/"
mkdir -p "$work/in/data/vq/lamp"
cp "$top/tests/e2e/vqdebug_lamp/in/lamp.cxx" "$work/in/data/vq/lamp/"
[ -d "$corpus" ] && ln -s "$corpus" "$work/in/corpus"

# run NAME LEVEL COMMAND...: runs COMMAND in a fresh folder holding the default templates.
run() {
  local name=$1 level=$2; shift 2
  local dir=$work/run/$name
  mkdir -p "$dir"
  cp "$top"/templates/*.template "$dir"/
  local status=0
  (cd "$dir" && KROSCRIPTOR_DEBUG=$level "$@" >"$work/$name.stdout" 2>"$work/$name.stderr") ||
    status=$?
  echo "$status" >"$work/$name.status"
  for f in "$work/$name".stdout "$work/$name".stderr "$work/$name".status "$dir"/*.html; do
    [ -f "$f" ] || continue
    echo "$name/$(basename "$f") $(sha256sum <"$f" | cut -c1-64)"
  done
  rm -rf "$dir" "$work/$name".*
}

for level in 0 1 2 3 4 5; do
  run "examples-$level" "$level" "$bin/kroscribe" ../../in/examples/engine \
    ../../in/examples/tools ../../in/data/document ../../in/data/document/src ../../in/missing
  for dump in "" variables functions statements comments print; do
    run "lamp-$level-${dump:-page}" "$level" "$bin/vqdebug" ../../in/examples/node/vqLamp.cxx $dump
  done
  run "vq-lamp-data-$level" "$level" "$bin/vqdebug" ../../in/data/vq/lamp/lamp.cxx print
done
if [ -d "$corpus" ]; then
  for level in 0 1 2; do
    run "corpus-$level" "$level" "$bin/kroscribe" ../../in/corpus
  done
  for name in vtkImprintFilter vtkAMRCutPlane; do
    [ -f "$corpus/$name.cxx" ] && run "corpus-vq-$name" 3 "$bin/vqdebug" "../../in/corpus/$name.cxx" print
  done
fi
