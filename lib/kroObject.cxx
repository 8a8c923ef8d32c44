// Teardown works from an explicit list instead of recursion: each object taken from the list
// hands its own children to the list before it is deleted, so its destructor finds nothing
// left to delete below it. Deep trees thus never deepen the machine stack.

#include "kroObject.h"

#include <algorithm>

#include "kroTrace.h"

kroObject::kroObject() : parentPtr(nullptr), debug(kroTrace::debugLevel()) {}

kroObject::~kroObject() { deleteAllChildren(); }

vqString kroObject::print() { return vqString(); }

kroObject* kroObject::child(int i) const {
  if (i < 0 || i >= numChildren()) return nullptr;
  return children[i];
}

void kroObject::addChild(kroObject* c) {
  if (c == nullptr) return;
  if (c->parentPtr != nullptr) c->parentPtr->removeChild(c);
  c->parentPtr = this;
  // Most objects that have children have one to three (a call's arguments, an assignment's
  // value). Room for three costs no more heap than room for one, and spares the regrowth.
  if (children.capacity() == 0) children.reserve(3);
  children.push_back(c);
}

void kroObject::removeChild(kroObject* c) {
  auto it = std::find(children.begin(), children.end(), c);
  if (it == children.end()) return;
  children.erase(it);
  c->parentPtr = nullptr;
}

void kroObject::removeAllChildren() {
  for (kroObject* c : children) c->parentPtr = nullptr;
  children.clear();
}

void kroObject::deleteAllChildren() {
  std::vector<kroObject*> pending;
  pending.swap(children);
  while (!pending.empty()) {
    kroObject* next = pending.back();
    pending.pop_back();
    pending.insert(pending.end(), next->children.begin(), next->children.end());
    next->children.clear();
    delete next;
  }
}
