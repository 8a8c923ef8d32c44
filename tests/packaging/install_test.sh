#!/usr/bin/env bash
# Installs the build under a temporary prefix and checks that the install follows it:
#   - every file that the install wrote (install_manifest.txt) lies under the prefix, and the
#     default templates are in <prefix>/share/kroscriptor/;
#   - the installed programs, run from a folder without templates, find those templates by
#     themselves (a marker added to the installed copies shows in the pages, so a template
#     from any other place would be noticed).
#
#   install_test.sh <source dir> <build dir> <scratch dir>
set -euo pipefail
source_dir=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" ||
  { cat "$scratch/install.log"; echo "FAIL: cmake --install" >&2; exit 1; }
manifest=$build/install_manifest.txt
[ -s "$manifest" ] || { echo "FAIL: no $manifest" >&2; exit 1; }
outside=$(grep -v "^$prefix/" "$manifest" || true)
[ -z "$outside" ] || fail "installed outside the prefix $prefix:"$'\n'"$outside"
for template in "$source_dir"/templates/*.template; do
  name=$(basename "$template")
  grep -qx "$prefix/share/kroscriptor/$name" "$manifest" ||
    fail "$name not installed in $prefix/share/kroscriptor/"
done
for program in kroscribe vqdebug; do
  grep -qx "$prefix/bin/$program" "$manifest" || fail "$program not installed in $prefix/bin/"
done

# The programs run from an empty folder, with the installed templates marked.
marker="<!-- installed under $prefix -->"
for template in "$prefix"/share/kroscriptor/*.template; do
  echo "$marker" >>"$template"
done
work=$scratch/work
mkdir -p "$work"
(cd "$work" && "$prefix/bin/kroscribe" "$source_dir/examples/engine" >/dev/null &&
  "$prefix/bin/vqdebug" "$source_dir/examples/node/vqLamp.cxx" >/dev/null) ||
  fail "the installed programs failed on the examples"
for page in kroIndex.html kroRevisions.html Scene.html vqLamp.html; do
  grep -qF "$marker" "$work/$page" 2>/dev/null ||
    fail "$page was not written from the templates in $prefix/share/kroscriptor/"
done

[ "$failures" -eq 0 ] || exit 1
echo "install: $(wc -l <"$manifest") files, all under the prefix; the installed programs use its templates"
