#include "kroPageFile.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class kroPageFileTest : public testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/kroPageFile_test_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    dir_ = dir;
    path_ = dir_ + "/page.html";
  }
  void TearDown() override {
    unlink(path_.c_str());
    rmdir(dir_.c_str());
  }
  std::string dir_;
  std::string path_;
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
  EXPECT_FALSE(file.open((dir_ + "/no/such/dir/page.html").c_str()));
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
