// author: the kroScriptor team
// description: A member-function definition with its arguments and return type
// revision: 12/17/26 debug level passed in, read once per run
// category: Code model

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

kroFunction::kroFunction() : kroObject(Kind::kFunction), style(kConstructor) {}

kroFunction::~kroFunction() {}

void kroFunction::parseArguments(const vqString& token, int debug) {
  const int n = token.length();
  int i = 1;
  for (;;) {
    while (i < n && (token[i] == ' ' || token[i] == '\t')) {
      if (debug > 4) kroTrace::lineChar(kCharLabel, token[i]);
      ++i;
    }
    if (i >= n || token[i] == ')') return;
    args.push_back(std::make_unique<kroVariable>());
    kroVariable* arg = args.back().get();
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
  returnArg = std::make_unique<kroVariable>();
  returnArg->parseType(token, lastToken);
}

void kroFunction::printTo(std::string* out) const {
  if (style == kMethod && returnArg != nullptr) {
    returnArg->printTo(out);
    out->push_back(' ');
  }
  out->append(className.data(), className.length());
  out->append("::");
  out->append(name.data(), name.length());
  out->push_back('(');
  for (size_t k = 0; k < args.size(); ++k) {
    if (k > 0) out->append(", ");
    args[k]->printTo(out);
  }
  out->push_back(')');
  if (parentClass != nullptr) {
    out->append(" : ");
    parentClass->printTo(out);
  }
}
