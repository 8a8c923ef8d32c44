// author: the kroScriptor team
// description: Base of every code object: children, object type, printing
// revision: 12/17/26 no debug level of its own; removeAllChildren gone
// category: Code model

// Teardown works without recursion: objects are deleted leaves first, so each destructor
// finds nothing left to delete below it. Deep trees thus never deepen the machine stack.

#include "kroObject.h"

#include <algorithm>

#include "kroScratch.h"

kroObject::kroObject(Kind kind) : kind_(kind), parentPtr(nullptr) {}

kroObject::~kroObject() { deleteAllChildren(); }

const vqString& kroObject::objectType() const {
  // In the order of Kind.
  static const vqString kWords[] = {"",         "comment",   "variable",
                                    "function", "statement", "conditional"};
  return kWords[static_cast<int>(kind_)];
}

void kroObject::printTo(std::string*) const {}

vqString kroObject::print() const {
  // The text is put together in a buffer kept from call to call, then copied once.
  kroScratch<std::string> text;
  text->clear();
  printTo(&*text);
  return vqString(text->data(), static_cast<int>(text->size()));
}

kroObject* kroObject::child(int i) const {
  if (i < 0 || i >= numChildren()) return nullptr;
  return children[i].get();
}

void kroObject::addChild(kroObject* c) {
  if (c == nullptr) return;
  if (c->parentPtr != nullptr) c->parentPtr->removeChild(c);
  c->parentPtr = this;
  // Most objects that have children have one to three (a call's arguments, an assignment's
  // value). Room for three costs no more heap than room for one, and spares the regrowth.
  if (children.capacity() == 0) children.reserve(3);
  children.emplace_back(c);
}

void kroObject::removeChild(kroObject* c) {
  auto it = std::find_if(children.begin(), children.end(),
                         [c](const std::unique_ptr<kroObject>& p) { return p.get() == c; });
  if (it == children.end()) return;
  it->release();  // ownership goes back to the caller
  children.erase(it);
  c->parentPtr = nullptr;
}

void kroObject::deleteAllChildren() {
  // Each object's own list of children serves as the stack: go down to the last child of the
  // last child and so on, delete that leaf, and go back up to its parent, which now has one
  // child fewer. No memory is needed beyond the tree itself.
  kroObject* node = this;
  for (;;) {
    if (!node->children.empty()) {
      node = node->children.back().get();
      continue;
    }
    if (node == this) break;
    kroObject* parent = node->parentPtr;
    parent->children.pop_back();  // deletes node, a leaf by now: its destructor finds no children
    node = parent;
  }
}
