// author: the kroScriptor team
// description: Splits a parenthesised argument list into arguments and nested calls
// revision: 12/17/26 above kroVariable; debug level passed in
// category: Source scanning

// A list is scanned once from its "(" on: blanks between arguments are skipped, and each
// argument's characters are collected up to a "," or ")" at depth 0 outside quotes, dropping
// blanks outside quotes and backslashes that escape outside quotes. The collected text then
// names a new child, which, for a call, has its own list read from that text. Done literally
// this is recursion whose depth is the nesting depth of the input, and since every level
// scans its text again, f(g(h(...))) costs time quadratic in the depth.
//
// The open lists are kept on an explicit stack instead, and one step reads every list, raw or
// marked: skip blanks, stop at the end, make the next argument, classify it, and either push
// its own list or finish it. A raw list (the outermost one, and any list the shortcut below
// does not cover) collects each argument from its text. While collecting, the scan marks each
// structural "(", ")" and "," (outside quotes, not escaped) and records where each "(" is
// closed. A list that starts at a structural "(" of a collected text begins in the very state
// the enclosing scan was in just after that "(", sees the same characters (only blanks
// outside quotes are gone, and those separate nothing) and so finds the same structure: as a
// marked list it takes argument ends from the marks and jumps over nested brackets rather
// than scan them again. This holds unless a backslash escaped a character outside quotes
// inside brackets, because the re-read text no longer holds that backslash; then, and for a
// call whose first "(" is quoted or escaped, the list is read as a raw list from its
// collected text. Marked lists are not used when "new character" lines are traced, since each
// level that reads a nested character traces it again.

#include "kroListParser.h"

#include "kroScratch.h"
#include "kroTrace.h"
#include "kroVariable.h"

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

kroListParser::kroListParser() {}

kroListParser::~kroListParser() {}

// Inline into both callers: every name and argument of an analysis is classified here.
inline int kroListParser::classify(kroVariable* v, const vqString& c, int s, int e, int firstOpen,
                                   int* listEnd) {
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

void kroListParser::readName(kroVariable* v, const vqString& text, int debug) {
  if (&text == &v->name || &text == &v->type) {
    // Classifying rewrites name and type while it still reads the text.
    const vqString copy(text);
    readName(v, copy, debug);
    return;
  }
  const int open = text.find('(', 0);
  int listEnd = 0;
  const int p = classify(v, text, 0, text.length(), open == vqString::npos ? -1 : open, &listEnd);
  if (p < 0) return;
  // Nothing that a parser calls reads a list again, so one parser per thread serves them all
  // and keeps its stacks and buffers from list to list.
  kroScratch<kroListParser> parser;
  parser->run(v, text.data() + p, listEnd - p, debug);
}

void kroListParser::readList(kroVariable* owner, const vqString& text, int debug) {
  kroScratch<kroListParser> parser;
  parser->run(owner, text.data(), text.length(), debug);
}

void kroListParser::run(kroVariable* owner, const char* text, int n, int debug) {
  debug_ = debug;
  pushRaw(owner, text, n);
  while (!levels_.empty()) {
    const size_t top = levels_.size() - 1;
    if (!step(top)) {
      if (levels_[top].raw != nullptr) --collectedUsed_;
      levels_.pop_back();
    }
  }
}

void kroListParser::pushRaw(kroVariable* owner, const char* text, int n) {
  if (owner->type.length() == 0) owner->type = "functioncall";
  if (collectedUsed_ == collected_.size()) collected_.push_back(std::make_unique<Collected>());
  Collected* r = collected_[collectedUsed_++].get();
  // No argument outgrows the list text, so a buffer of its size lets collecting append
  // without ever reallocating (appends grow a buffer by a fixed step only).
  r->text.clear();
  if (n > r->room) {
    r->text.append(text, n);
    r->text.clear();
    r->room = n;
  }
  r->marks.reserve(static_cast<size_t>(n));
  Level level;
  level.owner = owner;
  level.text = text;
  level.pos = 1;
  level.end = n;
  level.raw = r;
  level.args = r;
  levels_.push_back(level);
}

void kroListParser::pushMarked(kroVariable* owner, const Collected* base, int open, int end) {
  if (owner->type.length() == 0) owner->type = "functioncall";
  Level level;
  level.owner = owner;
  level.text = base->text.data();
  level.pos = open + 1;
  level.end = end;
  level.args = base;
  levels_.push_back(level);
}

int kroListParser::collect(Collected* r, const char* t, int i, const int n, bool traceChars) {
  vqString& out = r->text;
  std::vector<int>& marks = r->marks;
  out.clear();
  marks.clear();
  opens_.clear();
  r->firstOpen = -1;
  r->irregular = false;
  int depth = 0;
  bool dq = false, sq = false;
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
      if (traceChars) kroTrace::lineChar(kCharLabel, ch);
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
        opens_.push_back(out.length());
      } else if (ch == ')') {  // depth is above 0 here, so a bracket is open
        --depth;
        mark = kDelimiter;
        marks[opens_.back()] = out.length();
        opens_.pop_back();
      } else if (ch == ',') {
        mark = kDelimiter;
      }
    }
    if (ch != ' ' || dq || sq) {
      if (ch == '(' && r->firstOpen < 0) r->firstOpen = out.length();
      out.append(ch);
      marks.push_back(mark);
    }
    if (traceChars) kroTrace::lineChar(kCharLabel, ch);
    ++i;
  }
  return i;
}

