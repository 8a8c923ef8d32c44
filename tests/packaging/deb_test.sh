#!/usr/bin/env bash
# Builds the Debian package with CPack and checks it without installing it on this machine:
# its exact file list, its control fields, and that the programs and man pages unpacked from
# it work.
#
#   deb_test.sh <source dir> <build dir> <scratch dir> <template dir>
set -euo pipefail
source_dir=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
scratch=$3
template_dir=$4
for tool in cpack dpkg-deb dpkg-shlibdeps man; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (bash tools/deps.sh installs it)" >&2; exit 1; }
done
rm -rf "$scratch" && mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; echo "FAIL: cpack" >&2; exit 1; }
debs=("$scratch"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: not one package: ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}
echo "package: $deb"

# Every file of the package, and nothing else.
template_dir=${template_dir%/}
expected=$(sort <<EOF2
./usr/bin/kroscribe
./usr/bin/vqdebug
./usr/share/man/man1/kroscribe.1.gz
./usr/share/man/man1/vqdebug.1.gz
./usr/lib/cmake/kroscribe/kroscribeConfig.cmake
./usr/lib/cmake/kroscribe/kroscribeConfigVersion.cmake
./usr/lib/cmake/kroscribe/kroscribeAddDocs.cmake
.$template_dir/kroClass.template
.$template_dir/kroIndex.template
.$template_dir/kroRevisions.template
.$template_dir/vqClass.template
.$template_dir/vqIndex.template
.$template_dir/vqRevisions.template
EOF2
)
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
[ "$actual" = "$expected" ] || fail "file list differs:"$'\n'"$(diff <(echo "$expected") <(echo "$actual"))"
dpkg-deb -c "$deb" | awk '$6 ~ /bin\/(kroscribe|vqdebug)$/ && $1 != "-rwxr-xr-x" { exit 1 }' ||
  fail "the programs are not executable"

[ "$(dpkg-deb -f "$deb" Package)" = kroscriptor ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = 0.2 ] || fail "package version"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

# The unpacked programs and man pages, as an installed package would run them; the
# templates come from the package too.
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
work=$scratch/work
mkdir -p "$work"
cp "$root$template_dir"/*.template "$work/"
(cd "$work" && "$root/usr/bin/kroscribe" "$source_dir/examples/engine" >/dev/null &&
  "$root/usr/bin/vqdebug" "$source_dir/examples/node/vqLamp.cxx" >/dev/null) ||
  fail "the packaged programs failed on the examples"
for page in kroIndex.html kroRevisions.html Scene.html vqLamp.html; do
  [ -s "$work/$page" ] || fail "the packaged programs did not write $page"
done
for name in kroscribe vqdebug; do
  page=$root/usr/share/man/man1/$name.1.gz
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$name.1.gz: $warnings"
  MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | grep -q "^SYNOPSIS" ||
    fail "$name.1.gz does not render"
done

[ "$failures" -eq 0 ] || exit 1
echo "package: file list, control fields, programs and man pages checked"
