// author: the kroScriptor team
// description: Trace lines on standard output and the debug level
// revision: 12/16/26 documentation tags
// category: Foundations

#include "kroTrace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kroProgress.h"

namespace {

thread_local bool steady = false;
thread_local int steadyLevel = 0;

int levelFromEnvironment() {
  const char* value = getenv("KROSCRIPTOR_DEBUG");
  return value ? atoi(value) : 0;
}

}  // namespace

int kroTrace::debugLevel() { return steady ? steadyLevel : levelFromEnvironment(); }

kroTrace::Steady::Steady() : wasSteady_(steady), previousLevel_(steadyLevel) {
  steadyLevel = levelFromEnvironment();
  steady = true;
}

kroTrace::Steady::~Steady() {
  steady = wasSteady_;
  steadyLevel = previousLevel_;
}

void kroTrace::line(const char* label) {
  kroProgress::clearLine();
  fputs(label, stdout);
  fputc('\n', stdout);
  fflush(stdout);
}

void kroTrace::line(const char* label, const char* text) {
  kroProgress::clearLine();
  fputs(label, stdout);
  fwrite(text, 1, strlen(text), stdout);
  fputc('\n', stdout);
  fflush(stdout);
}

void kroTrace::line(const char* label, const vqString& text) {
  kroProgress::clearLine();
  fputs(label, stdout);
  fwrite(text.data(), 1, text.length(), stdout);
  fputc('\n', stdout);
  fflush(stdout);
}

void kroTrace::line(const char* label, int value) {
  kroProgress::clearLine();
  fprintf(stdout, "%s%d\n", label, value);
  fflush(stdout);
}

void kroTrace::lineChar(const char* label, char c) {
  kroProgress::clearLine();
  fputs(label, stdout);
  fputc(c, stdout);
  fputc('\n', stdout);
  fflush(stdout);
}
