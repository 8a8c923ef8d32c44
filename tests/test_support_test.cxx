/*
 * Checks that both scope guards undo their effects when their blocks end: the scratch tree is gone
 * and the working directory is back, and the environment variable regains its earlier value or
 * absence.
 */
#include "test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

// The directory goes with everything in it, and a test that entered it is back where it was.
TEST(ScratchDir, RemovesItsTreeAndLeavesIt) {
  const std::string before = std::filesystem::current_path().string();
  std::string path;
  {
    ScratchDir dir;
    path = dir.path();
    EXPECT_EQ(0u, path.rfind(testing::TempDir(), 0)) << path;
    ASSERT_TRUE(dir.enter());
    ASSERT_EQ(0, mkdir("sub", 0755));
    // The explicit length 3 keeps the zero byte, at which construction from a plain literal would
    // stop.
    EXPECT_EQ(dir.file("sub/b.txt"), dir.write("sub/b.txt", std::string("x\0y", 3)));
    EXPECT_EQ(std::string("x\0y", 3), readFile("sub/b.txt"));
    // Removal must also cope with an entry that is no regular file.
    ASSERT_EQ(0, mkfifo("pipe", 0644));
    EXPECT_TRUE(exists(path + "/pipe"));
  }
  EXPECT_FALSE(exists(path));
  EXPECT_EQ(before, std::filesystem::current_path().string());
}

TEST(DebugLevel, RestoresThePreviousValueOrItsAbsence) {
  DebugLevel one("1");
  {
    DebugLevel none(nullptr);
    EXPECT_EQ(nullptr, getenv("KROSCRIPTOR_DEBUG"));
    {
      DebugLevel two(2);
      EXPECT_STREQ("2", getenv("KROSCRIPTOR_DEBUG"));
    }
    EXPECT_EQ(nullptr, getenv("KROSCRIPTOR_DEBUG"));
  }
  EXPECT_STREQ("1", getenv("KROSCRIPTOR_DEBUG"));
}

}  // namespace
