#include "kroVariable.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "kroComment.h"
#include "kroStatement.h"
#include "test_support.h"

namespace {

std::string str(const vqString& s) { return std::string(s.data(), s.length()); }

// The whole subtree below v: name|type|style of each child, its own children in brackets.
std::string dumpChildren(const kroObject* v) {
  std::string out;
  for (int k = 0; k < v->numChildren(); ++k) {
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

struct ParseCase {
  const char* what;
  const char* input;
  const char* dump;  // as dump() writes it
  const char* printed;
};

TEST(kroVariable, NewVariable) {
  kroVariable v;
  EXPECT_STREQ("variable", v.objectType().c_str());
  EXPECT_EQ("||0[]", dump(v));
  EXPECT_STREQ(" ", v.print().c_str());
}

TEST(kroVariable, SetNameClassifiesAndReadsArguments) {
  const ParseCase cases[] = {
      {"semicolon dropped", "x;", "x|identifier|0[]", "x"},
      {"literal", "\"a, b\";", "a, b|text|0[]", "\"a, b\""},
      {"lone quote", "\"", "|text|0[]", "\"\""},
      {"pointer keeps the type", "*p", "p||1[]", "* p"},
      {"empty", "", "|identifier|0[]", ""},
      {"only a semicolon", ";", "|identifier|0[]", ""},
      {"call", "f(a, g(b, c), \"x, y\")",
       "f|functioncall|0[a|identifier|0 g|functioncall|0[b|identifier|0 c|identifier|0] "
       "x, y|text|0]",
       "f(a, g(b, c), \"x, y\")"},
      {"call statement", "f(x);", "f|functioncall|0[x|identifier|0]", "f(x)"},
      {"text after the call", "f(a)b", "f(a)b|identifier|0[]", "f(a)b"},
      {"only the first list is read", "f(x)+g(y)", "f|functioncall|0[x|identifier|0]", "f(x)"},
      {"blanks outside quotes dropped", "f(a + b, \" c \")",
       "f|functioncall|0[a+b|identifier|0  c |text|0]", "f(a+b, \" c \")"},
      {"character literals", "f(',', ')')", "f|functioncall|0[','|identifier|0 ')'|identifier|0]",
       "f(',', ')')"},
      {"escaped quote inside a literal", "f(\"a\\\"b\")", "f|functioncall|0[a\\\"b|text|0]",
       "f(\"a\\\"b\")"},
      {"escape outside quotes", "f(\\\"x, y)", "f|functioncall|0[\"x|identifier|0 y|identifier|0]",
       "f(\"x, y)"},
      {"cast argument", "f((int)x)", "f|functioncall|0[(int)x|identifier|0]", "f((int)x)"},
      {"cast of a call", "f((int)g(x))", "f|functioncall|0[|functioncall|0[int|identifier|0]]",
       "f((int))"},
      {"star argument", "f(*p)", "f|functioncall|0[p||1]", "f(* p)"},
      {"quoted bracket comes first", "f(\"(\"+g(x))",
       "f|functioncall|0[\"|functioncall|0[\"+g|functioncall|0[x|identifier|0]]]",
       "f(\"(\"+g(x)))"},
      {"no bracket before the end", "x)", "x)|functioncall|0[]", "x)()"},
      // Texts that do not close: the scan stops at the end and keeps the cut-off argument.
      {"unclosed double quote", "f(a, \"b)", "f|functioncall|0[a|identifier|0 \"b)|functioncall|0]",
       "f(a, \"b)())"},
      {"unclosed single quote", "f('b)", "f|functioncall|0['b)|functioncall|0]", "f('b)())"},
      {"unclosed bracket", "f(g(x)", "f|functioncall|0[g|functioncall|0[x|identifier|0]]",
       "f(g(x))"},
      {"backslash before the last bracket", "f(a\\)", "f|functioncall|0[a)|functioncall|0]",
       "f(a)())"},
      {"quote after an escaped backslash", "f(\"a\\\\\")",
       "f|functioncall|0[\"a\\\\\")|functioncall|0]", "f(\"a\\\\\")())"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.what);
    kroVariable v{vqString(c.input)};
    EXPECT_EQ(c.dump, dump(v));
    EXPECT_EQ(c.printed, str(v.print()));
  }
}

TEST(kroVariable, ParseArgumentsSplitsAList) {
  const ParseCase cases[] = {
      {"blanks dropped", "(a + b)", "|functioncall|0[a+b|identifier|0]", "(a+b)"},
      {"empty list", "()", "|functioncall|0[]", "()"},
      {"blank list", "( )", "|functioncall|0[]", "()"},
      {"comma before the end", "(a,)", "|functioncall|0[a|identifier|0]", "(a)"},
      {"two commas", "(a,,b)", "|functioncall|0[a|identifier|0 |identifier|0 b|identifier|0]",
       "(a, , b)"},
      {"tabs skipped before an argument only", "(\ta\t)", "|functioncall|0[a\t|identifier|0]",
       "(a\t)"},
      {"comma in single quotes", "(',', ')')", "|functioncall|0[','|identifier|0 ')'|identifier|0]",
       "(',', ')')"},
      {"nested list", "(f(a, (b)), c)",
       "|functioncall|0[f|functioncall|0[a|identifier|0 |functioncall|0[b|identifier|0]] "
       "c|identifier|0]",
       "(f(a, (b)), c)"},
      {"empty text", "", "|functioncall|0[]", "()"},
      {"only the bracket", "(", "|functioncall|0[]", "()"},
      {"cut off in an argument", "(a, b", "|functioncall|0[a|identifier|0 b|identifier|0]",
       "(a, b)"},
      {"cut off after a comma", "(a, ", "|functioncall|0[a|identifier|0]", "(a)"},
      {"backslash at the very end", "(a\\", "|functioncall|0[a|identifier|0]", "(a)"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.what);
    kroVariable v;
    v.parseArguments(c.input);
    EXPECT_EQ(c.dump, dump(v));
    EXPECT_EQ(c.printed, str(v.print()));
  }
}

TEST(kroVariable, ParseArgumentsKeepsASetType) {
  kroVariable v{vqString("x")};
  v.parseArguments("(a)");
  EXPECT_EQ("x|identifier|0[a|identifier|0]", dump(v));
  EXPECT_STREQ("x", v.print().c_str());
}

TEST(kroVariable, SetNameAgainAppendsArguments) {
  kroVariable v{vqString("f(a)")};
  v.setName("g(b)");
  EXPECT_EQ("g|functioncall|0[a|identifier|0 b|identifier|0]", dump(v));
  v.setName(v.name);  // its own name as the argument
  EXPECT_EQ("g|identifier|0[a|identifier|0 b|identifier|0]", dump(v));
  // Its own type, which classifying overwrites before the argument list is read.
  kroVariable w;
  w.parseType("h(c)", "");
  w.setName(w.type);
  EXPECT_EQ("h|functioncall|0[c|identifier|0]", dump(w));
}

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
    kroVariable v{vqString("x")};
    v.style = c.styleBefore;
    v.parseType(c.token, c.lastToken);
    EXPECT_STREQ(c.type, v.type.c_str());
    EXPECT_EQ(c.style, v.style);
    EXPECT_STREQ(c.printed, v.print().c_str());
  }
}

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
    if (c.value != nullptr) v.addChild(new kroVariable(c.value));
    EXPECT_STREQ(c.printed, v.print().c_str());
  }
}

