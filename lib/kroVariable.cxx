// author: the kroScriptor team
// description: Variables, calls and assignments, and their printed form
// revision: 12/17/26 names and lists read by kroListParser alone
// category: Code model

// Printing walks nested calls with an explicit stack, so that the depth of the nesting never
// becomes depth of the machine stack.

#include "kroVariable.h"

#include <string>
#include <vector>

#include "kroScratch.h"

kroVariable::kroVariable() : kroObject(Kind::kVariable), style(0) {}

kroVariable::~kroVariable() {}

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
  const kroVariable* v;
  int next;
  int count;
  const char* close;
};

// Writes what comes before v's children and says which children follow.
PrintFrame openVariable(const kroVariable* v, std::string* out) {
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

// Nested calls are printed from an explicit stack; other kinds of child print themselves.
void printVariable(const kroVariable* v, std::string* out, std::vector<PrintFrame>* stack) {
  stack->clear();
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
    if (c->kind() == kroObject::Kind::kVariable) {
      stack->push_back(openVariable(static_cast<const kroVariable*>(c), out));
    } else {
      c->printTo(out);
    }
  }
}

}  // namespace

void kroVariable::printTo(std::string* out) const {
  // A child of another kind may print a variable of its own (a statement its conditions):
  // that print, nested in this one, gets a stack of its own from the scratch.
  kroScratch<std::vector<PrintFrame>> stack;
  printVariable(this, out, &*stack);
}
