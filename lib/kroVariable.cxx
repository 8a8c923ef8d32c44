// Reading argument lists.
//
// A list is scanned once from its "(" on: blanks between arguments are skipped, and each
// argument's characters are collected up to a "," or ")" at depth 0 outside quotes, dropping
// blanks outside quotes and backslashes that escape outside quotes. The collected text then
// names a new child through setName, which, for a call, reads the call's own list out of that
// text. Done literally this is recursion whose depth is the nesting depth of the input, and
// since every level scans its text again, f(g(h(...))) costs time quadratic in the depth.
//
// ListParser keeps the open lists on an explicit stack instead. A list is read either
// from its text (a raw list: the outermost one, and any list the shortcut below does not
// cover) or from marks left by the scan that collected the enclosing argument (a marked
// list). While collecting, the scan marks each structural "(", ")" and "," (outside quotes,
// not escaped) and records where each "(" is closed. A list that starts at a structural "("
// of a collected text begins in the very state the enclosing scan was in just after that
// "(", sees the same characters (only blanks outside quotes are gone, and those separate
// nothing) and so finds the same structure: it can take argument ends from the marks and
// jump over nested brackets rather than scan them again. This holds unless a backslash
// escaped a character outside quotes inside brackets, because the re-read text no longer
// holds that backslash; then, and for a call whose first "(" is quoted or escaped, the list
// is read as a raw list from its collected text. Marked lists are not used when "new
// character" lines are traced, since each level that reads a nested character traces it
// again.

#include "kroVariable.h"

#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "kroTrace.h"

namespace {

const char kCharLabel[] = "kroVariable: new character: ";
const char kCreateLabel[] = "kroVariable: creating new variable: ";

// Marks of collected characters. An opening bracket of the structure is marked with the
// position of its closing bracket, or kUnclosed.
const int kUnclosed = -1;
const int kPlain = -2;      // not part of the structure: quoted, escaped or ordinary
const int kDelimiter = -3;  // "," or ")" of the structure

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

class kroVariable::ListParser {
 public:
  // Reads text[from, to), which starts with the "(" of a list, as owner's argument list,
  // including every list nested in it. One parser serves every list, so that its stacks
  // and buffers keep their room from list to list; a list read while another one is being
  // read (nothing does that today) gets a parser of its own.
  static void parse(kroVariable* owner, const vqString& text, int from, int to);

  // Sets v's name, type and style from c[s, e) as setName does. For a call whose arguments
  // are still to be read it returns the position of the list's "(" and sets *listEnd to the
  // end of the list text; otherwise it returns -1. firstOpen is the position of the first
  // "(" in c[s, e), or -1.
  static int classify(kroVariable* v, const vqString& c, int s, int e, int firstOpen, int* listEnd);

 private:
  // A list read from its own text, with the argument collected last. The text lies in the
  // caller's token or in the collected text of the list below, which stays as it is while
  // this list is read.
  struct RawList {
    const char* text = nullptr;
    int n = 0;
    int i = 1;
    int room = 0;  // collected holds this many characters without growing
    vqString collected;
    std::vector<int> marks;  // one per character of collected
    int firstOpen = -1;      // first "(" in collected, or -1
    bool irregular = false;  // an escape outside quotes inside brackets: marks do not hold
  };

  struct Level {
    kroVariable* owner = nullptr;
    RawList* raw = nullptr;         // set for a raw list, one of rawLists
    const RawList* base = nullptr;  // for a marked list: whose collected text it reads
    int j = 0;                      // marked list: next position in base->collected
    int end = 0;                    // marked list: end of its text there
    // The argument whose own list is being read on the levels above this one.
    kroVariable* pending = nullptr;
    int argStart = 0, argEnd = 0;  // marked list: the pending argument's text
  };

  void run(kroVariable* owner, const vqString& text, int from, int to);
  void pushRaw(kroVariable* owner, const char* text, int n);
  void pushMarked(kroVariable* owner, const RawList* base, int p, int end);
  // Each step reads on until the list ends (false) or a nested list was pushed (true).
  bool stepRaw(size_t k);
  bool stepMarked(size_t k);
  void collect(RawList* r, int debug);
  void finishRaw(kroVariable* owner, RawList* r);

