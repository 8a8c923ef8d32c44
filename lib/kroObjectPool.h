// kroObjectPool is the memory of the code objects. An analysis makes hundreds of thousands of
// small objects of a handful of sizes and frees them all when its tree goes; the general heap
// spends a few hundred instructions on each make-and-free pair, the pool a few dozen.
//
// Each thread keeps, for every size up to kLargest rounded up to 16 bytes, a list of the
// blocks freed on it, and carves new blocks from slabs of its own. A block may be freed on
// any thread; it then serves that thread. When a thread ends, its free blocks go to the
// threads that still run. Slabs belong to the process and go back to the system when it
// exits, never before, so no block outlives its slab. Under AddressSanitizer every block comes from the general heap instead,
// so that the sanitizer sees each object on its own.

#ifndef KRO_KROOBJECTPOOL_H_
#define KRO_KROOBJECTPOOL_H_

#include <cstddef>

class kroObjectPool {
 public:
  // The largest size served; larger blocks come from the general heap.
  static constexpr size_t kLargest = 512;

  // At least n bytes, aligned for any object. Never null: throws std::bad_alloc.
  static void* allocate(size_t n);
  // Gives back a block that allocate(n) returned, with the same n.
  static void release(void* block, size_t n);
  // False under AddressSanitizer, where every block comes from the general heap.
  static bool pooled();

  // An allocator for the containers of code objects (their lists of children), which are
  // made and dropped as often as the objects.
  template <typename T>
  struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <typename U>
    Allocator(const Allocator<U>&) {}  // NOLINT: converting, as allocators are
    T* allocate(size_t n) { return static_cast<T*>(kroObjectPool::allocate(n * sizeof(T))); }
    void deallocate(T* block, size_t n) { kroObjectPool::release(block, n * sizeof(T)); }
    template <typename U>
    bool operator==(const Allocator<U>&) const { return true; }
    template <typename U>
    bool operator!=(const Allocator<U>&) const { return false; }
  };
};

#endif  // KRO_KROOBJECTPOOL_H_
