#include "kroAllocator.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#ifdef KRO_MIMALLOC
#include <mimalloc.h>
#endif

// The setting must already hold when main starts: by then the C++ runtime has allocated,
// and memory the allocator took without it stays in small pages.
TEST(kroAllocatorTest, LargePagesAreOnBeforeMain) {
#ifdef KRO_MIMALLOC
  if (getenv("MIMALLOC_LARGE_OS_PAGES") != nullptr) GTEST_SKIP() << "set by the environment";
  EXPECT_TRUE(mi_option_is_enabled(mi_option_large_os_pages));
  kroAllocator::prepare();
  EXPECT_TRUE(mi_option_is_enabled(mi_option_large_os_pages));
#else
  kroAllocator::prepare();  // the system allocator: nothing to set
  GTEST_SKIP() << "built without mimalloc";
#endif
}
