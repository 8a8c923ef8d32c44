// kroHtml writes text into generated HTML in one of two ways.
//
// Escaping is for text that comes from source code (names, printed statements): the
// characters & < > " must not be taken as markup and become &amp; &lt; &gt; &quot;. Every
// other byte is written as it is.
//
// Sanitizing is for text that comes from comments and documentation tags, where authors may
// write a little markup on purpose (<b>, <a href=...>, &nbsp;) and just as often a bare "<"
// (vector<int>, <a@b.c>). Allowed markup is kept as written; everything else is escaped, so
// a comment can never put a script, a handler or a stray element into a page:
//   - "&" stays when it begins &NAME; (a letter, then letters or digits), &#DIGITS; or
//     &#xHEX; (x or X); any other "&" becomes &amp;.
//   - "<" stays, together with its whole tag up to ">", when the tag is an allowed one:
//     </NAME> (spaces allowed before ">"), or <NAME>, <NAME/>, <NAME ATTRIBUTES> or
//     <NAME ATTRIBUTES/>, spaces allowed before the end. NAME (any case) is one of the
//     inline and block elements of kAllowedTags in kroHtml.cxx; ATTRIBUTES are
//     space-separated name, name=value, name="value" or name='value' (no "<" or ">" in a
//     value) with names from kAllowedAttributes. An href value must not begin, after
//     leading spaces and in any case, with javascript:, vbscript: or data:, and must hold
//     no control character and no "&" before its first ":" (a browser drops the one and
//     decodes the other before it reads the scheme). Any other "<" becomes &lt; and the text
//     after it is read on as text.
//   - ">" and "\"" outside a kept tag become &gt; and &quot;.
//   - Every other byte is copied unchanged.
// Each sanitized text is balanced on its own, so that it cannot leave the rest of a page bold
// or close an element of the page around it:
//   - a kept closing tag closes the innermost open element of its name, and before it every
//     element opened inside that one gets its closing tag (<b><i></b> becomes
//     <b><i></i></b>); a closing tag with no open element of its name is text (&lt;/div&gt;);
//   - an opening tag opens its element, with or without "/>" (a browser ignores that slash),
//     except br and hr, which have no content;
//   - at the end of the text the elements still open get their closing tags, innermost first;
//   - past OpenElements::kMaxDepth open elements, a further opening tag is text (&lt;b&gt;).
// Sanitizing is idempotent: sanitized text comes through a second time unchanged.

#ifndef KRO_KROHTML_H_
#define KRO_KROHTML_H_

#include <stddef.h>

#include <ostream>
#include <string>

#include "vqString.h"

class kroHtml {
 public:
  static void writeEscaped(std::ostream& out, const vqString& text);

  // Appends the sanitized form of the n bytes at text to out.
  static void appendSanitized(std::string* out, const char* text, int n);

  // The escaped or sanitized form of the n bytes at text, written from out on; returns the end
  // of what was written. Neither form is longer than kMaxGrowth times the text (a closing
  // tag added for an opening tag is at most one byte longer than the opening tag).
  static constexpr int kMaxGrowth = 6;
  static char* escapeInto(char* out, const char* text, int n);
  static char* sanitizeInto(char* out, const char* text, int n);

  // The elements a text sanitized in pieces has opened and not yet closed, innermost last.
  struct OpenElements {
    static constexpr int kMaxDepth = 32;
    unsigned char elements[kMaxDepth] = {};
    int depth = 0;
  };
  // Sanitizes one piece of a longer text (lines that together make one comment): balanced
  // across the pieces, not within each. Elements the piece leaves open stay in open, for the
  // pieces after it; the piece is no longer than kMaxGrowth times its n bytes.
  static char* sanitizePieceInto(char* out, const char* text, int n, OpenElements* open);
  // Writes the closing tags of the elements still open, innermost first, and empties open;
  // at most kMaxClosing bytes (the longest closing tag, </blockquote>, has 13).
  static constexpr int kMaxClosing = OpenElements::kMaxDepth * 13;
  static char* closeInto(char* out, OpenElements* open);
  // Appends the n bytes at text as an attribute value: no markup is kept, and & < > " '
  // become &amp; &lt; &gt; &quot; &#39;. With unquoted, the value stands without quotes
  // around it, so white space, "=" and "`", which would end it or start another attribute,
  // become character references too.
  static void appendAttribute(std::string* out, const char* text, int n, bool unquoted);

  // Whether a link address that begins with the n bytes at url has a scheme (javascript:,
  // data:, http: ...), as a browser reads it: leading spaces and control characters dropped,
  // tabs and line breaks left out. A name made from code goes into a link with "./" in front
  // when it does.
  static bool beginsWithScheme(const char* url, int n);

  static void writeSanitized(std::ostream& out, const vqString& text);
  static vqString sanitize(const vqString& text);

  // The length of the well-formed UTF-8 sequence at p (before end), or 0 when the byte at p
  // does not begin one: overlong forms, surrogates and code points above U+10FFFF are not.
  // Inline, since escapers call it for every byte from 0x80.
  static size_t utf8Length(const unsigned char* p, const unsigned char* end) {
    const unsigned char c = p[0];
    if (c < 0x80) return 1;
    size_t n;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return 0;
    }
    if (static_cast<size_t>(end - p) < n || p[1] < low || p[1] > high) return 0;
    for (size_t i = 2; i < n; ++i) {
      if (p[i] < 0x80 || p[i] > 0xBF) return 0;
    }
    return n;
  }
};

#endif  // KRO_KROHTML_H_
