// author: the kroScriptor team
// description: Memory for code objects: per-thread free lists over process-wide slabs
// revision: 12/16/26 made for the analysis threads
// category: Code model

#include "kroObjectPool.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KRO_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KRO_POOL_OFF 1
#endif
#endif

namespace {

constexpr size_t kGrain = 16;
constexpr size_t kClasses = kroObjectPool::kLargest / kGrain;
constexpr size_t kSlab = 64 * 1024;

// A free block holds the link to the next one.
struct FreeBlock {
  FreeBlock* next;
};

// The slabs of every thread. They stay until the process exits: a block freed at any time,
// on any thread, must still lie in one.
class Slabs {
 public:
  char* take() {
    void* slab = malloc(kSlab);
    if (slab == nullptr) throw std::bad_alloc();
    std::lock_guard<std::mutex> lock(mutex_);
    slabs_.push_back(slab);
    return static_cast<char*>(slab);
  }

 private:
  std::mutex mutex_;
  std::vector<void*> slabs_;
};

Slabs& slabs() {
  static Slabs* all = new Slabs;  // never destroyed: outlives every thread and static object
  return *all;
}

// The free blocks of threads that have ended, by size class, for the threads still running.
struct Orphans {
  std::atomic<FreeBlock*> free[kClasses] = {};
};

Orphans& orphans() {
  static Orphans* all = new Orphans;  // never destroyed, like the slabs
  return *all;
}

// The blocks a thread may hand out: its free lists and the rest of its current slab. When the
// thread ends, its free lists go to the orphans.
struct ThreadPool {
  FreeBlock* free[kClasses] = {};
  char* next = nullptr;
  char* end = nullptr;

  ~ThreadPool() {
    Orphans& all = orphans();
    for (size_t c = 0; c < kClasses; ++c) {
      FreeBlock* head = free[c];
      if (head == nullptr) continue;
      FreeBlock* tail = head;
      while (tail->next != nullptr) tail = tail->next;
      FreeBlock* old = all.free[c].load(std::memory_order_relaxed);
      do {
        tail->next = old;
      } while (!all.free[c].compare_exchange_weak(old, head, std::memory_order_release,
                                                  std::memory_order_relaxed));
    }
  }
};
thread_local ThreadPool pool;

size_t classOf(size_t n) { return n == 0 ? 0 : (n - 1) / kGrain; }

}  // namespace

void* kroObjectPool::allocate(size_t n) {
#ifdef KRO_POOL_OFF
  return ::operator new(n);
#else
  if (n > kLargest) return ::operator new(n);
  const size_t c = classOf(n);
  if (pool.free[c] == nullptr) {
    // Adopt what ended threads left of this size, if anything: a plain read first, so that
    // the common case touches nothing shared.
    std::atomic<FreeBlock*>& orphaned = orphans().free[c];
    if (orphaned.load(std::memory_order_relaxed) != nullptr) {
      pool.free[c] = orphaned.exchange(nullptr, std::memory_order_acquire);
    }
  }
  if (FreeBlock* block = pool.free[c]) {
    pool.free[c] = block->next;
    return block;
  }
  const size_t size = (c + 1) * kGrain;
  if (static_cast<size_t>(pool.end - pool.next) < size) {
    pool.next = slabs().take();
    pool.end = pool.next + kSlab;
  }
  void* block = pool.next;
  pool.next += size;
  return block;
#endif
}

bool kroObjectPool::pooled() {
#ifdef KRO_POOL_OFF
  return false;
#else
  return true;
#endif
}

void kroObjectPool::release(void* block, size_t n) {
#ifdef KRO_POOL_OFF
  ::operator delete(block);
  (void)n;
#else
  if (block == nullptr) return;
  if (n > kLargest) {
    ::operator delete(block);
    return;
  }
  FreeBlock* freed = static_cast<FreeBlock*>(block);
  const size_t c = classOf(n);
  freed->next = pool.free[c];
  pool.free[c] = freed;
#endif
}
