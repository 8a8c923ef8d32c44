#!/usr/bin/env bash
# What a run leaves in its output folder when things go wrong around it:
#   kill       a run is killed (SIGKILL) at many moments while it rewrites a folder of
#              complete pages made with other templates: every page is afterwards the old or
#              the new version, never a third thing;
#   fsize      a run under a file size limit that one page exceeds: that page is reported
#              once ("File too large"), stays as it was, and every other page is written;
#   hardlinks  pages that share their file (hard links, as in a snapshot) are written apart,
#              the same at every thread count;
#   fifo       vqdebug with a FIFO and a link under its page name: the FIFO is refused, the
#              link replaced, and neither run waits;
#   concurrent two runs with different templates write one folder at once, several times:
#              every page is one run's or the other's version.
#
#   bash tests/reliability/run.sh BIN_DIR TEMPLATE_DIR
#
# Each case is bounded in time (a timeout around every run) and needs no more than two cores.
set -u
bin=$(cd "${1:?usage: run.sh BIN_DIR TEMPLATE_DIR}" && pwd)
templates=$(cd "${2:?usage}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $case: $*"; failures=$((failures + 1)); }
begin() { case=$1; before=$failures; }
pass() { [ "$failures" -ne "$before" ] || echo "ok   $case${1:+ ($1)}"; }

# Sources: many small files and a few larger ones, so that a run takes a noticeable time.
mkdir -p "$work/src"
for i in $(seq 1 250); do
  {
    echo "// description: source $i"
    echo "// category: $([ $((i % 3)) = 0 ] && echo none || echo Tools)"
    for f in $(seq 1 $((i % 7 == 0 ? 400 : 20))); do
      echo "int C$i::f$f(int n) {"
      echo "// step $f"
      echo "if (n > $f) { g(n); }"
      echo "}"
    done
  } >"$work/src/s$i.cxx"
