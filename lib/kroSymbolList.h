// kroSymbolList is the compact list of the member functions one source defines, kept for the
// index page's search after the document's tree is gone: each function's class, name and the
// source line where its name begins (0 when the class page has no line to link to), in the
// order of the source. Each class name is stored once; names live back to back in one string,
// so a function costs its name's bytes and a dozen more.

#ifndef KRO_KROSYMBOLLIST_H_
#define KRO_KROSYMBOLLIST_H_

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

class kroSymbolList {
 public:
  struct Function {
    int classIndex;  // into className()
    int line;
    std::string_view name;
  };

  // Appends a function of className named name at line.
  void add(std::string_view className, std::string_view name, int line);
  // Gives back the room that growing left over; call it once the list is complete.
  void shrink();
  void clear();

  int classCount() const { return static_cast<int>(classes_.size()); }
  std::string_view className(int i) const { return view(classes_[i]); }
  int size() const { return static_cast<int>(functions_.size()); }
  Function function(int i) const;

 private:
  struct Span {
    uint32_t offset;
    uint32_t length;
  };
  struct Entry {
    Span name;
    uint32_t classIndex;
    int32_t line;
  };
  Span store(std::string_view text);
  std::string_view view(Span span) const {
    return std::string_view(text_).substr(span.offset, span.length);
  }

  std::string text_;  // the class names and function names, back to back
  std::vector<Span> classes_;
  std::vector<Entry> functions_;
};

#endif  // KRO_KROSYMBOLLIST_H_
