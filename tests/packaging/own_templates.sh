# Sourced by the install and package tests, which define fail().
#
#   check_own_templates <prefix> <source dir> <work dir>
#
# Runs <prefix>/bin/kroscribe and vqdebug on the bundled examples from the new, empty folder
# <work dir>, after marking the templates in <prefix>/share/kroscriptor/; calls fail for a
# failed run and for each page that does not carry the mark, i.e. was not written from those
# templates (a template from any other place of the lookup would be noticed).
check_own_templates() {
  local prefix=$1 source_dir=$2 work=$3
  local marker="<!-- from $prefix/share/kroscriptor/ -->"
  local template page
  for template in "$prefix"/share/kroscriptor/*.template; do
    echo "$marker" >>"$template"
  done
  mkdir -p "$work"
  (cd "$work" && "$prefix/bin/kroscribe" "$source_dir/examples/engine" >/dev/null &&
    "$prefix/bin/vqdebug" "$source_dir/examples/node/vqLamp.cxx" >/dev/null) ||
    fail "the programs in $prefix/bin failed on the examples"
  for page in kroIndex.html kroRevisions.html Scene.html vqLamp.html; do
    grep -qF "$marker" "$work/$page" 2>/dev/null ||
      fail "$page was not written from the templates in $prefix/share/kroscriptor/"
  done
}
