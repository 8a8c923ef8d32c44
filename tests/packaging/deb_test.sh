#!/usr/bin/env bash
# Builds the Debian package with CPack and checks it without installing it on this machine:
# its exact file list (everything under /usr, nothing under /usr/local), its control fields,
# lintian's verdict (no error; the other tags it finds are printed), and that the programs
# and man pages unpacked from it work, the programs finding the packaged templates by
# themselves.
#
#   deb_test.sh <source dir> <build dir> <scratch dir>
set -euo pipefail
source_dir=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
scratch=$3
for tool in cpack dpkg-deb dpkg-shlibdeps man lintian; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (bash tools/deps.sh installs it)" >&2; exit 1; }
done
rm -rf "$scratch" && mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)

. "$(dirname "$0")/own_templates.sh"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; echo "FAIL: cpack" >&2; exit 1; }
debs=("$scratch"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: not one package: ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}
echo "package: $deb"

# Every file of the package, and nothing else.
expected=$(sort <<EOF2
./usr/bin/kroscribe
./usr/bin/vqdebug
./usr/share/man/man1/kroscribe.1.gz
./usr/share/man/man1/vqdebug.1.gz
./usr/share/doc/kroscriptor/copyright
./usr/share/doc/kroscriptor/changelog.gz
./usr/lib/cmake/kroscribe/kroscribeConfig.cmake
./usr/lib/cmake/kroscribe/kroscribeConfigVersion.cmake
./usr/lib/cmake/kroscribe/kroscribeAddDocs.cmake
./usr/share/kroscriptor/kroClass.template
./usr/share/kroscriptor/kroIndex.template
./usr/share/kroscriptor/kroRevisions.template
./usr/share/kroscriptor/vqClass.template
./usr/share/kroscriptor/vqIndex.template
./usr/share/kroscriptor/vqRevisions.template
EOF2
)
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
[ "$actual" = "$expected" ] || fail "file list differs:"$'\n'"$(diff <(echo "$expected") <(echo "$actual"))"
dpkg-deb -c "$deb" | awk '$6 ~ /bin\/(kroscribe|vqdebug)$/ && $1 != "-rwxr-xr-x" { exit 1 }' ||
  fail "the programs are not executable"

[ "$(dpkg-deb -f "$deb" Package)" = kroscriptor ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = 0.2 ] || fail "package version"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libmimalloc; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

status=0
lintian --display-info --fail-on error "$deb" >"$scratch/lintian.log" 2>&1 || status=$?
sed 's/^/lintian: /' "$scratch/lintian.log"
[ "$status" = 0 ] || fail "lintian reports errors (status $status, tags above)"

# The unpacked programs and man pages, as an installed package would run them; the programs
# run from an empty folder and must take the templates of the package.
root=$scratch/root
dpkg-deb -x "$deb" "$root"
status=0
"$root/usr/bin/kroscribe" >/dev/null 2>"$scratch/usage" || status=$?
[ "$status" = 255 ] && grep -q '^Usage: .*kroscribe {directory}$' "$scratch/usage" ||
  fail "kroscribe without arguments: status $status, $(cat "$scratch/usage")"
status=0
"$root/usr/bin/vqdebug" >/dev/null 2>"$scratch/usage" || status=$?
[ "$status" = 255 ] && grep -q '^Usage: .*vqdebug filename' "$scratch/usage" ||
  fail "vqdebug without arguments: status $status, $(cat "$scratch/usage")"
check_own_templates "$root/usr" "$source_dir" "$scratch/work"
for name in kroscribe vqdebug; do
  page=$root/usr/share/man/man1/$name.1.gz
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$name.1.gz: $warnings"
  MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | grep -q "^SYNOPSIS" ||
    fail "$name.1.gz does not render"
done

[ "$failures" -eq 0 ] || exit 1
echo "package: file list, control fields, lintian, programs and man pages checked"
