// Feeds any bytes to the source view (kroSourceView), coloured and uncoloured, and checks what
// it writes with rules of its own, written apart from the view's scanner:
//   - the view is one <pre class="source"> element holding one line element per line of the
//     input, <span id="L<n>"> ... </span> and a newline, numbered from 1 without a gap;
//   - inside a line the only tags are the colour spans <span class="c|k|s"> and </span>, one
//     level deep and all closed by the end of the line (so no "<" of the input survives);
//   - outside tags there is no ">" and no "\"", and every "&" starts one of the references
//     the view writes;
//   - the text of each line, its references decoded, is the input line: its "\r" before the
//     line end dropped, NUL and every byte outside well-formed UTF-8 shown as U+FFFD;
//   - with a linker, links <a href="p.html"> ... </a> stand only outside colour spans, hold
//     only text, and change nothing of the text;
//   - the stream writer writes the same bytes as append().

#include <stddef.h>
#include <stdint.h>

#include <cstring>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "kroSourceView.h"

namespace {

const char kReplacement[] = "\xEF\xBF\xBD";

// The input line as the view must show it. Decodes each sequence to a code point and keeps it
// when it is in range, not a surrogate and not written longer than needed.
std::string expectedText(const char* b, const char* e) {
  std::string out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(b);
  const unsigned char* end = reinterpret_cast<const unsigned char*>(e);
  while (p < end) {
    const unsigned char c = *p;
    if (c == 0) {
      out += kReplacement;
      ++p;
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++p;
      continue;
    }
    int n = c >= 0xF8 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    uint32_t cp = n == 4 ? c & 0x07 : n == 3 ? c & 0x0F : c & 0x1F;
    bool ok = n > 0 && end - p >= n;
    for (int i = 1; ok && i < n; ++i) {
      ok = (p[i] & 0xC0) == 0x80;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    const uint32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
    if (ok && cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
      out.append(reinterpret_cast<const char*>(p), n);
      p += n;
    } else {
      out += kReplacement;
      ++p;
    }
  }
  return out;
}

bool startsWith(const std::string& s, size_t at, const char* prefix) {
  return s.compare(at, strlen(prefix), prefix) == 0;
}

// Checks the line element [at, end) of out, which must be line number n, against the input
// line [b, e); coloured tells whether colour spans may appear.
void checkLine(const std::string& out, size_t at, size_t end, int n, const char* b, const char* e,
               bool coloured, bool linked) {
  const std::string open = "<span id=\"L" + std::to_string(n) + "\">";
  kroFuzz::expectSame(startsWith(out, at, open.c_str()), "line element and line number");
  kroFuzz::expectSame(end - at >= open.size() + 7 && out.compare(end - 7, 7, "</span>") == 0,
                      "line element end and line end");
  std::string text;
  int depth = 0;
  bool inLink = false;
  size_t i = at + open.size();
  const size_t stop = end - 7;
  while (i < stop) {
    const char c = out[i];
    if (c == '<') {
      if (coloured && depth == 0 &&
          (startsWith(out, i, "<span class=\"c\">") || startsWith(out, i, "<span class=\"k\">") ||
           startsWith(out, i, "<span class=\"s\">"))) {
        depth = 1;
        i += 16;
      } else if (depth == 1 && startsWith(out, i, "</span>")) {
        depth = 0;
        i += 7;
      } else if (linked && depth == 0 && !inLink && startsWith(out, i, "<a href=\"p.html\">")) {
        inLink = true;
        i += 17;
      } else if (inLink && startsWith(out, i, "</a>")) {
        inLink = false;
        i += 4;
      } else {
        kroFuzz::expectSame(false, "allowed tag and tag in a line");
      }
    } else if (c == '&') {
      static const char* const kRefs[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&#13;"};
      static const char kChars[] = "&<>\"\r";
      bool known = false;
      for (int r = 0; r < 5 && !known; ++r) {
        if (startsWith(out, i, kRefs[r])) {
          text += kChars[r];
          i += strlen(kRefs[r]);
          known = true;
        }
      }
      kroFuzz::expectSame(known, "known reference and '&'");
    } else {
      kroFuzz::expectSame(c != '>' && c != '"' && c != '\n', "escaped text and line text");
      text += c;
      ++i;
    }
    kroFuzz::expectSame(i <= stop, "tag end and line end");
  }
  kroFuzz::expectSame(depth == 0, "closed colour span and line end");
  kroFuzz::expectSame(!inLink, "closed link and line end");
  kroFuzz::expectSame(text == expectedText(b, e), "line text and input line");
}

void check(const std::string& out, const char* data, size_t size, bool coloured,
           bool linked = false) {
  const char kOpen[] = "<pre class=\"source\">";
  const char kClose[] = "</pre>\n";
  kroFuzz::expectSame(startsWith(out, 0, kOpen), "view start and <pre>");
  kroFuzz::expectSame(out.size() >= strlen(kOpen) + strlen(kClose) &&
                          out.compare(out.size() - strlen(kClose), strlen(kClose), kClose) == 0,
                      "view end and </pre>");
  size_t at = strlen(kOpen);
  const size_t bodyEnd = out.size() - strlen(kClose);
  const char* line = data;
  const char* end = data + size;
  int n = 0;
  while (line < end) {
    const char* newline = static_cast<const char*>(memchr(line, '\n', end - line));
    const char* next = newline ? newline + 1 : end;
    const char* textEnd = newline ? newline : end;
    if (textEnd > line && textEnd[-1] == '\r') --textEnd;
    ++n;
    const size_t lineEnd = out.find('\n', at);
    kroFuzz::expectSame(lineEnd != std::string::npos && lineEnd < bodyEnd + 1,
                        "line elements and input lines");
    checkLine(out, at, lineEnd, n, line, textEnd, coloured, linked);
    at = lineEnd + 1;
    line = next;
  }
  kroFuzz::expectSame(at == bodyEnd, "line elements and input lines");
}

// Links every name of odd length.
class OddLinker : public kroSourceView::Linker {
 public:
  bool appendHref(const char*, size_t length, std::string* href) const override {
    if (length % 2 == 0) return false;
    href->append("p.html");
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  std::string coloured;
  kroSourceView::append(&coloured, text, size);
  check(coloured, text, size, true);
  std::string plain;
  kroSourceView::append(&plain, text, size, 0);
  check(plain, text, size, false);
  std::ostringstream stream;
  kroSourceView::write(stream, text, size);
  kroFuzz::expectSame(stream.str() == coloured, "streamed view and appended view");
  const OddLinker linker;
  std::string linked;
  kroSourceView::append(&linked, text, size, kroSourceView::kColourLimit, &linker);
  check(linked, text, size, true, true);
  return 0;
}
