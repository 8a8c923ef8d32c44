#include "kroHeap.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace {

// Allocates total bytes in pieces of the given size, fills them and checks them; true when
// every allocation succeeded and held its bytes.
bool allocateAndCheck(size_t total, size_t piece) {
  std::vector<unsigned char*> blocks;
  bool ok = true;
  for (size_t done = 0; done < total && ok; done += piece) {
    unsigned char* block = static_cast<unsigned char*>(malloc(piece));
    if (block == nullptr) {
      ok = false;
      break;
    }
    memset(block, static_cast<int>(blocks.size() & 0xff), piece);
    blocks.push_back(block);
  }
  for (size_t i = 0; i < blocks.size(); ++i) {
    ok = ok && blocks[i][0] == (i & 0xff) && blocks[i][piece - 1] == (i & 0xff);
    free(blocks[i]);
  }
  return ok;
}

// Runs body in a child process and returns its exit status, so that heap settings and limits
// stay with the child.
int inChild(bool (*body)()) {
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) _exit(body() ? 0 : 1);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

size_t addressSpaceInUse() {
  FILE* statm = fopen("/proc/self/statm", "r");
  unsigned long pages = 0;
  if (statm != nullptr) {
    if (fscanf(statm, "%lu", &pages) != 1) pages = 0;
    fclose(statm);
  }
  return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

TEST(kroHeapTest, AllocationsOfEverySizeStillWork) {
  EXPECT_EQ(0, inChild([] {
    kroHeap::useLargePages();
    return allocateAndCheck(64 << 20, 24) && allocateAndCheck(256 << 20, 1 << 20) &&
           allocateAndCheck(128 << 20, 48 << 20);
  }));
}

// Under a limit on address space the heap must not reserve more than it is asked for: 200 MB
// of blocks fit a limit 300 MB above what is in use, whatever the heap did before.
TEST(kroHeapTest, RespectsAnAddressSpaceLimit) {
  EXPECT_EQ(0, inChild([] {
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max = addressSpaceInUse() + (size_t(300) << 20);
    if (setrlimit(RLIMIT_AS, &limit) != 0) return false;
    kroHeap::useLargePages();
    return allocateAndCheck(200 << 20, 64 * 1024);
  }));
}

}  // namespace
