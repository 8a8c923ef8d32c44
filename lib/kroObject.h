// kroObject is a node of the code model: the tree of code objects that the analyzer builds
// for one source file. It carries an ordered list of children, which it owns, a non-owning
// pointer to its parent, an object type word that tells walkers which element class it is
// ("comment", "variable", "function", "statement", "conditional"; empty for a plain
// kroObject, which serves as a document's root) and the debug level read at construction.
//
// Deleting an object deletes its whole subtree. Teardown does not recurse on the machine
// stack, so trees of any depth can be destroyed. Code objects are never copied.

#ifndef KRO_KROOBJECT_H_
#define KRO_KROOBJECT_H_

#include <vector>

#include "vqString.h"

class kroObject {
 public:
  kroObject();
  virtual ~kroObject();

  kroObject(const kroObject&) = delete;
  kroObject& operator=(const kroObject&) = delete;

  // The element's text as shown on the pages and in the dumps; empty for a plain kroObject.
  virtual vqString print();

  kroObject* parent() const { return parentPtr; }
  int numChildren() const { return static_cast<int>(children.size()); }
  // The i-th child in order of addition, or null when i is out of range.
  kroObject* child(int i) const;

  // Appends c as the last child and takes ownership, first detaching it from any earlier
  // parent (so re-adding a child moves it to the end). A null c is ignored.
  void addChild(kroObject* c);
  // Detaches c without deleting it and clears its parent; ownership goes back to the caller.
  // Nothing happens when c is not a child.
  void removeChild(kroObject* c);
  // Detaches every child without deleting it.
  void removeAllChildren();
  // Deletes every child with its subtree and leaves no children.
  void deleteAllChildren();

  void setObjectType(const vqString& t) { type = t; }
  // The same for a literal, without a temporary string: every code object sets its type.
  void setObjectType(const char* t) { type = t; }
  const vqString& objectType() const { return type; }

 private:
  vqString type;
  std::vector<kroObject*> children;
  kroObject* parentPtr;

 protected:
  int debug;
};

#endif  // KRO_KROOBJECT_H_
