// author: the kroScriptor team
// description: Heap tuning for runs that make millions of small objects
// revision: 12/16/26 huge pages for thread heaps
// category: Foundations

#include "kroHeap.h"

#include <malloc.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// How far the heap grows beyond what is asked each time it grows. The first growth after
// the call is the region marked for huge pages; a heap that outgrows it goes on in ordinary
// pages. Address space only: memory is taken when it is touched.
const size_t kGrowth = size_t(512) << 20;
// Setting the growth switches off the C library's own tuning of the size from which blocks
// get a mapping of their own (it starts at 128 KB and rises up to this); blocks below this
// size stay in the heap.
const int kOwnMappingFrom = 32 << 20;
const uintptr_t kHugePage = uintptr_t(2) << 20;
// Freed memory at the top of a heap stays with the process up to this size.
const int kKeepFreed = 1 << 30;

// A heap of a thread is one mapping of this size (reserved, made usable as it grows) that
// starts at a multiple of its size: twice the largest threshold for blocks mapped on their
// own, on 64-bit systems.
const uintptr_t kThreadHeap = uintptr_t(64) << 20;
// Whether useLargePages() tuned the process heap.
bool tuned = false;

bool unlimited(int resource) {
  struct rlimit limit;
  return getrlimit(resource, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY;
}

}  // namespace

void kroHeap::useLargePages() {
  // Under a limit on address space or data, growing in large steps could fail where small
  // steps would not: leave the heap as it is.
  if (!unlimited(RLIMIT_AS) || !unlimited(RLIMIT_DATA)) return;
  if (mallopt(M_TOP_PAD, static_cast<int>(kGrowth)) != 1) return;
  mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
  // No fast bins. Small blocks freed beyond the per-thread cache would wait in them until
  // the next large request or the next free that leaves a large free block; that one then
  // sweeps every waiting block into the free lists. A run frees millions of small blocks at
  // its end, and the sweeps cost more than putting each block there when it is freed.
  mallopt(M_MXFAST, 0);
  // Never give freed memory at the top of a heap back to the system. A thread that analyzes
  // documents frees each one's tree before it builds the next; memory given back would come
  // back as fresh pages, each a page fault, for every document.
  mallopt(M_TRIM_THRESHOLD, kKeepFreed);
  // An allocation of this size comes from the top of the heap and makes it grow now.
  void* probe = malloc(64 * 1024);
  if (probe == nullptr) return;
  const uintptr_t at = reinterpret_cast<uintptr_t>(probe);
  const uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0));
  // Only a block that lies in the break-based heap, just below its end, tells where the
  // heap is.
  if (at < end && end - at <= kGrowth + (uintptr_t(64) << 20)) {
    const uintptr_t from = (at + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t to = end & ~(kHugePage - 1);
    if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    tuned = true;
  }
  free(probe);
}

void kroHeap::useLargePagesOnThisThread() {
  if (!tuned || sizeof(void*) != 8) return;
  void* probe = malloc(64 * 1024);
  if (probe == nullptr) return;
  const uintptr_t at = reinterpret_cast<uintptr_t>(probe);
  const uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0));
  // A block below the end of the break-based heap is the process heap's: nothing to do.
  if (at >= end) {
    const uintptr_t from = at & ~(kThreadHeap - 1);
    madvise(reinterpret_cast<void*>(from), kThreadHeap, MADV_HUGEPAGE);
  }
  free(probe);
}
