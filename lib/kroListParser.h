// kroListParser reads names and argument lists into kroVariable objects: readName classifies a
// name text and, for a call, reads its argument list; readList splits a parenthesised argument
// list, with every list nested in it, into new child variables. Lists nested to any depth are
// read with an explicit stack, in time linear in the text, without deep recursion. The
// variables it makes belong to the tree of the variable it fills.
//
// The parser sits above the code model: it knows kroVariable, which knows nothing of it.
//
// The debug level, given with each call, selects one of two ways to read a list nested in an
// argument. Below level 5 (no "new character" lines) the list is read from marks that the scan
// of the enclosing argument left behind (the marked scan, the fast path); at level 5 it is
// scanned again from its text (the raw scan), so that each level traces the characters it
// reads. Both build the same tree and write the same creation lines: the test
// NestedListsReadAlikeAtEveryDebugLevel in tests/kroListParser_test.cxx compares them, and the
// parsers fuzz target does the same on arbitrary text.

#ifndef KRO_KROLISTPARSER_H_
#define KRO_KROLISTPARSER_H_

#include <cstddef>
#include <memory>
#include <vector>

#include "vqString.h"

class kroVariable;

class kroListParser {
 public:
  kroListParser();
  ~kroListParser();

  kroListParser(const kroListParser&) = delete;
  kroListParser& operator=(const kroListParser&) = delete;

  // Sets v's name from a token or argument text and classifies it: a trailing ";" goes, a
  // double-quoted text becomes "text", a leading "*" makes a pointer, a name ending in ")"
  // becomes a "functioncall" whose arguments are read into new children of v, anything else
  // an "identifier". text may be v's own name or type. debug is the debug level: above 1
  // each argument made is traced, above 4 each character read.
  static void readName(kroVariable* v, const vqString& text, int debug);
  // Reads text, from its "(" to the matching ")", as owner's argument list, appending one new
  // child per argument, each classified as readName does; sets an empty type of owner to
  // "functioncall". A text that ends before its ")" is read to its end, and the argument cut
  // off there is still added, made from what was collected of it. debug as for readName.
  static void readList(kroVariable* owner, const vqString& text, int debug);

 private:
  // The text of an argument that was collected from a list's text, with one mark per
  // character for the lists nested in it. Reused from list to list.
  struct Collected {
    vqString text;
    int room = 0;            // text holds this many characters without growing
    std::vector<int> marks;  // one per character of text
    int firstOpen = -1;      // first "(" in text, or -1
    bool irregular = false;  // an escape outside quotes inside brackets: marks do not hold
  };

  // One open list. A raw list is read from its own text, and each argument is collected into
  // `raw` before it is classified; a marked list is read from the collected text of the
  // argument that holds it, and its arguments are pieces of that text. Either way an
  // argument's text is args->text[argStart, argEnd).
  struct Level {
    kroVariable* owner = nullptr;
    const char* text = nullptr;  // the list from its "(": stays as it is while it is read
    int pos = 0;                 // next position in text
    int end = 0;                 // end of the list's text
    Collected* raw = nullptr;    // a raw list's own collecting buffer; null for a marked list
    const Collected* args = nullptr;
    // The argument whose own list is being read on the levels above this one.
    kroVariable* pending = nullptr;
    int argStart = 0, argEnd = 0;
  };

  // Sets v from c[s, e) as readName does. For a call whose arguments are still to be read it
  // returns the position of the list's "(" and sets *listEnd to the end of the list text;
  // otherwise it returns -1. firstOpen is the position of the first "(" in c[s, e), or -1.
  static int classify(kroVariable* v, const vqString& c, int s, int e, int firstOpen, int* listEnd);

  // Reads the n characters at text, from their "(" on, as owner's argument list, traced at
  // debug level debug.
  void run(kroVariable* owner, const char* text, int n, int debug);
  void pushRaw(kroVariable* owner, const char* text, int n);
  void pushMarked(kroVariable* owner, const Collected* base, int open, int end);
  // Reads on in the list at levels_[k] until it ends (false) or a nested list was pushed
  // (true).
  bool step(size_t k);
  // Collects the argument of a raw list that starts at text[i] into r; returns the position
  // after it.
  int collect(Collected* r, const char* text, int i, int n, bool traceChars);
  // Traces the argument just read and steps over the "," after it.
  void finishArgument(Level* level);

  std::vector<Level> levels_;
  std::vector<int> opens_;  // positions of the unclosed brackets while collecting
  // The collecting buffers, reused: the first collectedUsed_ belong to raw levels, in order.
  std::vector<std::unique_ptr<Collected>> collected_;
  size_t collectedUsed_ = 0;
  vqString created_;  // the text of a creation line
  int debug_ = 0;     // the level of the list being read
};

#endif  // KRO_KROLISTPARSER_H_