TEST(kroVariable, OtherChildrenPrintThemselves) {
  kroVariable v{vqString("f(a)")};
  kroComment* note = new kroComment;
  note->data = "b";
  v.addChild(note);
  EXPECT_STREQ("f(a, b)", v.print().c_str());
  // A statement prints variables of its own while this print is under way.
  kroStatement* test = new kroStatement;
  test->name = "if";
  test->parseConditionals("(g(h(x), y) == z)");
  v.addChild(test);
  v.addChild(new kroVariable(vqString("c")));
  EXPECT_STREQ("f(a, b, if (g(h(x), y) == z), c)", v.print().c_str());
}

// Runs setName on input with the given debug level and returns what it wrote.
std::string traceOf(const char* level, const char* input) {
  DebugLevel debug(level);
  testing::internal::CaptureStdout();
  { kroVariable v{vqString(input)}; }
  return testing::internal::GetCapturedStdout();
}

TEST(kroVariable, TraceLines) {
  // The argument's own list is read, and traced, before its creation line.
  EXPECT_EQ(
      "kroVariable: creating new variable: a\n"
      "kroVariable: creating new variable: b\n"
      "kroVariable: creating new variable: g(b)\n",
      traceOf("2", "f(a, g(b))"));
  EXPECT_EQ(
      "kroVariable: new character: a\n"
      "kroVariable: creating new variable: a\n"
      "kroVariable: new character: ,\n"
      "kroVariable: new character:  \n"
      "kroVariable: new character: g\n"
      "kroVariable: new character: (\n"
      "kroVariable: new character: b\n"
      "kroVariable: new character: )\n"
      "kroVariable: new character: b\n"
      "kroVariable: creating new variable: b\n"
      "kroVariable: creating new variable: g(b)\n",
      traceOf("5", "f(a, g(b))"));
  // Both characters of an escape are traced; the collected text is traced as collected.
  EXPECT_EQ(
      "kroVariable: new character: \\\n"
      "kroVariable: new character: ,\n"
      "kroVariable: new character: x\n"
      "kroVariable: new character: ;\n"
      "kroVariable: creating new variable: ,x;\n",
      traceOf("5", "f(\\,x;)"));
  EXPECT_EQ("", traceOf("1", "f(a, g(b))"));
}

TEST(kroVariable, DeepNestingNeedsNoDeepStack) {
  const int depth = 100000;
  std::string text;
  for (int k = 0; k < depth; ++k) text += "fgh"[k % 3], text += '(';
  text += 'x';
  text.append(depth, ')');

  kroVariable* v = new kroVariable(vqString(text.c_str()));
  const kroVariable* level = v;
  for (int k = 0; k < depth; ++k) {
    ASSERT_EQ(1, level->numChildren()) << "level " << k;
    ASSERT_EQ("fgh"[k % 3], level -> name[0]);
    level = static_cast<const kroVariable*>(level->child(0));
  }
  EXPECT_STREQ("x", level->name.c_str());
  EXPECT_EQ(0, level->numChildren());
  EXPECT_EQ(text, str(v->print()));
  delete v;

  // Cut off before any list closes: every level's last argument runs to the end.
  std::string open = text.substr(0, 2 * depth + 1) + ")";
  kroVariable unclosed;
  unclosed.parseArguments(("(" + open).c_str());
  EXPECT_EQ("(" + text.substr(0, 2 * depth + 1) + std::string(depth + 1, ')'),
            str(unclosed.print()));
}

}  // namespace
