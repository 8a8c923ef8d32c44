/*
 * Checks how kroVariable takes its type and style from tokens and how it prints itself with its
 * children. Variables are filled either field by field or by kroListParser::readName(), and the
 * results are compared as printed text or through dump(), which also shows the fields that print()
 * leaves out.
 */
#include "kroVariable.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "kroComment.h"
#include "kroListParser.h"
#include "kroStatement.h"

namespace {

// Copies by length, so a NUL inside the string would show up in a comparison.
std::string str(const vqString& s) { return std::string(s.data(), s.length()); }

// A new variable named from text as the analysis names one.
kroVariable* named(const char* text) {
  // The caller receives a bare pointer; the tests pass it straight to addChild() and do not delete
  // it.
  kroVariable* v = new kroVariable;
  kroListParser::readName(v, text, 0);
  return v;
}

// The whole subtree below v: name|type|style of each child, its own children in brackets.
std::string dumpChildren(const kroObject* v) {
  std::string out;
  for (int k = 0; k < v->numChildren(); ++k) {
    // The cast is unchecked, so dump only trees made of variables, not ones holding a comment or a
    // statement.
    const kroVariable* c = static_cast<const kroVariable*>(v->child(k));
    if (k > 0) out += " ";
    out += str(c->name) + "|" + str(c->type) + "|" + std::to_string(c->style);
    if (c->numChildren() > 0) out += "[" + dumpChildren(c) + "]";
  }
  return out;
}

std::string dump(const kroVariable& v) {
  return str(v.name) + "|" + str(v.type) + "|" + std::to_string(v.style) + "[" + dumpChildren(&v) +
         "]";
}

TEST(kroVariable, NewVariable) {
  kroVariable v;
  EXPECT_STREQ("variable", v.objectType().c_str());
  EXPECT_EQ("||0[]", dump(v));
  EXPECT_STREQ(" ", v.print().c_str());
}

// A star gives style 1 and an ampersand style 2, or 3 when the last token is "const" in any case.
// A lone "*" takes its type from the last token, so "*" after "Foo" gives Foo with style 1. A
// token without either mark keeps the style set before.
TEST(kroVariable, ParseTypeSetsTypeAndStyle) {
  struct {
    const char* token;
    const char* lastToken;
    int styleBefore;
    const char* type;
    int style;
    const char* printed;
  } cases[] = {
      {"int", "", 0, "int", 0, "int x"},
      {"Foo*", "", 0, "Foo", 1, "Foo* x"},
      {"*", "Foo", 0, "Foo", 1, "Foo* x"},
      {"Foo&", "const", 0, "Foo", 3, "const Foo x&"},
      {"Foo&", "CONST", 0, "Foo", 3, "const Foo x&"},
      {"Foo&", "int", 0, "Foo", 2, "Foo x&"},
      {"int", "", 2, "int", 2, "int x&"},
      {"", "", 1, "", 1, "* x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.token) + " after " + c.lastToken);
    kroVariable v;
    v.name = "x";
    v.style = c.styleBefore;
    v.parseType(c.token, c.lastToken);
    EXPECT_STREQ(c.type, v.type.c_str());
    EXPECT_EQ(c.style, v.style);
    EXPECT_STREQ(c.printed, v.print().c_str());
  }
}

// The meaning of style depends on the type: 1 prints "+=" for an assignment but a star for Foo.
// The child is the assigned value, the argument of a call or the initial value in a declaration,
// and an identifier does not print it.
TEST(kroVariable, PrintForms) {
  struct {
    const char* type;
    int style;
    const char* value;  // a child made from this text, when set
    const char* printed;
  } cases[] = {
      {"assignment", 0, "y", "x = y"},
      {"assignment", 1, "y", "x += y"},
      {"assignment", 2, "y", "x -= y"},
      {"assignment", 3, "y", "x -= y"},
      {"assignment", 0, "f(a, b)", "x = f(a, b)"},
      {"Identifier", 0, "y", "x"},
      {"TEXT", 0, nullptr, "\"x\""},
      {"FunctionCall", 0, "y", "x(y)"},
      {"Foo", 0, nullptr, "Foo x"},
      {"Foo", 0, "y", "Foo x(y)"},
      {"Foo", 1, "y", "Foo* x"},
      {"Foo", 2, nullptr, "Foo x&"},
      {"Foo", 7, nullptr, "const Foo x&"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printed);
    kroVariable v;
    v.name = "x";
    v.type = c.type;
    v.style = c.style;
    if (c.value != nullptr) v.addChild(named(c.value));
    EXPECT_STREQ(c.printed, v.print().c_str());
  }
}

TEST(kroVariable, OtherChildrenPrintThemselves) {
  kroVariable v;
  // Reading "f(a)" makes a call with a as its first child, so each child added later prints as a
  // further argument.
  kroListParser::readName(&v, "f(a)", 0);
  kroComment* note = new kroComment;
  note->data = "b";
  v.addChild(note);
  EXPECT_STREQ("f(a, b)", v.print().c_str());
  // A statement prints variables of its own while this print is under way.
  kroStatement* test = new kroStatement;
  test->name = "if";
  test->parseConditionals("(g(h(x), y) == z)", 0);
  v.addChild(test);
  v.addChild(named("c"));
  EXPECT_STREQ("f(a, b, if (g(h(x), y) == z), c)", v.print().c_str());
}

}  // namespace
