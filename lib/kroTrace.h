// kroTrace holds the two things every analyzing class shares: reading the debug level from
// the environment, which a run does once at its start, and writing what the programs print:
// trace lines on standard output and messages on standard error.
//
// A trace line is a label, optionally followed by a value, then a newline; standard output is
// flushed after each line so that traces keep their order with standard error. Callers test
// their debug level before calling, so a disabled trace costs one integer comparison.
//
// Documents are analyzed on several threads at once, but a run must print exactly what a run
// on one thread prints, in the same order. So while a Capture is attached to a thread, every
// trace line and message that thread writes is kept in the capture, in order, instead; the
// thread that owns the order later calls release() to write it all out as it would have been
// written.

#ifndef KRO_KROTRACE_H_
#define KRO_KROTRACE_H_

#include <string>
#include <vector>

#include "vqString.h"

class kroTrace {
 public:
  // KROSCRIPTOR_DEBUG read as atoi reads it (so "3x" is 3 and "x" is 0); 0 when unset. A run
  // reads it once, where it starts, and hands the level down to what it makes.
  static int debugLevel();

  // Has hook called before each trace line or message is written to the streams (not into a
  // capture), so that whatever else shows on the terminal, such as a progress line, can
  // make room; null for none. Set it from the thread that writes to the streams.
  static void setBeforeWrite(void (*hook)());

  // The text as it stands, NUL bytes included, on standard error (after whatever standard
  // output holds).
  static void error(const std::string& text);
  // "<prefix>: <what errnum means>" and a newline on standard error, as perror writes it.
  static void systemError(const char* prefix, int errnum);

  // Output held back: pieces of standard output and standard error in the order written.
  class Capture {
   public:
    // Copies hold the same pieces: one held output can be written more than once.
    Capture() = default;

    bool empty() const { return pieces_.empty(); }
    // Writes the pieces to their streams (or into the capture attached to this thread, if
    // any) in order, and empties the capture.
    void release();

    // While an Attach object lives, the thread's output goes into capture. Attach objects
    // may nest; the innermost wins.
    class Attach {
     public:
      explicit Attach(Capture* capture);
      ~Attach();
      Attach(const Attach&) = delete;
      Attach& operator=(const Attach&) = delete;

     private:
      Capture* previous_;
    };

   private:
    friend class kroTrace;
    struct Piece {
      bool error;  // standard error, else standard output
      std::string text;
    };
    void add(bool error, const char* text, size_t length);

    std::vector<Piece> pieces_;
  };

  static void line(const char* label);
  static void line(const char* label, const char* text);
  static void line(const char* label, const vqString& text);
  // The value in plain decimal.
  static void line(const char* label, int value);
  // The character itself, as one byte.
  static void lineChar(const char* label, char c);

 private:
  // Writes the text to standard output (flushed) or to standard error (after flushing
  // standard output), or adds it to the capture attached to this thread.
  static void emit(bool error, const char* text, size_t length);
  // A trace line: label, length bytes of text and a newline.
  static void emitLine(const char* label, const char* text, size_t length);
};

#endif  // KRO_KROTRACE_H_
