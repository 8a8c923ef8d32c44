// kroAllocator sets up the memory allocator for a run that builds large trees of small
// objects. The programs link mimalloc, which replaces malloc for the whole process, and ask
// it to take memory from the system in large pages: the tens of megabytes of a large source
// then cost a few hundred page faults instead of tens of thousands. Nothing else changes:
// every object is made and freed with plain new and delete.
//
// The setting has to be in place before the first allocation, and the C++ runtime allocates
// in its own initializers, before main. So a program that links this file has it applied
// from the executable's pre-initialization functions, which run before any initializer; a
// program links this file by calling prepare(). MIMALLOC_LARGE_OS_PAGES in the environment,
// when set, decides instead. Nothing happens in a build without mimalloc (the sanitizer
// build keeps the system allocator).

#ifndef KRO_KROALLOCATOR_H_
#define KRO_KROALLOCATOR_H_

class kroAllocator {
 public:
  // Applies the settings; they are already in place when main runs, so calling it again
  // changes nothing. Call it from main.
  static void prepare();
};

#endif  // KRO_KROALLOCATOR_H_
