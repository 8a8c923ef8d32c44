#include "kroScratch.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

TEST(kroScratch, NextLoanGetsTheSameBufferAsLeft) {
  const std::string* first;
  {
    kroScratch<std::string> s;
    s->assign("kept");
    first = &*s;
  }
  kroScratch<std::string> again;
  EXPECT_EQ(first, &*again);
  EXPECT_EQ("kept", *again);
}

TEST(kroScratch, LoanWhileLentGetsAFreshBuffer) {
  kroScratch<std::string> outer;
  outer->assign("outer");
  {
    kroScratch<std::string> inner;
    EXPECT_NE(&*outer, &*inner);
    EXPECT_EQ("", *inner);
    inner->assign("inner");
    kroScratch<std::string> innermost;
    EXPECT_NE(&*inner, &*innermost);
    EXPECT_NE(&*outer, &*innermost);
  }
  EXPECT_EQ("outer", *outer);
  // The fresh buffers were the inner loans' own: the thread's buffer is lent again only
  // after the outer loan ends.
  const std::string* shared = &*outer;
  kroScratch<std::string> during;
  EXPECT_NE(shared, &*during);
}

// While this thread's buffer is lent, another thread still reuses a buffer of its own.
TEST(kroScratch, EachThreadHasItsOwnBuffer) {
  kroScratch<std::string> here;
  here->assign("main");
  std::string seen = "unset";
  std::thread other([&seen] {
    { kroScratch<std::string>()->assign("other"); }
    kroScratch<std::string> there;
    seen = *there;
  });
  other.join();
  EXPECT_EQ("other", seen);
  EXPECT_EQ("main", *here);
}

}  // namespace
