// author: the kroScriptor team
// description: The progress line kroscribe rewrites in place on a terminal
// revision: 12/16/26 documentation tags
// category: Project driver

#include "kroProgress.h"

#include <stdio.h>
#include <time.h>
#include <unistd.h>

#include "kroTrace.h"

namespace {

const char kClear[] = "\r\033[K";

int64_t now() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

kroProgress* kroProgress::current_ = nullptr;

kroProgress::kroProgress(const char* program, bool wanted)
    : program_(program), shown_(wanted && isatty(2)) {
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
  line_ += "\033[K";
  fwrite(line_.data(), 1, line_.size(), stderr);
  fflush(stderr);
  drawn_ = true;
  lastDrawn_ = now();
}

void kroProgress::clearLine() {
  if (current_ == nullptr || !current_->drawn_) return;
  fputs(kClear, stderr);
  fflush(stderr);
  current_->drawn_ = false;
}