  std::vector<Level> levels;
  std::vector<int> opens;  // positions of the unclosed brackets while collecting
  // The raw lists, reused: the first rawUsed belong to levels, in order.
  std::vector<std::unique_ptr<RawList>> rawLists;
  size_t rawUsed = 0;
};

namespace {
thread_local bool sharedParserBusy = false;
}  // namespace

void kroVariable::ListParser::parse(kroVariable* owner, const vqString& text, int from, int to) {
  thread_local ListParser shared;
  if (sharedParserBusy) {
    ListParser own;
    own.run(owner, text, from, to);
    return;
  }
  sharedParserBusy = true;
  shared.run(owner, text, from, to);
  sharedParserBusy = false;
}

void kroVariable::ListParser::run(kroVariable* owner, const vqString& text, int from, int to) {
  pushRaw(owner, text.data() + from, to - from);
  while (!levels.empty()) {
    size_t top = levels.size() - 1;
    bool nested = levels[top].raw ? stepRaw(top) : stepMarked(top);
    if (!nested) {
      if (levels[top].raw != nullptr) --rawUsed;
      levels.pop_back();
    }
  }
}

int kroVariable::ListParser::classify(kroVariable* v, const vqString& c, int s, int e,
                                      int firstOpen, int* listEnd) {
  if (e > s && c[e - 1] == ';') --e;
  if (e > s && c[s] == '"' && c[e - 1] == '"') {
    v->name.assign(c, s + 1, e - s - 2);  // a lone quote leaves an empty name
    v->type = "text";
    return -1;
  }
  if (e > s && c[s] == '*') {
    v->name.assign(c, s + 1, e - s - 1);
    v->style = 1;
    return -1;
  }
  if (e == s || c[e - 1] != ')') {
    v->name.assign(c, s, e - s);
    v->type = "identifier";
    return -1;
  }
  // Set before the list is read rather than after: nothing reads it in between.
  v->type = "functioncall";
  if (firstOpen < 0 || firstOpen >= e) {  // "x)": the list is the empty text
    v->name.assign(c, s, e - s);
    return -1;
  }
  v->name.assign(c, s, firstOpen - s);
  *listEnd = e;
  return firstOpen;
}

void kroVariable::ListParser::pushRaw(kroVariable* owner, const char* text, int n) {
  if (owner->type.length() == 0) owner->type = "functioncall";
  if (rawUsed == rawLists.size()) rawLists.emplace_back(new RawList);
  RawList* r = rawLists[rawUsed++].get();
  r->text = text;
  r->n = n;
  r->i = 1;
  // No argument outgrows the list text, so a buffer of its size lets collecting append
  // without ever reallocating (appends grow a buffer by a fixed step only).
  r->collected.clear();
  if (n > r->room) {
    r->collected.append(text, n);
    r->collected.clear();
    r->room = n;
  }
  r->marks.reserve(static_cast<size_t>(n));
  Level level;
  level.owner = owner;
  level.raw = r;
  levels.push_back(level);
}

void kroVariable::ListParser::pushMarked(kroVariable* owner, const RawList* base, int p, int end) {
  if (owner->type.length() == 0) owner->type = "functioncall";
  Level level;
  level.owner = owner;
  level.base = base;
  level.j = p + 1;
  level.end = end;
  levels.push_back(level);
}

void kroVariable::ListParser::collect(RawList* r, int debug) {
  const char* t = r->text;
  const int n = r->n;
  vqString& out = r->collected;
  std::vector<int>& marks = r->marks;
  out.clear();
  marks.clear();
  opens.clear();
  r->firstOpen = -1;
  r->irregular = false;
  int depth = 0;
  bool dq = false, sq = false;
  int i = r->i;
  while (i < n) {
    char ch = t[i];
    if (depth == 0 && !dq && !sq && (ch == ',' || ch == ')')) break;
    int mark = kPlain;
    if (ch == '\\') {
      // The backslash stays only inside quotes; the character after it is taken as it is.
      if (dq || sq) {
        out.append(ch);
        marks.push_back(kPlain);
      } else if (depth > 0) {
        r->irregular = true;
      }
      if (debug > 4) kroTrace::lineChar(kCharLabel, ch);
      if (++i >= n) break;
      ch = t[i];
    } else if (ch == '"') {
      if (!sq && t[i - 1] != '\\') dq = !dq;
    } else if (ch == '\'') {
      if (!dq) sq = !sq;
    } else if (!dq && !sq) {
      if (ch == '(') {
        ++depth;
        mark = kUnclosed;
        opens.push_back(out.length());
      } else if (ch == ')') {  // depth is above 0 here, so a bracket is open
        --depth;
        mark = kDelimiter;
        marks[opens.back()] = out.length();
        opens.pop_back();
      } else if (ch == ',') {
        mark = kDelimiter;
      }
    }
    if (ch != ' ' || dq || sq) {
      if (ch == '(' && r->firstOpen < 0) r->firstOpen = out.length();
      out.append(ch);
      marks.push_back(mark);
    }
    if (debug > 4) kroTrace::lineChar(kCharLabel, ch);
    ++i;
  }
  r->i = i;
}

void kroVariable::ListParser::finishRaw(kroVariable* owner, RawList* r) {
  if (owner->debug > 1) kroTrace::line(kCreateLabel, r->collected);
  if (r->i < r->n && r->text[r->i] == ',') {
    if (owner->debug > 4) kroTrace::lineChar(kCharLabel, ',');
    ++r->i;
  }
}

bool kroVariable::ListParser::stepRaw(size_t k) {
  kroVariable* owner = levels[k].owner;
  RawList* r = levels[k].raw;
  const char* t = r->text;
  const int n = r->n;
  if (levels[k].pending != nullptr) {
    levels[k].pending = nullptr;
    finishRaw(owner, r);
  }
  for (;;) {
    while (r->i < n && isBlank(t[r->i])) {
      if (owner->debug > 4) kroTrace::lineChar(kCharLabel, t[r->i]);
      ++r->i;
    }
    if (r->i >= n || t[r->i] == ')') return false;
    kroVariable* arg = new kroVariable;
    owner->addChild(arg);
    collect(r, owner->debug);
    int listEnd = 0;
    int p = classify(arg, r->collected, 0, r->collected.length(), r->firstOpen, &listEnd);
    if (p >= 0) {
      levels[k].pending = arg;
      if (owner->debug <= 4 && !r->irregular && r->marks[p] != kPlain) {
        pushMarked(arg, r, p, listEnd);
      } else {
        pushRaw(arg, r->collected.data() + p, listEnd - p);
      }
      return true;
    }
    finishRaw(owner, r);
  }
}

bool kroVariable::ListParser::stepMarked(size_t k) {
  kroVariable* owner = levels[k].owner;
  const RawList* base = levels[k].base;
  const vqString& c = base->collected;
  const int* marks = base->marks.data();
  const int end = levels[k].end;
  int j = levels[k].j;
  vqString created;
  if (levels[k].pending != nullptr) {
    levels[k].pending = nullptr;
    if (owner->debug > 1) {
      created.assign(c, levels[k].argStart, levels[k].argEnd - levels[k].argStart);
      kroTrace::line(kCreateLabel, created);
    }
    if (j < end && c[j] == ',') ++j;
  }
  for (;;) {
    while (j < end && isBlank(c[j])) ++j;
    if (j >= end || c[j] == ')') return false;
    kroVariable* arg = new kroVariable;
    owner->addChild(arg);
    const int s = j;
    int firstOpen = -1;
    while (j < end && marks[j] != kDelimiter) {
      if (c[j] == '(') {
        if (firstOpen < 0) firstOpen = j;
        const int close = marks[j];
        if (close != kPlain) {  // a nested bracket: jump to just after its ")"
          j = (close == kUnclosed || close >= end) ? end : close + 1;
          continue;
        }
      }
      ++j;
    }
    int listEnd = 0;
    int p = classify(arg, c, s, j, firstOpen, &listEnd);
    if (p >= 0) {
      Level& level = levels[k];
      level.pending = arg;
      level.argStart = s;
      level.argEnd = j;
      level.j = j;
      if (marks[p] != kPlain) {
        pushMarked(arg, base, p, listEnd);
      } else {
        pushRaw(arg, c.data() + p, listEnd - p);
      }
      return true;
    }
    if (owner->debug > 1) {
      created.assign(c, s, j - s);
      kroTrace::line(kCreateLabel, created);
    }
    if (j < end && c[j] == ',') ++j;
  }
}

kroVariable::kroVariable() : style(0) { setObjectType("variable"); }

kroVariable::kroVariable(const vqString& string) : kroVariable() { setName(string); }

kroVariable::~kroVariable() {}

void kroVariable::setName(const vqString& string) {
  if (&string == &name || &string == &type) {
    // Classifying rewrites name and type while it still reads the text.
    const vqString text(string);
    setName(text);
    return;
  }
  const int open = string.find('(', 0);
  int listEnd = 0;
  int p = ListParser::classify(this, string, 0, string.length(),
                               open == vqString::npos ? -1 : open, &listEnd);
  if (p >= 0) ListParser::parse(this, string, p, listEnd);
}

void kroVariable::parseArguments(const vqString& token) {
  ListParser::parse(this, token, 0, token.length());
}

void kroVariable::parseType(const vqString& token, const vqString& lastToken) {
  const vqString last(lastToken);  // either may be this variable's own type
  type = token;
  const int n = type.length();
  if (type == "*") {
    style = 1;
    type = last;
  } else if (type[n - 1] == '*') {
    style = 1;
    type.erase(n - 1, 1);
  } else if (type[n - 1] == '&') {
    style = last == "const" ? 3 : 2;
    type.erase(n - 1, 1);
  }
}

namespace {

void appendText(std::string* out, const vqString& s) { out->append(s.data(), s.length()); }

// A variable whose children are being printed: the next child, how many are printed and the
// text that closes the list.
struct PrintFrame {
  kroVariable* v;
  int next;
  int count;
  const char* close;
};

// Writes what comes before v's children and says which children follow.
PrintFrame openVariable(kroVariable* v, std::string* out) {
  PrintFrame f = {v, 0, 0, ""};
  const int children = v->numChildren();
  if (v->type == "identifier") {
    appendText(out, v->name);
  } else if (v->type == "text") {
    out->push_back('"');
    appendText(out, v->name);
    out->push_back('"');
  } else if (v->type == "functioncall") {
    appendText(out, v->name);
    out->push_back('(');
    f.count = children;
    f.close = ")";
  } else if (v->type == "assignment") {
    appendText(out, v->name);
    out->append(v->style == 0 ? " = " : v->style == 1 ? " += " : " -= ");
    f.count = children > 0 ? 1 : 0;
  } else if (v->style == 0) {
    appendText(out, v->type);
    out->push_back(' ');
    appendText(out, v->name);
    if (children > 0) {
      out->push_back('(');
      f.count = children;
      f.close = ")";
    }
  } else if (v->style == 1) {
    appendText(out, v->type);
    out->append("* ");
    appendText(out, v->name);
  } else {
    if (v->style != 2) out->append("const ");
    appendText(out, v->type);
    out->push_back(' ');
    appendText(out, v->name);
    out->push_back('&');
  }
  return f;
}

void printVariable(kroVariable* v, std::string* out, std::vector<PrintFrame>* stack) {
  // Nested calls are printed from an explicit stack; other kinds of child print themselves.
  stack->push_back(openVariable(v, out));
  while (!stack->empty()) {
    PrintFrame& f = stack->back();
    if (f.next == f.count) {
      out->append(f.close);
      stack->pop_back();
      continue;
    }
    if (f.next > 0) out->append(", ");
    kroObject* c = f.v->child(f.next++);
    if (typeid(*c) == typeid(kroVariable)) {
      stack->push_back(openVariable(static_cast<kroVariable*>(c), out));
    } else {
      appendText(out, c->print());
    }
  }
}

thread_local bool printStackBusy = false;

}  // namespace

void kroVariable::printTo(std::string* out) {
  // One stack serves every variable printed; a print nested in another (a child of another
  // kind that prints a variable itself) gets its own.
  thread_local std::vector<PrintFrame> shared;
  if (printStackBusy) {
    std::vector<PrintFrame> own;
    printVariable(this, out, &own);
    return;
  }
  printStackBusy = true;
  printVariable(this, out, &shared);
  printStackBusy = false;
}

vqString kroVariable::print() {
  std::string out;
  printTo(&out);
  vqString result;
  result.append(out.data(), static_cast<int>(out.size()));  // NUL bytes included
  return result;
}
