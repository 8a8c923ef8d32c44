// author: the kroScriptor team
// description: Trace lines, messages held back in order, and the debug level
// revision: 12/17/26 the debug level read once per run, no per-thread cache
// category: Foundations

#include "kroTrace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The capture that takes this thread's output; null when it goes to the streams.
thread_local kroTrace::Capture* attached = nullptr;
// Called before anything is written to the streams; null when nothing shares them.
void (*beforeWrite)() = nullptr;

}  // namespace

int kroTrace::debugLevel() {
  const char* value = getenv("KROSCRIPTOR_DEBUG");
  return value ? atoi(value) : 0;
}

kroTrace::Capture::Attach::Attach(Capture* capture) : previous_(attached) { attached = capture; }

kroTrace::Capture::Attach::~Attach() { attached = previous_; }

void kroTrace::Capture::add(bool error, const char* text, size_t length) {
  if (pieces_.empty() || pieces_.back().error != error) pieces_.push_back(Piece{error, {}});
  pieces_.back().text.append(text, length);
}

void kroTrace::Capture::release() {
  // Taken out first: releasing into a capture that is this one must not loop.
  std::vector<Piece> pieces;
  pieces.swap(pieces_);
  for (const Piece& piece : pieces) emit(piece.error, piece.text.data(), piece.text.size());
}

void kroTrace::emit(bool error, const char* text, size_t length) {
  if (attached != nullptr) {
    attached->add(error, text, length);
    return;
  }
  if (beforeWrite != nullptr) beforeWrite();
  if (error) {
    fflush(stdout);
    fwrite(text, 1, length, stderr);
  } else {
    fwrite(text, 1, length, stdout);
    fflush(stdout);
  }
}

void kroTrace::emitLine(const char* label, const char* text, size_t length) {
  const size_t labelLength = strlen(label);
  if (attached != nullptr) {
    attached->add(false, label, labelLength);
    attached->add(false, text, length);
    attached->add(false, "\n", 1);
    return;
  }
  if (beforeWrite != nullptr) beforeWrite();
  fwrite(label, 1, labelLength, stdout);
  fwrite(text, 1, length, stdout);
  fputc('\n', stdout);
  fflush(stdout);
}

void kroTrace::setBeforeWrite(void (*hook)()) { beforeWrite = hook; }

void kroTrace::error(const std::string& text) { emit(true, text.data(), text.size()); }

void kroTrace::systemError(const char* prefix, int errnum) {
  char buffer[256];
  // The GNU form: the text may be a constant of the library rather than buffer.
  const char* reason = strerror_r(errnum, buffer, sizeof buffer);
  std::string text;
  if (prefix != nullptr && prefix[0] != '\0') {
    text = prefix;
    text += ": ";
  }
  text += reason;
  text += '\n';
  error(text);
}

void kroTrace::line(const char* label) { emitLine(label, "", 0); }

void kroTrace::line(const char* label, const char* text) { emitLine(label, text, strlen(text)); }

void kroTrace::line(const char* label, const vqString& text) {
  emitLine(label, text.data(), static_cast<size_t>(text.length()));
}

void kroTrace::line(const char* label, int value) {
  char digits[16];
  const int length = snprintf(digits, sizeof digits, "%d", value);
  emitLine(label, digits, static_cast<size_t>(length));
}

void kroTrace::lineChar(const char* label, char c) { emitLine(label, &c, 1); }
