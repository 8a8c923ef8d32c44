// vqNameIndex groups the variables of a document's variables list by name, letter case
// ignored as vqString compares, and answers for any variable which earlier variables of the
// list carry its name: the question behind reconstructing the text a string variable holds at
// one place of the source. It is built once, after the analysis, and asked many times; each
// answer costs a hash lookup instead of a walk of the whole list, and vqNameIndex_test checks
// the answers against that walk.
//
// The index borrows the list and the names of its variables: both must outlive it and stay
// unchanged. The groups of names are numbered 0 to groups() - 1 in the order of their first
// appearance in the list, so that a caller can keep its own data per group in an array.

#ifndef VQ_VQNAMEINDEX_H_
#define VQ_VQNAMEINDEX_H_

#include <cstddef>
#include <utility>
#include <vector>

#include "kroVariable.h"
#include "vqString.h"

class vqNameIndex {
 public:
  // Indexes variables. A variable listed more than once counts at its first place only.
  explicit vqNameIndex(const std::vector<kroVariable*>& variables);
  ~vqNameIndex();

  vqNameIndex(const vqNameIndex&) = delete;
  vqNameIndex& operator=(const vqNameIndex&) = delete;

  // The variables of one name that come before a place of the list.
  struct Namesakes {
    int group;          // the name's group, or -1 when no variable of the list has the name
    const int* places;  // their places in the list, ascending; valid as long as the index
    int count;          // how many places there are (0 when group is -1)
  };
  // The namesakes of variable before its own place in the list, or all of them when the
  // list does not hold variable itself.
  Namesakes namesakesBefore(const kroVariable* variable) const;

  int groups() const { return static_cast<int>(groups_.size()); }

  // A hash of name that ignores the case of A-Z: names that compare equal hash equal.
  static size_t hash(const vqString& name);

 private:
  struct Group {
    size_t hash;
    const vqString* name;  // the name of the group's first variable
    int first;             // the group's places are places_[first, first + count)
    int count;
  };

  // The group of the variables named name, or -1.
  int findGroup(const vqString& name, size_t hash) const;
  // The first place of variable in the list, or -1 when it is not listed.
  int findPlace(const kroVariable* variable) const;

  std::vector<Group> groups_;
  std::vector<int> places_;        // the places of each group in turn
  std::vector<int> groupOfPlace_;  // per place in the list
  // Open addressing: a power of two of slots, at least twice the list's length.
  std::vector<int> groupSlots_;                                 // -1 for a free slot
  std::vector<std::pair<const kroVariable*, int>> placeSlots_;  // null for a free slot
};

#endif  // VQ_VQNAMEINDEX_H_
