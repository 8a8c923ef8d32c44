/*
 * Adds functions of three owners to a kroSymbolList, shrinks it, reads everything back and clears
 * it.
 */
#include "kroSymbolList.h"

#include <gtest/gtest.h>

namespace {

TEST(kroSymbolList, KeepsEachClassOnceAndTheFunctionsInOrder) {
  kroSymbolList list;
  EXPECT_EQ(list.size(), 0);
  const struct {
    const char* owner;
    const char* name;
    int line;
    // Classes are numbered by first appearance: Scene 0, Graph 1, the empty owner 2. The third row
    // finds Scene again and gets 0.
    int classIndex;
  } rows[] = {{"Scene", "Scene", 9, 0},
              {"Graph", "add", 40, 1},
              {"Scene", "update", 23, 0},
              {"", "free", 0, 2},
              {"Graph", "Graph", 12, 1}};
  for (const auto& row : rows) list.add(row.owner, row.name, row.line);
  list.shrink();
  // Fatal on a mismatch, because the indexes used below rely on these counts.
  ASSERT_EQ(list.size(), 5);
  ASSERT_EQ(list.classCount(), 3);
  EXPECT_EQ(list.className(0), "Scene");
  EXPECT_EQ(list.className(1), "Graph");
  EXPECT_EQ(list.className(2), "");
  for (int i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list.function(i).name, rows[i].name);
    EXPECT_EQ(list.function(i).line, rows[i].line);
    EXPECT_EQ(list.function(i).classIndex, rows[i].classIndex);
  }
  list.clear();
  EXPECT_EQ(list.size(), 0);
  EXPECT_EQ(list.classCount(), 0);
}

}  // namespace
