// kroHeap prepares the process heap for a run that builds large trees of small objects.
//
// A run allocates millions of small strings and code objects, and every page of heap the
// kernel hands out costs a page fault; on virtual machines a fault is expensive, and faults
// took a third of the time of a run over a large source. useLargePages() lets the heap grow
// in large steps and asks the kernel to back it with transparent huge pages (2 MB each)
// where the system allows them, so the same heap takes a few hundred faults instead of tens
// of thousands. It also switches off the allocator's fast bins, whose deferred sweeps cost
// more than they save when a run ends by freeing millions of small blocks. Nothing else
// changes: the heap is the C library's, allocation is malloc's.
//
// Call it once, at the start of main, before the run allocates much. It does nothing when
// the heap is not the C library's break-based heap (as under a sanitizer or valgrind) or
// when the system has huge pages switched off.

#ifndef KRO_KROHEAP_H_
#define KRO_KROHEAP_H_

class kroHeap {
 public:
  static void useLargePages();
  // The same for the heap of the calling thread, when the C library gave the thread a heap
  // of its own (it does so for the first threads that allocate at the same time): asks for
  // huge pages over the whole region reserved for that heap. Call it at the start of a
  // thread that will allocate much, after useLargePages(). Does nothing when the thread
  // shares the process heap, or when useLargePages() found no break-based heap.
  static void useLargePagesOnThisThread();
};

#endif  // KRO_KROHEAP_H_
