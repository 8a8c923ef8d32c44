// author: the kroScriptor team
// description: Finds the earlier variables of the same name for string folding
// revision: 12/16/26 documentation tags
// category: Message tool

// Two open-addressing tables with linear probing: names to groups, keyed by a case-folding
// FNV-1a hash, and variables to their first places, keyed by the pointer. The constructor
// first numbers the groups and counts their variables, then lays out the places of each group
// one group after the other, so that a group's places are one ascending run and the namesakes
// before a place are the run's prefix found by binary search.

#include "vqNameIndex.h"

#include <algorithm>
#include <cstdint>

namespace {

// The slot where the search for a variable's place starts: the high bits of a product mix
// the pointer's bits, and the low four are the same for every object.
size_t pointerSlot(const kroVariable* variable, size_t mask) {
  return ((reinterpret_cast<uintptr_t>(variable) >> 4) * 11400714819323198485ULL >> 32) & mask;
}

// A power of two at least twice n, so that runs of used slots stay short.
size_t tableSize(size_t n) {
  size_t size = 16;
  while (size < 2 * n) size *= 2;
  return size;
}

}  // namespace

size_t vqNameIndex::hash(const vqString& name) {
  size_t hash = 14695981039346656037ULL;
  const char* text = name.data();
  for (int i = 0; i < name.length(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    hash = (hash ^ c) * 1099511628211ULL;
  }
  return hash;
}

vqNameIndex::vqNameIndex(const std::vector<kroVariable*>& variables) {
  const int n = static_cast<int>(variables.size());
  groupOfPlace_.assign(n, -1);
  groupSlots_.assign(tableSize(n), -1);
  placeSlots_.assign(tableSize(n), {nullptr, 0});
  const size_t groupMask = groupSlots_.size() - 1;
  const size_t placeMask = placeSlots_.size() - 1;
  for (int i = 0; i < n; ++i) {
    const vqString& name = variables[i]->name;
    const size_t nameHash = hash(name);
    int g;
    for (size_t slot = nameHash & groupMask;; slot = (slot + 1) & groupMask) {
      g = groupSlots_[slot];
      if (g < 0) {
        g = static_cast<int>(groups_.size());
        groups_.push_back({nameHash, &name, 0, 0});
        groupSlots_[slot] = g;
        break;
      }
      if (groups_[g].hash == nameHash && *groups_[g].name == name) break;
    }
    groupOfPlace_[i] = g;
    ++groups_[g].count;
    for (size_t slot = pointerSlot(variables[i], placeMask);; slot = (slot + 1) & placeMask) {
      auto& entry = placeSlots_[slot];
      if (entry.first == variables[i]) break;  // listed before: the first place stays
      if (entry.first == nullptr) {
        entry = {variables[i], i};
        break;
      }
    }
  }
  int next = 0;
  for (Group& group : groups_) {
    group.first = next;
    next += group.count;
    group.count = 0;
  }
  places_.assign(n, 0);
  for (int i = 0; i < n; ++i) {
    Group& group = groups_[groupOfPlace_[i]];
    places_[group.first + group.count++] = i;
  }
}

vqNameIndex::~vqNameIndex() = default;

int vqNameIndex::findGroup(const vqString& name, size_t nameHash) const {
  const size_t mask = groupSlots_.size() - 1;
  for (size_t slot = nameHash & mask;; slot = (slot + 1) & mask) {
    const int g = groupSlots_[slot];
    if (g < 0) return -1;
    const Group& group = groups_[g];
    if (group.hash == nameHash && *group.name == name) return g;
  }
}

int vqNameIndex::findPlace(const kroVariable* variable) const {
  const size_t mask = placeSlots_.size() - 1;
  for (size_t slot = pointerSlot(variable, mask);; slot = (slot + 1) & mask) {
    const auto& entry = placeSlots_[slot];
    if (entry.first == nullptr) return -1;
    if (entry.first == variable) return entry.second;
  }
}

vqNameIndex::Namesakes vqNameIndex::namesakesBefore(const kroVariable* variable) const {
  int end = static_cast<int>(groupOfPlace_.size());
  int g;
  const int at = findPlace(variable);
  if (at >= 0) {
    end = at;
    g = groupOfPlace_[at];
  } else {
    g = findGroup(variable->name, hash(variable->name));
  }
  if (g < 0) return {-1, nullptr, 0};
  const Group& group = groups_[g];
  const int* places = places_.data() + group.first;
  return {g, places,
          static_cast<int>(std::lower_bound(places, places + group.count, end) - places)};
}
