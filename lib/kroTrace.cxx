#include "kroTrace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int kroTrace::debugLevel() {
  const char* value = getenv("KROSCRIPTOR_DEBUG");
  return value ? atoi(value) : 0;
}

void kroTrace::line(const char* label) {
  fputs(label, stdout);
  fputc('\n', stdout);
  fflush(stdout);
}

void kroTrace::line(const char* label, const char* text) {
  fputs(label, stdout);
  fwrite(text, 1, strlen(text), stdout);
  fputc('\n', stdout);
  fflush(stdout);
}

void kroTrace::line(const char* label, const vqString& text) {
  fputs(label, stdout);
  fwrite(text.data(), 1, text.length(), stdout);
  fputc('\n', stdout);
  fflush(stdout);
}

void kroTrace::line(const char* label, int value) {
  fprintf(stdout, "%s%d\n", label, value);
  fflush(stdout);
}

void kroTrace::lineChar(const char* label, char c) {
  fputs(label, stdout);
  fputc(c, stdout);
  fputc('\n', stdout);
  fflush(stdout);
}
