#include "kroPageBuffer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Stream output, append() and room()/commit() in turns, across many growths of the buffer:
// every byte lands in order, and take() leaves an empty buffer to start again.
TEST(kroPageBuffer, EveryWayOfWritingLandsInOrder) {
  kroPageBuffer buffer;
  std::ostream out(&buffer);
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    const std::string piece(static_cast<size_t>(i % 97), static_cast<char>('a' + i % 26));
    switch (i % 4) {
      case 0:
        out << piece;
        break;
      case 1:
        buffer.append(piece.data(), piece.size());
        break;
      case 2: {
        char* room = buffer.room(piece.size() + 100);
        piece.copy(room, piece.size());
        buffer.commit(piece.size());
        break;
      }
      default:
        out.put('|');
        expected += '|';
        continue;
    }
    expected += piece;
  }
  EXPECT_EQ(expected.size(), buffer.size());
  EXPECT_EQ(expected, buffer.take());
  EXPECT_EQ(0u, buffer.size());
  out << "again";
  EXPECT_EQ("again", buffer.take());
}

}  // namespace
