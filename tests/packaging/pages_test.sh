#!/usr/bin/env bash
# Writes the pages of the bundled examples with the default templates and checks them as a
# reader's tools see them:
#   - tidy reports no error on any page (warnings are allowed: the generated rows leave
#     their links and rows open, and the old table attributes are not HTML5);
#   - every page opens in headless Chromium, its scripts run, no placeholder is left in its
#     text, and it follows both the light and the dark colour scheme;
#   - the links of the live index page, followed page to page, reach every class page, and
#     no link points to a missing page or anchor;
#   - the index's filter box shows exactly the rows that hold the typed words, and a category's
#     heading row exactly when one of its rows is shown;
#   - screenshots of the index, one class page and the message page are kept.
#
#   pages_test.sh <source dir> <program dir> <output dir>
#
# The pages, tidy's reports, the browser's DOM dumps and the screenshots stay in the output
# directory for inspection.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
bin=$(cd "$2" && pwd)
out=$3
for tool in tidy chromium; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (bash tools/deps.sh installs it)" >&2; exit 1; }
done
rm -rf "$out" && mkdir -p "$out/kro" "$out/vq" "$out/tidy" "$out/screenshots"
out=$(cd "$out" && pwd)

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The pages, each set in its own directory with the templates copied in (the programs look in
# the working directory first, so no other template plays a part).
cp "$source_dir"/templates/*.template "$out/kro/"
cp "$source_dir"/templates/*.template "$out/vq/"
(cd "$out/kro" && "$bin/kroscribe" "$source_dir/examples/engine" "$source_dir/examples/tools") \
  >"$out/kroscribe.log" 2>&1 || fail "kroscribe exited with status $?"
(cd "$out/vq" && "$bin/vqdebug" "$source_dir/examples/node/vqLamp.cxx") \
  >"$out/vqdebug.log" 2>&1 || fail "vqdebug exited with status $?"

pages=()
for page in "$out"/kro/*.html "$out"/vq/*.html; do
  [ -f "$page" ] && pages+=("${page#"$out"/}")
done
class_pages=()
for page in "${pages[@]}"; do
  case $page in
    kro/kroIndex.html | kro/kroRevisions.html | vq/*) ;;
    *) class_pages+=("$page") ;;
  esac
done
for wanted in kro/kroIndex.html kro/kroRevisions.html kro/Scene.html vq/vqLamp.html; do
  [ -f "$out/$wanted" ] || fail "$wanted was not written"
done
[ ${#class_pages[@]} -ge 7 ] || fail "only ${#class_pages[@]} class pages: ${class_pages[*]}"

# tidy: status 2 means errors, 1 warnings only.
tidy_warnings=0
for page in "${pages[@]}"; do
  report=$out/tidy/${page//\//_}.txt
  status=0
  tidy -q -e -utf8 "$out/$page" >"$report" 2>&1 || status=$?
  if [ "$status" -ge 2 ]; then
    fail "tidy reports errors in $page:"
    grep -i 'error' "$report" >&2 || cat "$report" >&2
  fi
  tidy_warnings=$((tidy_warnings + $(grep -c 'Warning:' "$report" || true)))
done
echo "tidy: ${#pages[@]} pages without errors ($tidy_warnings warnings, reports in $out/tidy)"

# One harness page holds every page in a frame and reports, after all have loaded, what each
# page's live document holds. File pages may read each other only with
# --allow-file-access-from-files.
harness=$out/harness.html
{
  echo '<!DOCTYPE html><html><head><meta charset="utf-8"><title>pages</title></head><body>'
  for page in "${pages[@]}"; do echo "<iframe src=\"$page\" width=\"1000\" height=\"600\"></iframe>"; done
  cat <<'EOF'
<pre id="result"></pre>
<script>
window.addEventListener("load", function () {
  var out = [];
  var placeholder = /&(author|description|revision|category|filename|directory|parentname);/i;
  function visible(el) { return el.getClientRects().length > 0; }
  document.querySelectorAll("iframe").forEach(function (frame) {
    var src = frame.getAttribute("src");
    var doc = frame.contentDocument;
    if (!doc || !doc.body) { out.push("unreadable " + src); return; }
    var win = frame.contentWindow;
    out.push("page " + src + " bg=" + win.getComputedStyle(doc.body).backgroundColor.replace(/ /g, "") +
             " elements=" + doc.getElementsByTagName("*").length);
    if (doc.title === "") out.push("notitle " + src);
    var text = doc.title + " " + doc.body.innerText;
    var hit = placeholder.exec(text);
    if (hit) out.push("placeholder " + src + " " + hit[0]);
    doc.querySelectorAll("a[href]").forEach(function (a) {
      var href = a.getAttribute("href");
      if (href.charAt(0) === "#") {
        if (href.length > 1 ? !doc.getElementById(decodeURIComponent(href.slice(1))) : false) {
          out.push("badanchor " + src + " " + href);
        }
      } else {
        out.push("link " + src + " " + href);
      }
    });
    var box = doc.getElementById("filter");
    if (box) {
      var count = doc.getElementById("count");
      out.push("count " + src + " " + (count ? count.textContent.replace(/ /g, "_") : "-"));
      ["scene", "cache resource", "no-such-file-anywhere"].forEach(function (query) {
        box.value = query;
        box.dispatchEvent(new win.Event("input"));
        // File rows; a row holding a th heads the file rows after it in its table body.
        var rows = [];
        var headings = [];
        doc.querySelectorAll("tbody").forEach(function (body) {
          var heading = null;
          Array.prototype.forEach.call(body.rows, function (row) {
            if (row.querySelector("th")) {
              heading = { row: row, shown: false };
              headings.push(heading);
            } else {
              rows.push(row);
              if (heading ? visible(row) : false) heading.shown = true;
            }
          });
        });
        headings.forEach(function (heading) {
          if (visible(heading.row) !== heading.shown) {
            out.push("heading " + src + " " + query.replace(/ /g, "_") + " " + heading.row.textContent.replace(/ /g, "_") +
                     " shown=" + visible(heading.row));
          }
        });
        var words = query.split(" ");
        var wanted = rows.filter(function (row) {
          var t = row.textContent.toLowerCase();
          return words.every(function (w) { return t.indexOf(w) >= 0; });
        }).length;
        var shown = rows.filter(visible).length;
        var nomatch = doc.getElementById("nomatch");
        out.push("filter " + src + " " + query.replace(/ /g, "_") + " shown=" + shown + " wanted=" + wanted +
                 " total=" + rows.length + " nomatch=" + (nomatch ? visible(nomatch) : "-"));
      });
      box.value = "";
      box.dispatchEvent(new win.Event("input"));
    }
  });
  document.getElementById("result").textContent = out.join("\n");
});
</script></body></html>
EOF
} >"$harness"

browser() {
  local profile status=0
  profile=$(mktemp -d)
  timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profile" "$@" 2>>"$out/chromium.log" || status=$?
  rm -rf "$profile"
  return $status
}
report_of() { sed -n '/<pre id="result">/,/<\/pre>/p' "$1" | sed -e 's/<pre id="result">//' -e 's/<\/pre>.*//' -e 's/&amp;/\&/g'; }

browser --allow-file-access-from-files --dump-dom "file://$harness" >"$out/dom-light.html" ||
  fail "chromium could not open the pages"
browser --allow-file-access-from-files --force-dark-mode --dump-dom "file://$harness" \
  >"$out/dom-dark.html" || fail "chromium could not open the pages in dark mode"
report_of "$out/dom-light.html" >"$out/report-light.txt"
report_of "$out/dom-dark.html" >"$out/report-dark.txt"

for page in "${pages[@]}"; do
  light=$(awk -v p="$page" '$1 == "page" && $2 == p { print $3 }' "$out/report-light.txt")
  dark=$(awk -v p="$page" '$1 == "page" && $2 == p { print $3 }' "$out/report-dark.txt")
  if [ -z "$light" ]; then
    fail "$page did not open in the browser"
  elif [ "$light" = "$dark" ]; then
    fail "$page has the same background in the light and dark scheme ($light)"
  fi
done
while read -r kind page rest; do
  case $kind in
    unreadable | notitle) fail "$page: $kind" ;;
    placeholder) fail "$page shows the placeholder $rest" ;;
    badanchor) fail "$page links to the missing anchor $rest" ;;
    heading) fail "$page: heading row shown or hidden against its rows (query, heading, shown): $rest" ;;
  esac
