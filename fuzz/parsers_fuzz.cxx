// Feeds one arbitrary text to every parser of the code model: kroListParser::readName and
// readList, kroVariable::parseType, kroFunction::parseArguments and
// kroStatement::parseConditionals; then prints each result and deletes it.
//
// kroListParser reads nested argument lists in one of two ways: from marks left by the scan of
// the enclosing argument when characters are not traced, and by scanning each nested list
// again when they are (debug level 5). Both must build the same tree, so every variable is
// parsed both ways and the trees are compared, as is print() with a plain recursive printer
// written from the rules of the printed form.

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "kroFunction.h"
#include "kroListParser.h"
#include "kroStatement.h"
#include "kroVariable.h"
#include "vqString.h"

namespace {

std::string str(const vqString& s) { return std::string(s.data(), s.length()); }

// Name, type, style and children of every variable below v, depth first.
std::string describe(kroVariable* v) {
  std::string out;
  std::vector<std::pair<kroObject*, int>> stack = {{v, 0}};
  while (!stack.empty()) {
    kroObject* o = stack.back().first;
    int depth = stack.back().second;
    stack.pop_back();
    out.append(std::to_string(depth)).append(" ").append(str(o->objectType()));
    kroVariable* w = static_cast<kroVariable*>(o);
    out.append("[").append(str(w->name)).append("][").append(str(w->type)).append("]");
    out.append(std::to_string(w->style)).append("\n");
    for (int i = o->numChildren() - 1; i >= 0; --i) stack.push_back({o->child(i), depth + 1});
  }
  return out;
}

// The printed form of a variable as its rules state it, recursively.
std::string referencePrint(kroVariable* v) {
  std::string out;
  auto list = [&out, v]() {
    for (int i = 0; i < v->numChildren(); ++i) {
      if (i > 0) out += ", ";
      out += referencePrint(static_cast<kroVariable*>(v->child(i)));
    }
  };
  if (v->type == "identifier") {
    out = str(v->name);
  } else if (v->type == "text") {
    out = "\"" + str(v->name) + "\"";
  } else if (v->type == "functioncall") {
    out = str(v->name) + "(";
    list();
    out += ")";
  } else if (v->type == "assignment") {
    out = str(v->name) + (v->style == 0 ? " = " : v->style == 1 ? " += " : " -= ");
    if (v->numChildren() > 0) out += referencePrint(static_cast<kroVariable*>(v->child(0)));
  } else if (v->style == 0) {
    out = str(v->type) + " " + str(v->name);
    if (v->numChildren() > 0) {
      out += "(";
      list();
      out += ")";
    }
  } else if (v->style == 1) {
    out = str(v->type) + "* " + str(v->name);
  } else {
    out = (v->style == 2 ? "" : "const ") + str(v->type) + " " + str(v->name) + "&";
  }
  return out;
}

// Parses text into a new variable at the given debug level, with readName or readList.
std::string parseVariable(const vqString& text, int level, bool asArguments) {
  kroVariable* v = new kroVariable;
  if (asArguments) {
    kroListParser::readList(v, text, level);
  } else {
    kroListParser::readName(v, text, level);
  }
  std::string printed = str(v->print());
  kroFuzz::expectSame(printed == referencePrint(v), "print() and the reference printer");
  std::string tree = describe(v) + printed;
  delete v;
  return tree;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kroFuzz::enterScratchDir();
  const int level = kroFuzz::takeDebugLevel(&data, &size);
  // Tokens never hold a NUL, and a vqString made from bytes ends at the first one.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const vqString text(bytes.c_str());
  const int other = level == 5 ? 0 : 5;

  for (bool asArguments : {false, true}) {
    kroFuzz::expectSame(
        parseVariable(text, level, asArguments) == parseVariable(text, other, asArguments),
        asArguments ? "readList traced and untraced" : "readName traced and untraced");
  }

  // parseType takes the text up to its first line break as the type token and the rest as
  // the token before it.
  {
    const size_t split = bytes.find('\n');
    const vqString token(bytes.substr(0, split).c_str());
    const vqString lastToken(split == std::string::npos ? "" : bytes.substr(split + 1).c_str());
    kroVariable* v = new kroVariable;
    kroListParser::readName(v, token, level);
    v->parseType(token, lastToken);
    kroFuzz::expectSame(str(v->print()) == referencePrint(v), "parseType print()");
    delete v;
  }
  {
    kroFunction* f = new kroFunction;
    f->name = "f";
    f->className = "C";
    f->style = 2;
    f->parseArguments(text, level);
    f->parseReturnArg(text, text);
    f->print();
    f->style = 0;
    f->parentClass = std::make_unique<kroVariable>();
    kroListParser::readName(f->parentClass.get(), text, level);
    f->print();
    delete f;
  }
  {
    kroStatement* s = new kroStatement;
    s->name = "if";
    s->parseConditionals(text, level);
    s->print();
    for (const auto& c : s->args) c->print();
    delete s;
  }
  return 0;
}
