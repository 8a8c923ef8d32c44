// kroTrace holds the two things every analyzing class shares: reading the debug level from
// the environment once, at construction, and writing one trace line to standard output.
//
// A trace line is a label, optionally followed by a value, then a newline; standard output is
// flushed after each line so that traces keep their order with standard error. Callers test
// their debug level before calling, so a disabled trace costs one integer comparison.

#ifndef KRO_KROTRACE_H_
#define KRO_KROTRACE_H_

#include "vqString.h"

class kroTrace {
 public:
  // KROSCRIPTOR_DEBUG read as atoi reads it (so "3x" is 3 and "x" is 0); 0 when unset.
  static int debugLevel();

  // While a Steady object exists on a thread, debugLevel() on that thread answers the level
  // read when the object was made, without looking at the environment again. An analysis
  // creates one code object per element and each reads the level; the environment does not
  // change during an analysis, so the answer is the same. Steady objects may nest.
  class Steady {
   public:
    Steady();
    ~Steady();
    Steady(const Steady&) = delete;
    Steady& operator=(const Steady&) = delete;

   private:
    bool wasSteady_;
    int previousLevel_;
  };

  static void line(const char* label);
  static void line(const char* label, const char* text);
  static void line(const char* label, const vqString& text);
  // The value in plain decimal.
  static void line(const char* label, int value);
  // The character itself, as one byte.
  static void lineChar(const char* label, char c);
};

#endif  // KRO_KROTRACE_H_
