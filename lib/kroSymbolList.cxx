// author: the kroScriptor team
// description: The member functions of one source, kept for the search after the tree goes
// revision: 12/17/26 search on the index page
// category: Analysis and class pages

#include "kroSymbolList.h"

kroSymbolList::Span kroSymbolList::store(std::string_view text) {
  const Span span = {static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(text.size())};
  text_.append(text.data(), text.size());
  return span;
}

void kroSymbolList::add(std::string_view className, std::string_view name, int line) {
  // A source defines the functions of a few classes: a walk over them is cheaper than a map.
  uint32_t classIndex = 0;
  while (classIndex < classes_.size() && view(classes_[classIndex]) != className) ++classIndex;
  if (classIndex == classes_.size()) classes_.push_back(store(className));
  functions_.push_back(Entry{store(name), classIndex, line});
}

void kroSymbolList::shrink() {
  text_.shrink_to_fit();
  classes_.shrink_to_fit();
  functions_.shrink_to_fit();
}

void kroSymbolList::clear() {
  std::string().swap(text_);
  std::vector<Span>().swap(classes_);
  std::vector<Entry>().swap(functions_);
}

kroSymbolList::Function kroSymbolList::function(int i) const {
  const Entry& entry = functions_[i];
  return Function{static_cast<int>(entry.classIndex), entry.line, view(entry.name)};
}
