// parseArguments reads the list one character at a time without regard to quotes or
// brackets: words end at a space, arguments at any "," or ")". Each finished word but the
// last sets the argument's type (replacing the word before) or, for "const", "*" and "&",
// its style; the last word becomes the name. A list that ends before its ")" is read to its
// end, and the argument cut off there is kept.

#include "kroFunction.h"

#include "kroTrace.h"

namespace {

const char kCharLabel[] = "kroFunction: new character: ";
const char kCreateLabel[] = "kroFunction: creating new variable: ";

}  // namespace

kroFunction::kroFunction() : style(0), parentClass(nullptr), returnArg(nullptr) {
  setObjectType("function");
}

kroFunction::~kroFunction() {
  delete parentClass;
  delete returnArg;
  for (kroVariable* arg : args) delete arg;
  args.clear();
}

void kroFunction::parseArguments(const vqString& token) {
  const int n = token.length();
  int i = 1;
  for (;;) {
    while (i < n && (token[i] == ' ' || token[i] == '\t')) {
      if (debug > 4) kroTrace::lineChar(kCharLabel, token[i]);
      ++i;
    }
    if (i >= n || token[i] == ')') return;
    kroVariable* arg = new kroVariable;
    args.push_back(arg);
    arg->style = 0;
    vqString word;
    while (i < n && token[i] != ',' && token[i] != ')') {
      const char c = token[i];
      if (c == ' ') {
        if (word == "const") {
          arg->style = 3;
        } else {
          const int last = word.length() - 1;
          if (word[last] == '*') {
            arg->style = 1;
            word.erase(last, 1);
          } else if (word[last] == '&') {
            if (arg->style == 0) arg->style = 2;
            word.erase(last, 1);
          }
          if (word.length() > 0) arg->type = word;
        }
        word.clear();
      } else {
        word.append(c);
      }
      if (debug > 4) kroTrace::lineChar(kCharLabel, c);
      ++i;
    }
    if (word[0] == '*') {
      arg->style = 1;
      word.erase(0, 1);
    }
    arg->name = word;
    if (debug > 1) kroTrace::line(kCreateLabel, arg->name);
    if (i < n && token[i] == ',') {
      if (debug > 4) kroTrace::lineChar(kCharLabel, ',');
      ++i;
    }
  }
}

void kroFunction::parseReturnArg(const vqString& token, const vqString& lastToken) {
  delete returnArg;
  returnArg = new kroVariable;
  returnArg->parseType(token, lastToken);
}

vqString kroFunction::print() {
  vqString out;
  if (style == 2 && returnArg != nullptr) {
    out.append(returnArg->print());
    out.append(' ');
  }
  out.append(className);
  out.append("::");
  out.append(name);
  out.append('(');
  for (size_t k = 0; k < args.size(); ++k) {
    if (k > 0) out.append(", ");
    out.append(args[k]->print());
  }
  out.append(')');
  if (parentClass != nullptr) {
    out.append(" : ");
    out.append(parentClass->print());
  }
  return out;
}