done <"$out/report-light.txt"

# The index page's script filled in its count, and the filter shows exactly the matching rows.
grep -q '^count kro/kroIndex.html [0-9]' "$out/report-light.txt" ||
  fail "the index page's script did not run (no file count)"
while read -r _ page query shown wanted total nomatch; do
  shown=${shown#shown=}; wanted=${wanted#wanted=}; total=${total#total=}; nomatch=${nomatch#nomatch=}
  [ "$shown" = "$wanted" ] || fail "$page: filter '$query' shows $shown rows, $wanted hold the words"
  case $query in
    no-such-file-anywhere) [ "$shown" = 0 ] && [ "$nomatch" = true ] ||
      fail "$page: filter '$query' does not say that nothing matches" ;;
    *) [ "$shown" -gt 0 ] && [ "$shown" -lt "$total" ] ||
      fail "$page: filter '$query' shows $shown of $total rows" ;;
  esac
done < <(grep '^filter kro/kroIndex.html ' "$out/report-light.txt")
grep -q '^filter kro/kroIndex.html ' "$out/report-light.txt" || fail "the index page has no filter box"

# Links of the live documents: local targets must exist; following them from the index must
# reach every class page. The message page may link only to pages that vqdebug writes.
declare -A links
while read -r _ page href; do
  case $href in http:* | https:* | mailto:*) continue ;; esac
  target=$(dirname "$page")/${href%%#*}
  [ -f "$out/$target" ] || fail "$page links to the missing page $href"
  links[$page]+=" $target"
done < <(grep '^link ' "$out/report-light.txt")
declare -A reached=([kro/kroIndex.html]=1)
queue=(kro/kroIndex.html)
while [ ${#queue[@]} -gt 0 ]; do
  page=${queue[0]}; queue=("${queue[@]:1}")
  for target in ${links[$page]:-}; do
    if [ -z "${reached[$target]:-}" ]; then reached[$target]=1; queue+=("$target"); fi
  done
done
for page in "${class_pages[@]}"; do
  [ -n "${reached[$page]:-}" ] || fail "no link from the index leads to $page"
done
echo "browser: ${#pages[@]} pages open in both schemes; the index reaches ${#class_pages[@]} class pages"

shot() {
  browser --hide-scrollbars --window-size=1200,900 "${@:3}" --screenshot="$out/screenshots/$1" \
    "file://$out/$2" >/dev/null || fail "no screenshot of $2"
  [ -f "$out/screenshots/$1" ] &&
    [ "$(head -c 8 "$out/screenshots/$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "screenshot $1 is not a PNG"
}
shot index.png kro/kroIndex.html
shot index-dark.png kro/kroIndex.html --force-dark-mode
shot class-Scene.png kro/Scene.html
shot message-vqLamp.png vq/vqLamp.html
echo "screenshots in $out/screenshots"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
