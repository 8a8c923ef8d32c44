// kroHtml writes text that comes from source code into generated HTML, where the characters
// & < > " must not be taken as markup: they become &amp; &lt; &gt; &quot;. Every other byte is
// written as it is.

#ifndef KRO_KROHTML_H_
#define KRO_KROHTML_H_

#include <ostream>
#include <string>

#include "vqString.h"

class kroHtml {
 public:
  static void writeEscaped(std::ostream& out, const vqString& text);
  // Appends the escaped text to out: the same bytes writeEscaped writes.
  static void appendEscaped(std::string* out, const vqString& text);
  // The same for the n bytes at text.
  static void appendEscaped(std::string* out, const char* text, int n);
  static vqString escape(const vqString& text);
};

#endif  // KRO_KROHTML_H_