done
# Templates A (the defaults) and B (each with a line more): every page differs between them.
mkdir -p "$work/A" "$work/B"
cp "$templates"/*.template "$work/A/"
for t in "$templates"/*.template; do
  { echo "<!-- B -->"; cat "$t"; } >"$work/B/$(basename "$t")"
done
# run TEMPLATES OUT [ARGS...]: kroscribe with the templates of TEMPLATES into OUT.
run() {
  local t=$1 o=$2
  shift 2
  (cd "$work/$t" && exec timeout 60 "$bin/kroscribe" -o "$o" "$@" "$work/src")
}
run A "$work/refA" >/dev/null 2>&1 || { echo "FAIL: the run with templates A failed"; exit 1; }
run B "$work/refB" >/dev/null 2>&1 || { echo "FAIL: the run with templates B failed"; exit 1; }
pages=$(cd "$work/refA" && ls)

(cd "$work/refA" && sha256sum -- $pages) >"$work/sumsA"
(cd "$work/refB" && sha256sum -- $pages) >"$work/sumsB"
# The files that do not depend on the templates (the search data) are the same in both
# versions: they are checked, but counted as neither.
count=$(awk 'FILENAME == ARGV[1] { A[$2] = $1; next } A[$2] != $1 { n++ } END { print n + 0 }' \
  "$work/sumsA" "$work/sumsB")

# Checks that every page of folder is version A or B, counting them in a and b (one checksum
# process per folder). Temporary files of a killed run (".<page>.XXXXXX") may stay; anything
# else is a fault.
versions() {
  local folder=$1 neither
  (cd "$folder" && sha256sum -- $pages 2>/dev/null) >"$work/sums"
  read -r a b neither < <(awk '
    FILENAME == ARGV[1] { A[$2] = $1; next }
    FILENAME == ARGV[2] { B[$2] = $1; next }
    { seen[$2] = 1; if ($1 == A[$2] && $1 == B[$2]) next
      if ($1 == A[$2]) a++; else if ($1 == B[$2]) b++; else bad = bad " " $2 }
    END { for (p in A) if (!(p in seen)) bad = bad " " p; print a + 0, b + 0, bad }
  ' "$work/sumsA" "$work/sumsB" "$work/sums")
  [ -z "$neither" ] || fail "pages in $folder that are neither version:$neither"
  local other
  # Besides the pages: the record of the pages a run made, and temporary files a killed run
  # left behind.
  other=$(cd "$folder" && ls -A | grep -v -x -F "$pages" | grep -v -x -F .kroScriptor-pages |
    grep -v -E '^\..*\.[A-Za-z0-9]{6}$')
  [ -z "$other" ] || fail "unexpected files in $folder: $other"
}

begin kill
start=$(date +%s%N)
run B "$work/time" -j 1 >/dev/null 2>&1
took=$((($(date +%s%N) - start) / 1000000))  # ms for a whole run
mixed=0
for k in $(seq 1 20); do
  rm -rf "$work/out" && cp -a "$work/refA" "$work/out"
  (cd "$work/B" && exec "$bin/kroscribe" -o "$work/out" -j 1 "$work/src" >/dev/null 2>&1) &
  pid=$!
  sleep "$(awk -v t="$took" -v k="$k" 'BEGIN { printf "%.3f", t * k / 20 / 1000 }')"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  versions "$work/out"
  [ "$a" -gt 0 ] && [ "$b" -gt 0 ] && mixed=$((mixed + 1))
done
# The kills are spread over a whole run's time: some must have landed in its middle.
[ "$mixed" -gt 0 ] || fail "no kill landed while pages were being written (a run takes $took ms)"
pass "20 kills over $count pages, $mixed in the middle of the pages"

begin fsize
rm -rf "$work/out" && cp -a "$work/refA" "$work/out"
err=$( (cd "$work/B" && ulimit -f 64 && exec timeout 60 "$bin/kroscribe" -o "$work/out" "$work/src") 2>&1 >/dev/null)
status=$?
big=$(cd "$work/refB" && find . -maxdepth 1 -name '*.html' -size +64k -printf '%f\n' | sort)
[ $status -eq 1 ] || fail "exit status $status, expected 1"
expected=""
for page in $big; do
  case $page in kroIndex.html | kroRevisions.html) writer=kroScriptor ;; *) writer=kroDocument ;; esac
  expected+="ERROR: $writer could not create page '$work/out/$page'"$'\n'"$work/out/$page: File too large"$'\n'
done
sorted() { printf '%s\n' "$1" | paste - - | sort; }
[ "$(sorted "$err")" = "$(sorted "${expected%$'\n'}")" ] || fail "standard error: $err"
versions "$work/out"
[ "$a" = "$(echo "$big" | wc -l)" ] && [ $((a + b)) = "$count" ] ||
  fail "$a pages kept and $b written, expected the $(echo "$big" | wc -l) over the limit kept"
for page in $big; do cmp -s "$work/out/$page" "$work/refA/$page" || fail "$page changed"; done
[ -n "$big" ] && pass "$(echo "$big" | wc -l) pages over the limit kept, the rest written"

begin hardlinks
for jobs in 1 8; do
  rm -rf "$work/out" && cp -a "$work/refA" "$work/out"
  ln -f "$work/out/s1.html" "$work/out/s2.html"
  ln -f "$work/out/kroIndex.html" "$work/out/s4.html"
  cp -al "$work/out" "$work/snapshot"
  run B "$work/out" -j "$jobs" >/dev/null 2>&1 || fail "-j $jobs: status $?"
  versions "$work/out"
  [ "$b" = "$count" ] || fail "-j $jobs: only $b of $count pages written"
  cmp -s "$work/snapshot/s1.html" "$work/refA/s1.html" || fail "-j $jobs: the snapshot changed"
  rm -rf "$work/snapshot"
done
pass

begin fifo
mkdir -p "$work/vq" && cd "$work/vq" && cp "$templates"/vq*.template .
cp "$work/src/s1.cxx" "$work/src/s2.cxx" .
mkfifo s1.html
echo outside >"$work/outside.txt"
ln -s "$work/outside.txt" s2.html
err=$(timeout 20 "$bin/vqdebug" s1.cxx 2>&1 >/dev/null)
status=$?
[ $status -eq 1 ] && [ "$err" = "ERROR: kroDocument could not create page 's1.html'
s1.html: not a regular file" ] || fail "FIFO: status $status, $err"
[ -p s1.html ] || fail "the FIFO is gone"
timeout 20 "$bin/vqdebug" s2.cxx >/dev/null 2>&1 || fail "link: status $?"
[ -f s2.html ] && [ ! -L s2.html ] && [ "$(cat "$work/outside.txt")" = outside ] ||
  fail "the link was followed"
cd "$work"
pass

begin concurrent
rm -rf "$work/out" && mkdir -p "$work/out"
for round in 1 2 3 4 5; do
  run A "$work/out" -j 1 >/dev/null 2>&1 &
  first=$!
  run B "$work/out" -j 1 >/dev/null 2>&1
  status=$?
  wait "$first" || fail "round $round: run A exited with $?"
  [ $status -eq 0 ] || fail "round $round: run B exited with $status"
  versions "$work/out"
  [ $((a + b)) = "$count" ] || fail "round $round: $a + $b of $count pages"
  [ -z "$(cd "$work/out" && ls -A | grep '^\.' | grep -v -x -F .kroScriptor-pages)" ] ||
    fail "round $round: temporary files left"
done
pass "5 rounds of two runs at once"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
