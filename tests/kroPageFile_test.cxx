#include "kroPageFile.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <ostream>
#include <string>

#include "test_support.h"

namespace {

class kroPageFileTest : public testing::Test {
 protected:
  ScratchDir dir_;
  const std::string path_ = dir_.file("page.html");
};

// Pieces of every size, single characters among them, in an amount several times the
// buffer: the file holds them all, in order.
TEST_F(kroPageFileTest, WritesEveryByteInOrder) {
  std::string expected;
  {
    kroPageFile file;
    ASSERT_TRUE(file.open(path_.c_str()));
    std::ostream out(&file);
    for (int i = 0; i < 4000; ++i) {
      std::string piece(static_cast<size_t>(i % 700), static_cast<char>('a' + i % 26));
      out << piece << static_cast<char>('0' + i % 10);
      expected += piece;
      expected += static_cast<char>('0' + i % 10);
    }
    EXPECT_TRUE(out.good());
    EXPECT_TRUE(file.close());
  }
  EXPECT_GT(expected.size(), 1000000u);
  EXPECT_EQ(expected, readFile(path_));
}

TEST_F(kroPageFileTest, OpenEmptiesAnExistingFile) {
  {
    std::ofstream old(path_);
    old << "an older and longer page\n";
  }
  kroPageFile file;
  ASSERT_TRUE(file.open(path_.c_str()));
  std::ostream out(&file);
  out << "new\n";
  ASSERT_TRUE(file.close());
  EXPECT_EQ("new\n", readFile(path_));
}

TEST_F(kroPageFileTest, FailuresComeWithErrno) {
  kroPageFile file;
  errno = 0;
  EXPECT_FALSE(file.open(dir_.file("no/such/dir/page.html").c_str()));
  EXPECT_EQ(ENOENT, errno);
  EXPECT_FALSE(file.isOpen());

  if (access("/dev/full", W_OK) != 0) return;
  ASSERT_TRUE(file.open("/dev/full"));
  std::ostream out(&file);
  out << "fits the buffer, so the failure shows when the page is closed";
  EXPECT_TRUE(out.good());
  errno = 0;
  EXPECT_FALSE(file.close());
  EXPECT_EQ(ENOSPC, errno);
  EXPECT_FALSE(file.isOpen());
}

}  // namespace
