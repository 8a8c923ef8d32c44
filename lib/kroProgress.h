// kroProgress is the line that tells how far a run has got while it works on a terminal, such
// as "kroscribe: 1234 of 5000 sources". It lives on standard error and is rewritten in place
// ("\r", the text, then clear-to-end-of-line), at most every kInterval and at the end of each
// phase, so that drawing it costs nothing measurable; the destructor clears it. When TERM is
// "dumb" the line takes no control sequences: it is redrawn after a carriage return and
// cleared by spaces.
//
// Whether the line shows is decided once, at construction: only when the caller wants it and
// standard error is a terminal. Otherwise every call does nothing, so no byte of it reaches a
// pipe or a file.
//
// Messages written while the line shows must start on a clean line. So while a line shows,
// kroTrace calls kroProgress::clearLine() before it writes a message or trace line: it clears
// the line, and the next step() or finish() draws it again below the message. At most one
// kroProgress exists at a time; it is used on one thread.

#ifndef KRO_KROPROGRESS_H_
#define KRO_KROPROGRESS_H_

#include <stdint.h>

#include <string>

class kroProgress {
 public:
  // The shortest time between two drawings of the line within a phase.
  static constexpr int64_t kIntervalNanoseconds = 50 * 1000 * 1000;

  // program names the run at the start of the line; it must outlive this object.
  kroProgress(const char* program, bool wanted);
  ~kroProgress();

  kroProgress(const kroProgress&) = delete;
  kroProgress& operator=(const kroProgress&) = delete;

  bool shown() const { return shown_; }

  // Starts a phase of total items called what ("sources"), drawing "0 of <total>". what must
  // outlive the phase.
  void start(const char* what, int total);
  // One more item of the phase is done.
  void step() {
    ++done_;
    if (shown_) drawSoon();
  }
  // Draws the phase's last count.
  void finish();

  // Clears the line of the progress that shows now, if any.
  static void clearLine();

 private:
  void drawSoon();
  void draw();

  static kroProgress* current_;

  const char* program_;
  const bool shown_;
  const bool plain_;  // TERM=dumb: carriage returns and spaces only
  const char* what_ = "";
  int done_ = 0;
  int total_ = 0;
  bool drawn_ = false;     // the line is on the terminal now
  size_t width_ = 0;       // the characters of the line on the terminal now
  int64_t lastDrawn_ = 0;  // when it was drawn last, in nanoseconds of the monotonic clock
  std::string line_;
};

#endif  // KRO_KROPROGRESS_H_
