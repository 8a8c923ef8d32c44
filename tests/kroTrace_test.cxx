#include "kroTrace.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "test_support.h"

namespace {

TEST(kroTraceTest, SteadyKeepsTheLevelReadAtItsStart) {
  DebugLevel level("2");  // the test changes it further; the guard restores it at the end
  EXPECT_EQ(2, kroTrace::debugLevel());
  {
    kroTrace::Steady outer;
    setenv("KROSCRIPTOR_DEBUG", "4", 1);
    EXPECT_EQ(2, kroTrace::debugLevel());
    {
      kroTrace::Steady inner;  // reads the environment anew
      EXPECT_EQ(4, kroTrace::debugLevel());
      unsetenv("KROSCRIPTOR_DEBUG");
      EXPECT_EQ(4, kroTrace::debugLevel());
    }
    EXPECT_EQ(2, kroTrace::debugLevel());
  }
  // Outside every Steady the environment is read at each call.
  EXPECT_EQ(0, kroTrace::debugLevel());
  setenv("KROSCRIPTOR_DEBUG", "3x", 1);
  EXPECT_EQ(3, kroTrace::debugLevel());
}

}  // namespace
