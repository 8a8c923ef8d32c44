// kroObject is a node of the code model: the tree of code objects that the analyzer builds
// for one source file. It carries an ordered list of children, which it owns, a non-owning
// pointer to its parent and a kind that tells walkers which element class it is (kRoot for a
// plain kroObject, which serves as a document's root). It knows nothing of the debug level:
// what traces its reading is handed the level by the document that analyzes.
//
// Deleting an object deletes its whole subtree. Teardown does not recurse on the machine
// stack, so trees of any depth can be destroyed. Code objects are never copied.
//
// The child list is held by unique_ptr; its interface hands out and takes plain pointers,
// since every walker of the tree and the analyzer, which keeps borrowed pointers to the
// objects it adds in its lists, work with them.
//
// Each element class prints itself through printTo, the one virtual operation besides the
// destructor; print() makes a string of the same text.

#ifndef KRO_KROOBJECT_H_
#define KRO_KROOBJECT_H_

#include <memory>
#include <string>
#include <vector>

#include "vqString.h"

class kroObject {
 public:
  // The element classes, one kind each.
  enum class Kind { kRoot, kComment, kVariable, kFunction, kStatement, kConditional };

  explicit kroObject(Kind kind = Kind::kRoot);
  virtual ~kroObject();

  kroObject(const kroObject&) = delete;
  kroObject& operator=(const kroObject&) = delete;

  // Appends the element's text as shown on the pages and in the dumps to out; a plain
  // kroObject appends nothing. The text may hold NUL bytes.
  virtual void printTo(std::string* out) const;
  // The text that printTo appends, as a string of its own.
  vqString print() const;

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
  // Deletes every child with its subtree and leaves no children.
  void deleteAllChildren();

  Kind kind() const { return kind_; }
  // The kind as the dumps show it: "comment", "variable", "function", "statement",
  // "conditional", and empty for kRoot. The reference stays valid for the whole run.
  const vqString& objectType() const;

 private:
  Kind kind_;
  std::vector<std::unique_ptr<kroObject>> children;
  kroObject* parentPtr;
};

#endif  // KRO_KROOBJECT_H_
