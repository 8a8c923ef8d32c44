#!/usr/bin/env bash
# Fails when an option that a program's --help lists, which is its table of options, has no
# item of its own in the OPTIONS section of its man page: a line such as
#   .BR \-r ", " \-\-recursive        or        .BI "\-\-exclude " pattern
# that names the long form and, when the option has one, the short form before it.
#
#   man_options_test.sh <source dir> <program dir>
set -euo pipefail
source_dir=$1
bin=$2
failures=0
for name in kroscribe vqdebug; do
  page=$source_dir/man/$name.1
  items=$(sed -n '/^\.SH OPTIONS/,/^\.SH [^O]/p' "$page" | grep -E '^\.B[IR]? ' || true)
  help=$("$bin/$name" --help)
  # "  -r, --recursive   ..." gives "r recursive", "      --version   ..." gives " version".
  options=$(grep -E '^  (-[[:alnum:]], |    )--[[:alnum:]]' <<<"$help" |
            sed -E 's/^ *(-([[:alnum:]]), )?--([[:alnum:]-]+).*/\2 \3/')
  [ -n "$options" ] || { echo "FAIL: $name --help lists no option" >&2; failures=$((failures + 1)); }
  while IFS=' ' read -r short long; do
    [ -n "$long" ] || { long=$short; short=""; }
    pattern="\\\\-\\\\-$long([\" ]|\$)"
    [ -z "$short" ] || pattern="\\\\-$short \", \" $pattern"
    if ! grep -qE "$pattern" <<<"$items"; then
      echo "FAIL: $page has no item for ${short:+-$short, }--$long" >&2
      failures=$((failures + 1))
    fi
  done <<<"$options"
done
[ "$failures" -eq 0 ] || exit 1
echo "man pages: an item for every option of --help"
