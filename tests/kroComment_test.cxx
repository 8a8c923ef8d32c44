/*
 * Pins down a new kroComment's defaults and that print() adds no comment marks.
 */
#include "kroComment.h"

#include <gtest/gtest.h>

namespace {

TEST(kroComment, PrintsDataUnchanged) {
  kroComment c;
  EXPECT_STREQ("comment", c.objectType().c_str());
  EXPECT_EQ(0, c.style);
  EXPECT_STREQ("", c.print().c_str());
  c.style = 1;
  EXPECT_STREQ("", c.print().c_str());
  // Outer blanks and an inner newline would reveal trimming or reflowing.
  c.data = "  two\nlines ";
  EXPECT_STREQ("  two\nlines ", c.print().c_str());
}

}  // namespace