void kroListParser::finishArgument(Level* level) {
  if (debug_ > 1) {
    created_.assign(level->args->text, level->argStart, level->argEnd - level->argStart);
    kroTrace::line(kCreateLabel, created_);
  }
  if (level->pos < level->end && level->text[level->pos] == ',') {
    if (debug_ > 4) kroTrace::lineChar(kCharLabel, ',');
    ++level->pos;
  }
}

bool kroListParser::step(size_t k) {
  Level* level = &levels_[k];
  kroVariable* const owner = level->owner;
  const bool traceChars = debug_ > 4;
  const char* const t = level->text;
  const int end = level->end;
  if (level->pending != nullptr) {
    level->pending = nullptr;
    finishArgument(level);
  }
  for (;;) {
    int i = level->pos;
    while (i < end && isBlank(t[i])) {
      if (traceChars) kroTrace::lineChar(kCharLabel, t[i]);
      ++i;
    }
    if (i >= end || t[i] == ')') return false;
    kroVariable* arg = new kroVariable;
    owner->addChild(arg);
    const Collected* args = level->args;
    int firstOpen = -1;
    if (level->raw != nullptr) {
      level->pos = collect(level->raw, t, i, end, traceChars);
      level->argStart = 0;
      level->argEnd = args->text.length();
      firstOpen = args->firstOpen;
    } else {
      // The argument ends at the next delimiter of the structure; nested brackets are
      // jumped over to just after their ")".
      const int* marks = args->marks.data();
      level->argStart = i;
      while (i < end && marks[i] != kDelimiter) {
        if (t[i] == '(') {
          if (firstOpen < 0) firstOpen = i;
          const int close = marks[i];
          if (close != kPlain) {
            i = (close == kUnclosed || close >= end) ? end : close + 1;
            continue;
          }
        }
        ++i;
      }
      level->pos = i;
      level->argEnd = i;
    }
    int listEnd = 0;
    const int p = classify(arg, args->text, level->argStart, level->argEnd, firstOpen, &listEnd);
    if (p >= 0) {
      level->pending = arg;
      // Pushing moves the levels: level is not used after it.
      if (!traceChars && !args->irregular && args->marks[p] != kPlain) {
        pushMarked(arg, args, p, listEnd);
      } else {
        pushRaw(arg, args->text.data() + p, listEnd - p);
      }
      return true;
    }
    finishArgument(level);
  }
}
