/*
 * Pins down the rules of the kroObject tree: children keep their order, a child has one parent at
 * a time, and deleting an object deletes everything below it. Counted makes deletions visible
 * through a shared counter, which the test using it sets to zero first.
 */
#include "kroObject.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "kroComment.h"  // a concrete element for deep trees

namespace {

// Counts live instances so that tests can see what a deletion reached.
class Counted : public kroObject {
 public:
  Counted() { ++alive; }
  ~Counted() override { --alive; }
  static int alive;
};
int Counted::alive = 0;

TEST(kroObject, NewObjectIsEmpty) {
  kroObject o;
  EXPECT_EQ(0, o.numChildren());
  EXPECT_EQ(nullptr, o.child(0));
  // An index outside the range on either side yields null.
  EXPECT_EQ(nullptr, o.child(-1));
  EXPECT_EQ(nullptr, o.parent());
  EXPECT_STREQ("", o.objectType().c_str());
  EXPECT_STREQ("", o.print().c_str());
}

TEST(kroObject, ChildrenKeepOrderAndParent) {
  kroObject p;
  kroObject *a = new kroObject, *b = new kroObject, *c = new kroObject;
  p.addChild(a);
  p.addChild(b);
  p.addChild(c);
  EXPECT_EQ(c, p.child(2));
  EXPECT_EQ(nullptr, p.child(3));

  // Removing only detaches: b stays alive, and adding it again below hands it back to p for
  // deletion.
  p.removeChild(b);
  ASSERT_EQ(2, p.numChildren());
  EXPECT_EQ(a, p.child(0));
  EXPECT_EQ(c, p.child(1));
  EXPECT_EQ(nullptr, b->parent());
  p.removeChild(b);  // not a child any more: nothing changes
  EXPECT_EQ(2, p.numChildren());

  p.addChild(b);
  // The order goes from a, c, b to c, b, a, and the count stays at 3.
  p.addChild(a);  // re-adding moves it to the end
  ASSERT_EQ(3, p.numChildren());
  EXPECT_EQ(c, p.child(0));
  EXPECT_EQ(b, p.child(1));
  EXPECT_EQ(a, p.child(2));
  EXPECT_EQ(&p, a->parent());

  p.addChild(nullptr);
  EXPECT_EQ(3, p.numChildren());
}

TEST(kroObject, AddChildMovesFromOtherParent) {
  // Both parents delete their children at the end of the test, so x must be held by just one of
  // them.
  kroObject p, q;
  kroObject* x = new kroObject;
  p.addChild(x);
  q.addChild(x);
  EXPECT_EQ(0, p.numChildren());
  ASSERT_EQ(1, q.numChildren());
  EXPECT_EQ(&q, x->parent());
}

TEST(kroObject, DeletingRemovesWholeSubtree) {
  Counted::alive = 0;
  kroObject* root = new kroObject;
  Counted* a = new Counted;
  root->addChild(a);
  a->addChild(new Counted);
  a->addChild(new Counted);
  root->addChild(new Counted);
  // Two direct children of root and two below a; root itself is a plain kroObject and is not
  // counted.
  EXPECT_EQ(4, Counted::alive);
  root->deleteAllChildren();
  EXPECT_EQ(0, root->numChildren());
  EXPECT_EQ(0, Counted::alive);
  // The emptied root still takes children, and its destructor must reach them too.
  root->addChild(new Counted);
  delete root;
  EXPECT_EQ(0, Counted::alive);
}

TEST(kroObject, VeryDeepTreeIsDestroyedWithoutRecursion) {
  kroObject* root = new kroObject;
  kroObject* at = root;
  for (int i = 0; i < 200000; ++i) {
    kroObject* next = new kroComment;
    at->addChild(next);
    at = next;
  }
  delete root;  // a recursive teardown would overflow the stack here
}

}  // namespace
