#!/usr/bin/env bash
# Script-injection vectors, each put into every place where text from a source file reaches
# a page (the four documentation tags, a placeholder inside a kept attribute of another tag,
# the base class, the directory and the file name), run through both programs with the
# default templates, and the pages opened in headless Chromium; the index page loads the
# search data, which hold the file names and categories, so vectors that would end a script
# string are among them. Every vector would set the
# document's title to 666 if it ran; the check reads the live documents after their events
# have fired: no title changed, no event-handler attribute anywhere in the DOM, no script
# element that holds a vector, and no link whose address is a javascript:, vbscript: or data:
# one.
#
#   injection_test.sh <source dir> <program dir> <output dir>
set -euo pipefail
source_dir=$(cd "$1" && pwd)
bin=$(cd "$2" && pwd)
out=$3
command -v chromium >/dev/null || { echo "FAIL: chromium is missing (bash tools/deps.sh installs it)" >&2; exit 1; }
rm -rf "$out" && mkdir -p "$out/kro" "$out/vq"
out=$(cd "$out" && pwd)

# The vectors: none holds "'" (they also go into a character literal) or "/" (they also go
# into file and directory names).
vectors=(
  '<b title=" autofocus onfocus=document.title=666 x=">C</b>'
  '<b title=x autofocus onfocus=document.title=666>C</b>'
  '<script>document.title=666<\script>'
  '<img src=x onerror=document.title=666>'
  '<svg onload=document.title=666>'
  '"><img src=x onerror=document.title=666>'
  '" autofocus onfocus="document.title=666'
  'x" onmouseover="document.title=666" y="'
  '--><img src=x onerror=document.title=666>'
  '<b onmouseover=document.title=666>b</b>'
  '<a href="javascript:document.title=666">l</a>'
  '<a href=" javascript:document.title=666">l</a>'
  '<a href=javascript:document.title=666>l</a>'
  '<a href="jav&#x61;script:document.title=666">l</a>'
  '<a href="java&#9;script:document.title=666">l</a>'
  '<a href="data:text,x">l</a>'
  '<iframe srcdoc="<img src=x onerror=document.title=666>">'
  '<b title="&author;">nested</b>'
  'javascript:document.title=666'
  ' JaVaScRiPt:document.title=666'
  'vbscript:document.title=666'
  'data:text,x'
  '&#34; autofocus onfocus=document.title=666 x=&#34;'
  '<b title=`x` onfocus=document.title=666 autofocus>'
  '"]});document.title=666;(["'
  '\\"]});document.title=666;(["'
)
# The author, where a vector puts &author; into an attribute of another tag: markup that the
# comment sanitizer keeps, with a quote in a kept attribute.
author='<b title=" autofocus onfocus=document.title=666 x=">A</b>'

# One source per vector and place, in a directory named by the vector where it is the
# directory's turn. The file name and the directory name carry the vector as they are.
write_source() {  # path place vector
  local path=$1 place=$2 v=$3
  mkdir -p "$(dirname "$path")"
  {
    case $place in
      category | description | revision) echo "// $place: $v" ;;
      author) echo "// author: $v" ;;
      nested) echo "// author: $author"; echo "// description: $v" ;;
    esac
    [ "$place" = category ] || echo "// category: Tools"
    if [ "$place" = base ]; then
      echo "X::X() : '$v' { }"
    else
      echo "int X::f(int n) { return n; }"
    fi
  } >"$path"
}

places=(category description author revision nested base directory file)
i=0
for v in "${vectors[@]}"; do
  i=$((i + 1))
  for place in "${places[@]}"; do
    case $place in
      directory) path="$out/src/$i/$v/d$i.cxx" ;;
      file) path="$out/src/$i/$v.cxx" ;;
      *) path="$out/src/$i/$place$i.cxx" ;;
    esac
    write_source "$path" "$place" "$v"
  done
done

