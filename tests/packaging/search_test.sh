#!/usr/bin/env bash
# The search of the default index page in headless Chromium, from file:// as a reader opens
# the pages: a query typed into the box lists the function first, and Enter opens its class
# page at the function's line (location.hash "#L<n>", an element of that id holding the
# name); the arrow keys move from the box to the first result and back. Two projects: a small one under -r (pages in folders, one data file), and one with
# more functions than the data hold in one file, so that the page loads the shard of the
# query's first letter on demand.
#
#   search_test.sh <source dir> <program dir> <output dir>
#
# Exits 77 (skipped) when chromium is not installed.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
bin=$(cd "$2" && pwd)
out=$3
command -v chromium >/dev/null || { echo "SKIP: chromium is not installed"; exit 77; }
rm -rf "$out" && mkdir -p "$out"
out=$(cd "$out" && pwd)

# The small project: two folders, a function that shares a prefix with a class, an exact
# name that must rank above names that begin with it.
mkdir -p "$out/small/tree/a" "$out/small/tree/b"
cat >"$out/small/tree/a/Scene.cxx" <<'SRC'
// description: the scene
// category: Core
Scene::Scene()
{
}

void Scene::update(float dt)
{
  // move on
}

int SceneGraph::add(Node* n)
{
  return 1;
}
SRC
cat >"$out/small/tree/b/Addendum.cxx" <<'SRC'
// description: a class whose name begins with "add"
// category: Tools
Addendum::Addendum()
{
}

void Addendum::addAll()
{
}
SRC
# The large project: 52,000 one-line functions in two files.
mkdir -p "$out/large/tree"
for part in 1 2; do
  awk -v part=$part 'BEGIN {
    print "// category: Generated"
    for (i = 0; i < 26000; i++) printf "void Gen%d::%c%dWork() { }\n", part, 97 + i % 26, i
  }' >"$out/large/tree/Gen$part.cxx"
done

for project in small large; do
  mkdir -p "$out/$project/run"
  cp "$source_dir"/templates/*.template "$out/$project/run/"
  (cd "$out/$project/run" && "$bin/kroscribe" -q -r -o ../out ../tree) >"$out/$project.log" 2>&1 ||
    { echo "FAIL: kroscribe exited with status $? on $project" >&2; cat "$out/$project.log" >&2; exit 1; }
done
[ -f "$out/small/out/kroSearch.js" ] || { echo "FAIL: no search data in the small project" >&2; exit 1; }
[ ! -e "$out/small/out/kroSearch-u.js" ] || { echo "FAIL: the small project is split" >&2; exit 1; }
[ -f "$out/large/out/kroSearch-q.js" ] || { echo "FAIL: the large project is not split" >&2; exit 1; }

# Each case: the index, the query, the link the first result must have, the name that the
# line it opens must hold.
harness=$out/harness.html
cat >"$harness" <<'EOF_HTML'
<!DOCTYPE html><html><head><meta charset="utf-8"><title>search</title></head><body>
<iframe id="frame" width="900" height="600"></iframe>
<pre id="result"></pre>
<script>
var cases = [
  ["small/out/kroIndex.html", "update", "a/Scene.html#L7", "update"],
  ["small/out/kroIndex.html", "upd", "a/Scene.html#L7", "update"],
  ["small/out/kroIndex.html", "add", "a/Scene.html#L12", "add"],
  ["small/out/kroIndex.html", "Addendum::addA", "b/Addendum.html#L7", "addAll"],
  ["large/out/kroIndex.html", "q25990work", "Gen1.html#L25992", "q25990Work"],
  ["large/out/kroIndex.html", "Gen2::z25", "Gen2.html#L27", "z25Work"]
];
var frame = document.getElementById("frame");
var out = [];
function finish() { document.getElementById("result").textContent = out.join("\n") + "\ndone"; }
function run(i) {
  if (i >= cases.length) { finish(); return; }
  var c = cases[i];
  var label = c[0] + " '" + c[1] + "'";
  frame.onload = function () {
    var doc = frame.contentDocument;
    var box = doc.getElementById("filter");
    box.value = c[1];
    box.dispatchEvent(new frame.contentWindow.Event("input"));
    var tries = 0;
    (function wait() {
      var link = doc.querySelector("#results a");
      if (!link) {
        if (++tries > 50) { out.push("FAIL " + label + ": no result"); run(i + 1); return; }
        setTimeout(wait, 100);
        return;
      }
      var href = link.getAttribute("href");
      if (href !== c[2]) { out.push("FAIL " + label + ": first result " + href + ", expected " + c[2]); run(i + 1); return; }
      // The arrow keys move from the box into the results and back.
      var win = frame.contentWindow;
      box.dispatchEvent(new win.KeyboardEvent("keydown", { key: "ArrowDown", bubbles: true }));
      var down = doc.activeElement === link;
      link.dispatchEvent(new win.KeyboardEvent("keydown", { key: "ArrowUp", bubbles: true }));
      if (!down || doc.activeElement !== box) { out.push("FAIL " + label + ": the arrow keys do not move"); run(i + 1); return; }
      frame.onload = function () {
        var loc = frame.contentWindow.location;
        var want = "#" + c[2].split("#")[1];
        var line = frame.contentDocument.getElementById(want.slice(1));
        if (loc.hash !== want) out.push("FAIL " + label + ": opened " + loc.href);
        else if (!line || line.textContent.indexOf(c[3]) < 0) out.push("FAIL " + label + ": line " + want + " does not hold " + c[3]);
        else if (loc.pathname.slice(-c[2].split("#")[0].length) !== c[2].split("#")[0]) out.push("FAIL " + label + ": page " + loc.pathname);
        else out.push("ok " + label + " -> " + href);
        run(i + 1);
      };
      // Enter in the box opens the first result.
      box.dispatchEvent(new frame.contentWindow.KeyboardEvent("keydown", { key: "Enter", bubbles: true }));
    })();
  };
  frame.src = c[0];
}
run(0);
</script></body></html>
EOF_HTML

profile=$(mktemp -d)
status=0
timeout 180 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$profile" --allow-file-access-from-files --virtual-time-budget=60000 \
  --dump-dom "file://$harness" >"$out/dom.html" 2>"$out/chromium.log" || status=$?
rm -rf "$profile"
[ $status -eq 0 ] || { echo "FAIL: chromium exited with status $status" >&2; exit 1; }
awk '/<pre id="result">/ { on = 1; sub(/.*<pre id="result">/, "") }
     on { if (sub(/<\/pre>.*/, "")) { print; exit } print }' "$out/dom.html" |
  sed -e 's/&lt;/</g' -e 's/&gt;/>/g' -e 's/&amp;/\&/g' -e "s/&#39;/'/g" >"$out/report.txt"
cat "$out/report.txt"
grep -qx done "$out/report.txt" || { echo "FAIL: the harness did not finish" >&2; exit 1; }
[ "$(grep -c '^ok ' "$out/report.txt")" -eq 6 ] || { echo "FAIL: not every query opened its line" >&2; exit 1; }
echo "search: 6 queries, each opened its function's line"
