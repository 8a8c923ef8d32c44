#include "kroObjectPool.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "kroVariable.h"

namespace {

// Blocks of every size, filled whole, stay apart, aligned and intact; freed blocks are
// handed out again for the same size.
TEST(kroObjectPool, BlocksOfEverySizeStayApart) {
  const size_t sizes[] = {1, 8, 15, 16, 17, 40, 88, 176, 511, 512, 513, 4096};
  struct Block {
    unsigned char* at;
    size_t size;
    unsigned char fill;
  };
  std::vector<Block> blocks;
  for (int round = 0; round < 50; ++round) {
    for (size_t size : sizes) {
      Block block{static_cast<unsigned char*>(kroObjectPool::allocate(size)), size,
                  static_cast<unsigned char>(blocks.size() * 7 + 1)};
      ASSERT_EQ(reinterpret_cast<uintptr_t>(block.at) % alignof(std::max_align_t), 0u);
      memset(block.at, block.fill, size);
      blocks.push_back(block);
    }
  }
  for (const Block& block : blocks) {
    for (size_t i = 0; i < block.size; ++i) ASSERT_EQ(block.at[i], block.fill);
  }
  std::set<void*> freed;
  for (const Block& block : blocks) {
    if (block.size == 176) freed.insert(block.at);
    kroObjectPool::release(block.at, block.size);
  }
  // The blocks of one size come back before new ones are carved.
  if (!kroObjectPool::pooled()) return;  // the general heap keeps its own order
  for (size_t i = 0; i < freed.size(); ++i) {
    void* again = kroObjectPool::allocate(170);
    EXPECT_EQ(freed.count(again), 1u);
    kroObjectPool::release(again, 170);
  }
}

// Objects made on one thread and deleted on another, as an analysis thread's documents are
// when the run ends, leave both threads' blocks usable.
TEST(kroObjectPool, ObjectsMayDieOnAnotherThread) {
  std::vector<kroVariable*> made(2000);
  std::thread maker([&made] {
    for (size_t i = 0; i < made.size(); ++i) made[i] = new kroVariable(vqString("name"));
  });
  maker.join();
  for (kroVariable* variable : made) {
    ASSERT_EQ(variable->name, "name");
    delete variable;
  }
  std::thread other([] {
    std::vector<kroVariable*> more;
    for (int i = 0; i < 2000; ++i) more.push_back(new kroVariable(vqString("other")));
    for (kroVariable* variable : more) {
      EXPECT_EQ(variable->name, "other");
      delete variable;
    }
  });
  other.join();
}

// The blocks a thread freed serve the threads that run on after it ends: a run whose
// threads come and go does not grow by what each of them freed.
TEST(kroObjectPool, BlocksOfAnEndedThreadServeOthers) {
  if (!kroObjectPool::pooled()) GTEST_SKIP() << "the general heap keeps its own order";
  const size_t kSize = 300;  // a size no other test here uses
  std::set<void*> freed;
  std::thread ended([&freed, kSize] {
    std::vector<void*> blocks;
    for (int i = 0; i < 100; ++i) blocks.push_back(kroObjectPool::allocate(kSize));
    for (void* block : blocks) {
      freed.insert(block);
      kroObjectPool::release(block, kSize);
    }
  });
  ended.join();
  std::vector<void*> again;
  for (size_t i = 0; i < freed.size(); ++i) again.push_back(kroObjectPool::allocate(kSize));
  for (void* block : again) {
    EXPECT_EQ(freed.count(block), 1u);
    kroObjectPool::release(block, kSize);
  }
}

}  // namespace
