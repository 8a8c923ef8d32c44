/*
 * Sets the debug variable row by row and checks that kroTrace::debugLevel() follows it, which a
 * level remembered from the first call would not.
 */
#include "kroTrace.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

TEST(kroTraceTest, DebugLevelReadAsAtoi) {
  const struct {
    const char* value;  // null: unset
    int level;
  } rows[] = {{nullptr, 0}, {"5", 5}, {"3x", 3}, {"x", 0}, {" 2", 2}, {"-1", -1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.value ? r.value : "(unset)");
    DebugLevel level(r.value);
    EXPECT_EQ(r.level, kroTrace::debugLevel());
  }
}

}  // namespace
