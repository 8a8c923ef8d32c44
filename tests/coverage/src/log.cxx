// Escaped backslashes, a comment inside an argument list and a macro whose body calls a member.
#include "log.h"

#define LOG_CALL(x) Log::write(x, 0)

void Log::write(const char* text,  // the text (may hold ")"
                int level) {
  if (level > 0) {
    print("\\\"");
  }
}

void Log::flush() {
  buffer_.clear();
}

int Log::count() const {
  return static_cast<int>(buffer_.size());
}
