#!/usr/bin/env bash
# The hostile-input suite: runs the built programs on inputs that people meet when they point
# them at source trees they did not write (binary blobs with a .cxx name, one-line files of
# tens of megabytes, nesting a million levels deep, groups, literals and comments left open at
# the end of the file, entries that are directories, dangling links or FIFOs, self-referring
# documentation tags, page templates with enormous lines). Every case must end within its time
# limit, with the expected exit status and messages, with no sanitizer report, and with every
# page complete (ending in the template's last line).
#
#   bash tests/hostile/run.sh BIN_DIR TEMPLATE_DIR release|sanitizer [kroscribe|vqdebug]
#
# BIN_DIR holds kroscribe, vqdebug and hostile_gen; TEMPLATE_DIR the default page templates.
# The last argument limits the run to the cases of one program (so that the two halves can
# run side by side). The big inputs are generated here, at test time.
#
# Sizes: in the optimised build one-line inputs are 50 MB. Under AddressSanitizer every
# reallocation copies, and a token grows by 64 bytes per reallocation, so one token of n
# bytes costs time quadratic in n (a 1 MB token takes about 47 s there); the sanitizer build
# therefore runs the same cases with single tokens of 256 KB and one-line files of 4 MB.
# Inputs made of many tokens (a million nested braces or statements) keep their full size in
# both builds.
set -u
bin=${1:?usage: run.sh BIN_DIR TEMPLATE_DIR release|sanitizer}
templates=${2:?usage}
mode=${3:?usage}
only=${4:-}
bin=$(cd "$bin" && pwd)
templates=$(cd "$templates" && pwd)
gen=$bin/hostile_gen
# Inputs and pages reach hundreds of megabytes: a memory file system, when there is one,
# keeps the suite from waiting on the disk. Each case's folder goes when the next one starts.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  work=$(mktemp -d /dev/shm/kro-hostile-XXXXXX)
else
  work=$(mktemp -d)
fi
trap 'rm -rf "$work"' EXIT

if [ "$mode" = sanitizer ]; then
  token=$((256 * 1024))      # bytes of one token
  line=$((4 * 1024 * 1024))  # bytes of a one-line file of many tokens
  depth_tokens=$((128 * 1024))
  limit=240
else
  token=$((50 * 1024 * 1024))
  line=$((50 * 1024 * 1024))
  depth_tokens=1000000
  limit=60
fi
depth=1000000
passed=0
failed=0