cp "$source_dir"/templates/*.template "$out/kro/"
cp "$source_dir"/templates/*.template "$out/vq/"
(cd "$out/kro" && "$bin/kroscribe" -r ../src) >"$out/kroscribe.log" 2>&1 || {
  echo "FAIL: kroscribe exited with status $?" >&2
  cat "$out/kroscribe.log" >&2
  exit 1
}
# vqdebug writes one page per source, each in a folder of its own, since several sources
# share a name.
n=0
while IFS= read -r -d '' source; do
  n=$((n + 1))
  mkdir -p "$out/vq/$n"
  cp "$source_dir"/templates/*.template "$out/vq/$n/"
  (cd "$out/vq/$n" && "$bin/vqdebug" "$source") >>"$out/vqdebug.log" 2>&1 ||
    { echo "FAIL: vqdebug exited with status $? on $source" >&2; exit 1; }
done < <(find "$out/src" -name '*.cxx' -print0)

pages=()
while IFS= read -r -d '' page; do pages+=("${page#"$out"/}"); done < <(find "$out/kro" "$out/vq" -name '*.html' -print0 | sort -z)
[ ${#pages[@]} -gt $((${#vectors[@]} * 8)) ] || { echo "FAIL: only ${#pages[@]} pages" >&2; exit 1; }

# Every byte but letters, digits, "/", ".", "-" and "_" as %XX.
urlencoded() {
  local LC_ALL=C text=$1 i c encoded=
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    case $c in
      [a-zA-Z0-9/._-]) encoded+=$c ;;
      *) printf -v c '%%%02X' "'$c"; encoded+=$c ;;
    esac
  done
  printf '%s' "$encoded"
}

harness=$out/harness.html
{
  echo '<!DOCTYPE html><html><head><meta charset="utf-8"><title>injection</title></head><body>'
  # The page names hold the vectors: the frame addresses are escaped as URLs.
  for page in "${pages[@]}"; do echo "<iframe src=\"$(urlencoded "$page")\" width=\"800\" height=\"300\"></iframe>"; done
  cat <<'EOF'
<pre id="result"></pre>
<script>
window.addEventListener("load", function () {
  // Give focus and load events time to fire, and move the pointer over every element.
  setTimeout(function () {
    var out = [];
    document.querySelectorAll("iframe").forEach(function (frame) {
      var src = decodeURIComponent(frame.getAttribute("src"));
      var doc = frame.contentDocument;
      if (!doc || !doc.body) { out.push("unreadable " + src); return; }
      doc.querySelectorAll("*").forEach(function (el) {
        el.dispatchEvent(new frame.contentWindow.MouseEvent("mouseover", { bubbles: true }));
      });
      if (doc.title === "666") out.push("title " + src);
      doc.querySelectorAll("*").forEach(function (el) {
        Array.prototype.forEach.call(el.attributes, function (a) {
          if (/^on/i.test(a.name)) out.push("handler " + src + " <" + el.tagName + " " + a.name + ">");
          if (a.name === "srcdoc") out.push("srcdoc " + src);
        });
      });
      doc.querySelectorAll("script").forEach(function (s) {
        if (s.textContent.indexOf("666") >= 0) out.push("script " + src);
      });
      doc.querySelectorAll("a[href], iframe[src], img[src]").forEach(function (a) {
        var url = a.href || a.src;
        if (/^(javascript|vbscript|data):/i.test(url)) out.push("address " + src + " " + url);
      });
    });
    out.push("checked " + document.querySelectorAll("iframe").length);
    document.getElementById("result").textContent = out.join("\n");
  }, 1500);
});
</script></body></html>
EOF
} >"$harness"

profile=$(mktemp -d)
status=0
timeout 180 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$profile" --allow-file-access-from-files --virtual-time-budget=5000 \
  --dump-dom "file://$harness" >"$out/dom.html" 2>"$out/chromium.log" || status=$?
rm -rf "$profile"
[ $status -eq 0 ] || { echo "FAIL: chromium exited with status $status" >&2; exit 1; }
awk '/<pre id="result">/ { on = 1; sub(/.*<pre id="result">/, "") }
     on { if (sub(/<\/pre>.*/, "")) { print; exit } print }' "$out/dom.html" |
  sed -e 's/&lt;/</g' -e 's/&gt;/>/g' -e 's/&amp;/\&/g' >"$out/report.txt"
checked=$(awk '$1 == "checked" { print $2 }' "$out/report.txt")
if [ "${checked:-0}" -ne ${#pages[@]} ]; then
  echo "FAIL: the browser checked ${checked:-no} of ${#pages[@]} pages" >&2
  exit 1
fi
if grep -v '^checked ' "$out/report.txt" | grep -q .; then
  echo "FAIL: script could run in these pages:" >&2
  grep -v '^checked ' "$out/report.txt" >&2
  exit 1
fi
echo "injection: ${#vectors[@]} vectors in ${#places[@]} places, ${#pages[@]} pages, nothing runs"
