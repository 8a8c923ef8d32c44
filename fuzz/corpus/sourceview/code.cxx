#include <vector>
#include "vqString.h"
  #  define TWICE(x) ((x) + \
                     (x))
/* A block comment
   over three lines, with <b>markup</b> & an ampersand */
int Sample::count(const char* s) const {
  int n = 1'000'000 + 0x1p-3 + .5e+3f;  // not a 'quote'
  if (s[0] == '\'' || s[0] == '"') return "a\"b\\" == nullptr;
  return n;
}