# A fresh working directory holding the default templates and an empty src/.
setup() {
  [ -n "${dir:-}" ] && rm -rf "$dir"
  dir=$work/$1
  mkdir -p "$dir/src"
  cp "$templates"/*.template "$dir"/
}

fail() {
  echo "FAIL $name: $*"
  ok=0
}

# check NAME STATUS STDERR PAGE... runs the command in $cmd (an array) in $dir and checks it.
# STDERR is the exact text expected on standard error. Standard output must stay empty
# unless the case sets dumps=1 (a dump was asked for). A case may set post to a command that
# checks more once the pages are complete; what it prints is the failure.
check() {
  name=$1 status=$2 err=$3
  shift 3
  ok=1
  local start end
  start=$(date +%s.%N)
  (cd "$dir" && exec timeout -k 5 "$limit" "${cmd[@]}" >"$work/$name.out" 2>"$work/$name.err" </dev/null)
  local got=$?
  end=$(date +%s.%N)
  local seconds
  seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')
  if [ $got -eq 124 ] || [ $got -eq 137 ]; then
    fail "no end within $limit s"
  elif [ $got -ne "$status" ]; then
    fail "exit status $got, expected $status"
  fi
  if grep -qE 'Sanitizer|runtime error:' "$work/$name.err"; then
    fail "sanitizer report:"
    head -20 "$work/$name.err"
  elif [ "$(cat "$work/$name.err")" != "$err" ]; then
    fail "standard error differs:"
    head -c 2000 "$work/$name.err"
    echo "--- expected:"
    echo "$err"
  fi
  if [ -s "$work/$name.out" ] && [ "${dumps:-0}" != 1 ]; then
    fail "unexpected standard output:"
    head -c 2000 "$work/$name.out"
  fi
  local page
  for page in "$@"; do
    if [ ! -f "$dir/$page" ]; then
      fail "page $page not written"
    elif [ "$(grep -v '^$' "$dir/$page" | tail -n 1)" != "</html>" ]; then
      fail "page $page is not complete"
    fi
  done
  if [ $ok -eq 1 ] && [ -n "${post:-}" ]; then
    local problem
    problem=$(eval "$post")
    [ -z "$problem" ] || fail "$problem"
  fi
  dumps=0
  post=
  rm -f "$work/$name.out" "$work/$name.err"
  if [ $ok -eq 1 ]; then
    passed=$((passed + 1))
    printf 'ok   %-22s %7s s\n' "$name" "$seconds"
  else
    failed=$((failed + 1))
    printf 'FAIL %-22s %7s s\n' "$name" "$seconds"
  fi
}

gen() { "$gen" "$@" || { echo "hostile_gen $* failed"; exit 1; }; }

# Whether the cases of program are to run.
want() { [ -z "$only" ] || [ "$only" = "$1" ]; }

project_pages=(kroIndex.html kroRevisions.html)
kro=("$bin/kroscribe" src)

if want kroscribe; then
  setup binary
  gen binary $((1024 * 1024)) "$dir/src/blob.cxx"
  cmd=("${kro[@]}"); check binary 0 "" "${project_pages[@]}" blob.html

  setup one-line-word
  gen word "$token" "$dir/src/word.cxx"
  cmd=("${kro[@]}"); check one-line-word 0 "" "${project_pages[@]}" word.html

  setup one-line-comment
  gen comment "$token" "$dir/src/comment.cxx"
  post='[ "$(stat -c %s "$dir/comment.html")" -gt "$token" ] || echo "no description on the page"'
  cmd=("${kro[@]}"); check one-line-comment 0 "" "${project_pages[@]}" comment.html

  setup one-line-code
  gen code "$line" "$dir/src/code.cxx"
  cmd=("${kro[@]}"); check one-line-code 0 "" "${project_pages[@]}" code.html

  for kind in braces statements bare; do
    setup "nested-$kind"
    gen "$kind" "$depth" "$dir/src/$kind.cxx"
    cmd=("${kro[@]}"); check "nested-$kind" 0 "" "${project_pages[@]}" "$kind.html"
  done

  setup nested-parens
  gen parens "$depth_tokens" "$dir/src/parens.cxx"
  cmd=("${kro[@]}"); check nested-parens 0 "" "${project_pages[@]}" parens.html

  for kind in open-group open-literal open-comment; do
    setup "$kind"
    gen "$kind" "$token" "$dir/src/$kind.cxx"
    cmd=("${kro[@]}"); check "$kind" 0 "" "${project_pages[@]}" "$kind.html"
  done

  setup entry-directory
  mkdir "$dir/src/dir.cxx"
  cmd=("${kro[@]}")
  check entry-directory 1 "ERROR: kroDocStream could not open file 'src/dir.cxx'
src/dir.cxx: Is a directory" "${project_pages[@]}" dir.html

  setup dangling-link
  ln -s "$dir/nowhere.cxx" "$dir/src/gone.cxx"
  cmd=("${kro[@]}")
  check dangling-link 1 "ERROR: kroDocStream could not open file 'src/gone.cxx'
src/gone.cxx: No such file or directory" "${project_pages[@]}" gone.html

  setup fifo
  mkfifo "$dir/src/pipe.cxx"
  cmd=("${kro[@]}")
  check fifo 1 "ERROR: kroDocStream could not open file 'src/pipe.cxx'
src/pipe.cxx: not a regular file" "${project_pages[@]}" pipe.html

  setup self-reference
  printf '%s\n' '// author: &description;&description; and &author;' \
    '/* description: x&description;&author; &&description; */' \
    '// revision: &revision;&revision;' 'int A::f() { }' >"$dir/src/self.cxx"
  post='[ "$(stat -c %s "$dir/self.html")" -lt $((64 << 20)) ] || echo "self.html passed 64 MB"'
  cmd=("${kro[@]}"); check self-reference 0 "" "${project_pages[@]}" self.html

  setup long-template-lines
  if [ "$mode" = sanitizer ]; then placeholders=100000; else placeholders=2000000; fi
  gen template "$placeholders" "$dir/kroClass.template" "$work/long.expected"
  echo '// author: Ann' >"$dir/src/long.cxx"
  post='cmp -s "$dir/long.html" "$work/long.expected" || echo "long.html differs from expected"'
  cmd=("${kro[@]}"); check long-template-lines 0 "" "${project_pages[@]}" long.html

  # A file in place of a directory is documented; followed by a slash, it is no directory.
  setup file-argument
  echo '// author: Ann' >"$dir/src/a.cxx"
  cmd=("$bin/kroscribe" src/a.cxx)
  check file-argument 0 "" "${project_pages[@]}" a.html

  setup directory-is-a-file
  echo '// author: Ann' >"$dir/src/a.cxx"
  cmd=("$bin/kroscribe" src/a.cxx/)
  check directory-is-a-file 1 "ERROR: kroScriptor could not open directory 'src/a.cxx/'
src/a.cxx/: Not a directory" "${project_pages[@]}"
fi

# The message tool reads one file; its page is named after it.
if want vqdebug; then
  vq=("$bin/vqdebug")

  setup vq-binary
  gen binary $((1024 * 1024)) "$dir/blob.cxx"
  cmd=("${vq[@]}" blob.cxx print); dumps=1; check vq-binary 0 "" blob.html

  for kind in statements bare; do
    setup "vq-nested-$kind"
    gen "$kind" "$depth" "$dir/$kind.cxx"
    cmd=("${vq[@]}" "$kind.cxx"); check "vq-nested-$kind" 0 "" "$kind.html"
  done

  setup vq-nested-parens
  gen parens "$depth_tokens" "$dir/parens.cxx"
  cmd=("${vq[@]}" parens.cxx); check vq-nested-parens 0 "" parens.html

  # The variables dump lists every level of a nested call with its whole printed form, so
  # its size grows with the square of the depth; a thousand levels make a few megabytes.
  setup vq-dump-nested-parens
  gen parens 1000 "$dir/parens.cxx"
  cmd=("${vq[@]}" parens.cxx print); dumps=1; check vq-dump-nested-parens 0 "" parens.html

  setup vq-one-line-code
  gen code "$line" "$dir/code.cxx"
  cmd=("${vq[@]}" code.cxx); check vq-one-line-code 0 "" code.html

  setup vq-open-literal
  gen open-literal "$token" "$dir/open.cxx"
  cmd=("${vq[@]}" open.cxx); check vq-open-literal 0 "" open.html

  setup vq-fifo
  mkfifo "$dir/pipe.cxx"
  cmd=("${vq[@]}" pipe.cxx)
  check vq-fifo 1 "ERROR: kroDocStream could not open file './pipe.cxx'
./pipe.cxx: not a regular file" pipe.html

  setup vq-dangling-link
  ln -s "$dir/nowhere.cxx" "$dir/gone.cxx"
  cmd=("${vq[@]}" gone.cxx)
  check vq-dangling-link 1 "ERROR: kroDocStream could not open file './gone.cxx'
./gone.cxx: No such file or directory" gone.html
fi

echo "hostile ($mode): $passed passed, $failed failed"
[ "$failed" -eq 0 ]
