#!/usr/bin/env bash
# Fails when a C++ file of the library, the programs or the tests is not as clang-format
# writes it with the project's .clang-format, and names each such file. Format them with
#   clang-format -i lib/*.h lib/*.cxx ...
# Formatting differs between clang-format versions; the one the project is formatted with
# is major version 14 (Debian's "clang-format" package on the build machine). With another
# major version, or none installed, the test is skipped (exit 77).
#
#   format_test.sh <source dir>
set -euo pipefail
cd "$1"
if ! command -v clang-format >/dev/null; then
  echo "clang-format is not installed: skipped"
  exit 77
fi
version=$(clang-format --version | sed -nE 's/.*version ([0-9]+)\..*/\1/p')
if [ "$version" != 14 ]; then
  echo "clang-format $version formats differently from version 14: skipped"
  exit 77
fi
failures=0
for file in lib/*.h lib/*.cxx kroscribe/*.cxx vqdebug/*.h vqdebug/*.cxx tests/*.h tests/*.cxx; do
  if ! clang-format --dry-run -Werror "$file" >/dev/null 2>&1; then
    echo "not formatted: $file"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || { echo "$failures files are not formatted"; exit 1; }
