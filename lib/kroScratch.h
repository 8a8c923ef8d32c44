// kroScratch lends one per-thread T (a stack, a buffer, a parser) to the code that runs while
// the kroScratch object lives. The T stays from one loan to the next, so the room it has grown
// is reused instead of allocated again: scratch space of a walk or a scan that runs once per
// element of every file.
//
// A loan made while the thread's T is already lent (by an outer call on the same thread that
// has not finished with it) gets a fresh T of its own instead, made on the spot and destroyed
// with the kroScratch object; so a use that re-enters itself stays correct. Every kroScratch of
// one type T shares the thread's T, and the same rule keeps such uses apart.
//
// The T is handed over as the last loan left it: the borrower clears what it reads.

#ifndef KRO_KROSCRATCH_H_
#define KRO_KROSCRATCH_H_

#include <optional>

template <typename T>
class kroScratch {
 public:
  kroScratch() : slot_(threadSlot()) {
    if (slot_.lent) {
      own_.emplace();
      item_ = &*own_;
    } else {
      slot_.lent = true;
      item_ = &slot_.item;
    }
  }
  ~kroScratch() {
    if (!own_) slot_.lent = false;
  }

  kroScratch(const kroScratch&) = delete;
  kroScratch& operator=(const kroScratch&) = delete;

  // The T lent; valid while this object lives.
  T& operator*() const { return *item_; }
  T* operator->() const { return item_; }

 private:
  struct Slot {
    T item;
    bool lent = false;
  };
  static Slot& threadSlot() {
    thread_local Slot slot;
    return slot;
  }

  Slot& slot_;
  T* item_;
  std::optional<T> own_;  // engaged only while the thread's T is lent elsewhere
};

#endif  // KRO_KROSCRATCH_H_
