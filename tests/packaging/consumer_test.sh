#!/usr/bin/env bash
# Installs the built project into a staging directory and builds a small project that uses
# find_package(kroscribe) and kroscribe_add_docs() against it.
#
#   consumer_test.sh <build dir> <scratch dir>
#
# The install is staged with DESTDIR under a prefix that does not exist, so nothing lands
# outside the scratch directory and the consumer finds the package, and through it the
# programs and their templates, at a place other than the one they were installed for.
# Checked: the pages are written, with the templates of TEMPLATE_DIRECTORY or with those the
# programs find by themselves, and the
# templates stay out of the output directory; a second build with nothing changed runs
# nothing; a changed, an added and a removed source file each rebuild the pages; RECURSIVE and
# EXTENSIONS read subdirectories (not hidden ones) and other endings, and a file added below
# rebuilds the pages; EXCLUDE leaves files out.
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
installed_templates=$stage$prefix/share/kroscriptor
[ -f "$installed_templates/kroIndex.template" ] ||
  fail "templates not installed in $prefix/share/kroscriptor"
[ -x "$stage$prefix/bin/kroscribe" ] || fail "kroscribe not installed in $prefix/bin"

project=$scratch/consumer
mkdir -p "$project/src"
# The project's own design: the installed templates with a mark in the index.
cp -r "$installed_templates" "$project/templates"
echo "<!-- consumer design -->" >>"$project/templates/kroIndex.template"
cat >"$project/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.16)
project(consumer NONE)
# A later minor version must be refused: 0.x releases may change the function.
find_package(kroscribe 0.3 QUIET)
if(kroscribe_FOUND)
  message(FATAL_ERROR "kroscribe 0.3 was accepted from version \${kroscribe_VERSION}")
endif()
find_package(kroscribe 0.2 REQUIRED)
kroscribe_add_docs(apidocs DIRECTORIES src TEMPLATE_DIRECTORY templates)
if(NOT KROSCRIBE_SHARE_DIR STREQUAL "$stage$prefix/share/kroscriptor")
  message(FATAL_ERROR "KROSCRIBE_SHARE_DIR is \${KROSCRIBE_SHARE_DIR}")
endif()
# Without TEMPLATE_DIRECTORY the staged kroscribe finds the templates beside itself.
kroscribe_add_docs(alldocs DIRECTORIES src/ OUTPUT_DIRECTORY html ALL)
kroscribe_add_docs(treedocs DIRECTORIES src RECURSIVE EXTENSIONS .cpp .cc
                   EXCLUDE "*_test.c*" TEMPLATE_DIRECTORY templates)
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

# Below src: a subfolder with another ending, a deeper one, and a hidden one.
source_file() {
  local name
  name=$(basename "$1")
  mkdir -p "$(dirname "$1")"
  printf '// description: %s\n// category: Core\nvoid %s::run()\n{\n}\n' "$2" "${name%%.*}" >"$1"
}
source_file "$project/src/Helper.cc" "another ending"
source_file "$project/src/net/Socket.cpp" "a subfolder"
source_file "$project/src/net/deep/Packet.cxx" "a deeper subfolder"
source_file "$project/src/.cache/Stale.cxx" "a hidden folder"
source_file "$project/src/net/Socket_test.cpp" "left out by EXCLUDE"

cmake -S "$project" -B "$project/build" -G Ninja -DCMAKE_PREFIX_PATH="$stage$prefix" \
  >"$scratch/configure.log" || { cat "$scratch/configure.log"; fail "configure"; }
grep -q "$stage$prefix/bin/kroscribe" "$project/build/build.ninja" ||
  fail "the docs rule does not run the staged kroscribe"

docs=$project/build/apidocs
stamp=$project/build/apidocs.kroscribe-stamp
# build_docs WHAT [TARGET]: builds TARGET (default apidocs); ran [TARGET] tells whether that
# build ran kroscribe.
build_docs() { cmake --build "$project/build" --target "${2:-apidocs}" >"$scratch/build.log" 2>&1 ||
  { cat "$scratch/build.log"; fail "building ${2:-apidocs} ($1)"; }; }
ran() { grep -q "Writing the kroscribe pages of ${1:-apidocs} " "$scratch/build.log"; }

build_docs "first build"
ran || fail "first build did not run kroscribe"
for page in kroIndex.html kroRevisions.html Widget.html; do
  [ -f "$docs/$page" ] || fail "first build: $page missing in $docs"
done
grep -q 'href="Widget.html"' "$docs/kroIndex.html" || fail "index does not link Widget.html"
grep -q "consumer design" "$docs/kroIndex.html" || fail "the templates of TEMPLATE_DIRECTORY were not used"
ls "$docs"/*.template >/dev/null 2>&1 && fail "templates copied among the pages in $docs"
for page in Helper.html Socket.html Packet.html Stale.html; do
  [ -f "$docs/$page" ] && fail "apidocs reads .cxx files of src alone but wrote $page"
done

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

# RECURSIVE and EXTENSIONS: subfolders and other endings are read, a hidden folder is not;
# the pages mirror the source tree.
tree=$project/build/treedocs
build_docs "recursive" treedocs
ran treedocs || fail "treedocs did not run kroscribe"
for page in Widget.html Helper.html net/Socket.html net/deep/Packet.html; do
  [ -f "$tree/$page" ] || fail "treedocs: $page missing in $tree"
done
[ -z "$(find "$tree" -name 'Stale.html')" ] || fail "treedocs read the hidden folder"
[ -z "$(find "$tree" -name 'Socket_test*')" ] || fail "treedocs read a file that EXCLUDE names"
source_file "$project/src/net/deep/Frame.cpp" "added below"
build_docs "added below" treedocs
ran treedocs || fail "a source added in a subfolder did not rebuild treedocs"
[ -f "$tree/net/deep/Frame.html" ] || fail "no page for the source added in a subfolder"
echo "// changed" >>"$project/src/.cache/Stale.cxx"
build_docs "hidden file changed" treedocs
ran treedocs && fail "a changed file in a hidden folder rebuilt treedocs"

# ALL puts the other target into the default build, with its own output directory.
cmake --build "$project/build" >"$scratch/build.log" 2>&1 || { cat "$scratch/build.log"; fail "default build"; }
[ -f "$project/build/html/kroIndex.html" ] || fail "ALL target not built by the default build"

echo "consumer project: pages written, up to date when nothing changed, rebuilt on change," \
  "recursive and other endings read, excluded files left out"
