// author: the kroScriptor team
// description: The memory allocator's settings for a run
// revision: 12/17/26 mimalloc in place of a tuned heap and an object pool
// category: Foundations

#include "kroAllocator.h"

#ifdef KRO_MIMALLOC
#include <mimalloc.h>
#include <string.h>
#include <unistd.h>

namespace {

// Takes the environment as an argument: before the C library's own initializer has run,
// getenv does not see it yet.
void applySettings(int, char**, char** environment) {
  // An explicit setting in the environment, which mimalloc reads itself, wins.
  const char kName[] = "MIMALLOC_LARGE_OS_PAGES=";
  for (char** entry = environment; entry != nullptr && *entry != nullptr; ++entry) {
    if (strncmp(*entry, kName, sizeof kName - 1) == 0) return;
  }
  // Memory mapped from here on is marked for transparent huge pages where the system allows
  // them.
  mi_option_enable(mi_option_large_os_pages);
}

// The executable's pre-initialization functions run before the initializers of every
// library, the C++ runtime's first allocation among them.
__attribute__((section(".preinit_array"), used)) void (*const kApplyEarly)(int, char**,
                                                                           char**) = applySettings;

}  // namespace

void kroAllocator::prepare() { applySettings(0, nullptr, environ); }
#else
void kroAllocator::prepare() {}
#endif
