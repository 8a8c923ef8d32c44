#!/usr/bin/env bash
# Checks the man pages as man-db shows them: no formatter warning, a NAME line that whatis
# can index, the usual sections, and, for the built pages, the places of the template lookup:
# the configured fixed directory and share/kroscriptor/ beside the program.
#
#   man_test.sh <source dir> <build dir> <template dir>
set -euo pipefail
source_dir=$1
build=$2
template_dir=$3
for tool in man lexgrog; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (bash tools/deps.sh installs it)" >&2; exit 1; }
done

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

for name in kroscribe vqdebug; do
  built=$build/man/$name.1.gz
  [ -f "$built" ] || built=$build/man/$name.1
  for page in "$source_dir/man/$name.1" "$built"; do
    [ -f "$page" ] || { fail "$page is missing"; continue; }
    warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page: formatter warnings:"$'\n'"$warnings"
    lexgrog "$page" | grep -q "\"$name - " || fail "$page: no NAME line for $name"
    text=$(MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null)
    for section in NAME SYNOPSIS DESCRIPTION TEMPLATES ENVIRONMENT "EXIT STATUS" DIAGNOSTICS \
                   FILES EXAMPLES "SEE ALSO"; do
      grep -q "^$section\$" <<<"$text" || fail "$page: no section $section"
    done
  done
  MANWIDTH=200 man -E UTF-8 -l "$built" 2>/dev/null | grep -qF "$template_dir" ||
    fail "$built does not name the template directory $template_dir"
  MANWIDTH=200 man -E UTF-8 -l "$built" 2>/dev/null | grep -qF "share/kroscriptor/" ||
    fail "$built does not name share/kroscriptor/"
done

[ "$failures" -eq 0 ] || exit 1
echo "man pages: no warnings, all sections present"
