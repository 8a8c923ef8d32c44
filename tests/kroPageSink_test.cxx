/*
 * Exercises the page sink against real files: pages that are new, changed or already identical,
 * and targets that cannot be written. Both tests enter a scratch directory first, because their
 * relative page names resolve against it. Outcomes are checked through the return value, the file
 * or stderr text, and the sink's counters.
 */
#include "kroPageSink.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "test_support.h"

namespace {

TEST(kroPageSink, WritesThePageAndKeepsAnUnchangedOne) {
  ScratchDir dir;
  ASSERT_TRUE(dir.enter());
  // Longer than its replacement, so a write that failed to truncate would leave a visible tail.
  writeFile("page.html", "an older, longer page\n");
  kroPageSink sink;
  EXPECT_TRUE(sink.write("page.html", "new\n", "kroDocument"));
  EXPECT_EQ("new\n", readFile("page.html"));
  // A file that already holds the page is left as it is, time stamp included.
  const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  // Backdates the file, so that a rewrite would show as a newer time.
  ASSERT_EQ(0, utimensat(AT_FDCWD, "page.html", times, 0));
  EXPECT_TRUE(sink.write("page.html", "new\n", "kroDocument"));
  struct stat st;
  ASSERT_EQ(0, stat("page.html", &st));
  EXPECT_EQ(1000000000, st.st_mtim.tv_sec);
  // A page far larger than any buffer lands whole.
  const std::string large(3 * 1024 * 1024 + 17, 'x');
  EXPECT_TRUE(sink.write("page.html", large, "kroDocument"));
  EXPECT_EQ(large, readFile("page.html"));
  EXPECT_EQ(2, sink.written());
  EXPECT_EQ(1, sink.unchanged());
  EXPECT_EQ(0, sink.failures());
}

TEST(kroPageSink, PageErrorsAreReportedOnce) {
  struct Row {
    const char* name;
    const char* page;
    const char* writer;
    // Owns a copy, since a later strerror call may overwrite the earlier text.
    std::string reason;
  };
  const Row rows[] = {
      {"a directory in the way", "a.html", "kroDocument", strerror(EISDIR)},
      {"a missing folder", "missing/a.html", "kroScriptor", strerror(ENOENT)},
      {"a device is never written", "/dev/full", "kroScriptor", "not a regular file"},
  };
  ScratchDir dir;
  ASSERT_TRUE(dir.enter());
  ASSERT_EQ(0, mkdir("a.html", 0755));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Skips only absolute paths the system lacks; "missing/a.html" must be absent and still run.
    if (access(row.page, F_OK) != 0 && row.page[0] == '/') continue;
    testing::internal::CaptureStderr();
    // A fresh sink per row keeps the expected failure count at 1.
    kroPageSink sink;
    const bool ok = sink.write(row.page, "generated\n", row.writer);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_EQ(1, sink.failures());
    EXPECT_EQ(std::string("ERROR: ") + row.writer + " could not create page '" + row.page + "'\n" +
                  row.page + ": " + row.reason + "\n",
              err);
  }
}

}  // namespace
