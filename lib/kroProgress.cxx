// author: the kroScriptor team
// description: The progress line kroscribe rewrites in place on a terminal
// revision: 12/16/26 documentation tags
// category: Project driver

#include "kroProgress.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "kroTrace.h"

namespace {

const char kClear[] = "\r\033[K";

// A terminal that says it takes no control sequences, such as an editor's shell window.
bool isDumbTerminal() {
  const char* term = getenv("TERM");
  return term != nullptr && strcmp(term, "dumb") == 0;
}

int64_t now() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

kroProgress* kroProgress::current_ = nullptr;

kroProgress::kroProgress(const char* program, bool wanted)
    : program_(program), shown_(wanted && isatty(2)), plain_(isDumbTerminal()) {
  if (!shown_) return;
  current_ = this;
  kroTrace::setBeforeWrite(&kroProgress::clearLine);
}

kroProgress::~kroProgress() {
  if (!shown_) return;
  clearLine();
  kroTrace::setBeforeWrite(nullptr);
  current_ = nullptr;
}

void kroProgress::start(const char* what, int total) {
  what_ = what;
  done_ = 0;
  total_ = total;
  if (shown_) draw();
}

void kroProgress::finish() {
  if (shown_) draw();
}

void kroProgress::drawSoon() {
  // A line cleared for a message comes back at once.
  if (!drawn_ || now() - lastDrawn_ >= kIntervalNanoseconds) draw();
}

void kroProgress::draw() {
  line_ = "\r";
  line_ += program_;
  line_ += ": " + std::to_string(done_) + " of " + std::to_string(total_) + " " + what_;
  const size_t width = line_.size() - 1;
  if (!plain_) {
    line_ += "\033[K";
  } else if (width < width_) {
    line_.append(width_ - width, ' ');  // over the rest of a longer line before
  }
  width_ = width;
  fwrite(line_.data(), 1, line_.size(), stderr);
  fflush(stderr);
  drawn_ = true;
  lastDrawn_ = now();
}

void kroProgress::clearLine() {
  if (current_ == nullptr || !current_->drawn_) return;
  if (current_->plain_) {
    std::string blank = "\r" + std::string(current_->width_, ' ') + "\r";
    fwrite(blank.data(), 1, blank.size(), stderr);
  } else {
    fputs(kClear, stderr);
  }
  current_->width_ = 0;
  fflush(stderr);
  current_->drawn_ = false;
}
