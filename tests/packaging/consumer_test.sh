#!/usr/bin/env bash
# Installs the built project into a staging directory and builds a small project that uses
# find_package(kroscribe) and kroscribe_add_docs() against it.
#
#   consumer_test.sh <build dir> <scratch dir>
#
# The install is staged with DESTDIR under a prefix that does not exist, so nothing lands
# outside the scratch directory and the consumer finds the package, and through it the
# programs and their templates, at a place other than the one they were installed for.
# Checked: the pages are written, with the templates named by the package or with those the
# programs find by themselves; a second build with nothing changed runs nothing; a changed,
# an added and a removed source file each rebuild the pages.
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$2
for tool in ninja; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (bash tools/deps.sh installs it)" >&2; exit 1; }
done
rm -rf "$scratch" && mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)

fail() { echo "FAIL: $*" >&2; exit 1; }

stage=$scratch/stage
prefix=/opt/kroscriptor-test
DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >"$scratch/install.log"
[ -f "$stage$prefix/share/kroscriptor/kroIndex.template" ] ||
  fail "templates not installed in $prefix/share/kroscriptor"
[ -x "$stage$prefix/bin/kroscribe" ] || fail "kroscribe not installed in $prefix/bin"

project=$scratch/consumer
mkdir -p "$project/src"
cat >"$project/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.16)
project(consumer NONE)
# A later minor version must be refused: 0.x releases may change the function.
find_package(kroscribe 0.3 QUIET)
if(kroscribe_FOUND)
  message(FATAL_ERROR "kroscribe 0.3 was accepted from version \${kroscribe_VERSION}")
endif()
find_package(kroscribe 0.2 REQUIRED)
if(NOT KROSCRIBE_SHARE_DIR STREQUAL "$stage$prefix/share/kroscriptor")
  message(FATAL_ERROR "KROSCRIBE_SHARE_DIR is \${KROSCRIBE_SHARE_DIR}")
endif()
kroscribe_add_docs(apidocs DIRECTORIES src TEMPLATE_DIRECTORY "\${KROSCRIBE_SHARE_DIR}")
# Without TEMPLATE_DIRECTORY the staged kroscribe finds the templates beside itself.
kroscribe_add_docs(alldocs DIRECTORIES src/ OUTPUT_DIRECTORY html ALL)
EOF
cat >"$project/src/Widget.cxx" <<'EOF'
// description: A widget of the consumer project
// category: Core
void Widget::draw()
{
    // paint the background first
    paint();
}
EOF

cmake -S "$project" -B "$project/build" -G Ninja -DCMAKE_PREFIX_PATH="$stage$prefix" \
  >"$scratch/configure.log" || { cat "$scratch/configure.log"; fail "configure"; }
grep -q "$stage$prefix/bin/kroscribe" "$project/build/build.ninja" ||
  fail "the docs rule does not run the staged kroscribe"

docs=$project/build/apidocs
stamp=$project/build/apidocs.kroscribe-stamp
build_docs() { cmake --build "$project/build" --target apidocs >"$scratch/build.log" 2>&1 ||
  { cat "$scratch/build.log"; fail "building apidocs ($1)"; }; }
ran() { grep -q "Writing the kroscribe pages of apidocs" "$scratch/build.log"; }

build_docs "first build"
ran || fail "first build did not run kroscribe"
for page in kroIndex.html kroRevisions.html Widget.html kroIndex.template; do
  [ -f "$docs/$page" ] || fail "first build: $page missing in $docs"
done
grep -q 'href="Widget.html"' "$docs/kroIndex.html" || fail "index does not link Widget.html"

first=$(stat -c %y "$stamp" "$docs/kroIndex.html")
build_docs "nothing changed"
ran && fail "second build with nothing changed ran kroscribe again"
[ "$(stat -c %y "$stamp" "$docs/kroIndex.html")" = "$first" ] ||
  fail "second build with nothing changed touched the stamp or the index"

echo "    // and the border" >>"$project/src/Widget.cxx"
build_docs "changed source"
ran || fail "a changed source file did not rebuild the pages"
grep -q "and the border" "$docs/Widget.html" || fail "Widget.html not rewritten"

# Added and removed files are found by the build alone, without running cmake by hand.
cat >"$project/src/Gadget.cxx" <<'EOF'
// description: A gadget
// category: Core
void Gadget::run()
{
}
EOF
build_docs "added source"
ran || fail "an added source file did not rebuild the pages"
grep -q 'href="Gadget.html"' "$docs/kroIndex.html" || fail "index does not link the added file"
[ -f "$docs/Gadget.html" ] || fail "no page for the added file"

rm "$project/src/Gadget.cxx"
build_docs "removed source"
ran || fail "a removed source file did not rebuild the pages"
grep -q 'href="Gadget.html"' "$docs/kroIndex.html" && fail "index still links the removed file"

# ALL puts the other target into the default build, with its own output directory.
cmake --build "$project/build" >"$scratch/build.log" 2>&1 || { cat "$scratch/build.log"; fail "default build"; }
[ -f "$project/build/html/kroIndex.html" ] || fail "ALL target not built by the default build"

echo "consumer project: pages written, up to date when nothing changed, rebuilt on change"
