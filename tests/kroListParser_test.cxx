#include "kroListParser.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kroVariable.h"
#include "test_support.h"

namespace {

std::string str(const vqString& s) { return std::string(s.data(), s.length()); }

// name|type|style of v, then its children in brackets, the same way down.
std::string dump(const kroObject* o) {
  const kroVariable* v = static_cast<const kroVariable*>(o);
  std::string out = str(v->name) + "|" + str(v->type) + "|" + std::to_string(v->style) + "[";
  for (int k = 0; k < v->numChildren(); ++k) out += (k > 0 ? " " : "") + dump(v->child(k));
  return out + "]";
}

// The subtree below v: name|type|style of each child, its own children in brackets.
std::string outlineChildren(const kroObject* v) {
  std::string out;
  for (int k = 0; k < v->numChildren(); ++k) {
    const kroVariable* c = static_cast<const kroVariable*>(v->child(k));
    if (k > 0) out += " ";
    out += str(c->name) + "|" + str(c->type) + "|" + std::to_string(c->style);
    if (c->numChildren() > 0) out += "[" + outlineChildren(c) + "]";
  }
  return out;
}

// v's own name|type|style, then its subtree in brackets.
std::string outline(const kroVariable& v) {
  return str(v.name) + "|" + str(v.type) + "|" + std::to_string(v.style) + "[" +
         outlineChildren(&v) + "]";
}

struct ParseCase {
  const char* what;
  const char* input;
  const char* dump;  // as outline() writes it
  const char* printed;
};

// Runs readName on input at the given debug level and returns what it wrote.
std::string traceOf(int level, const char* input) {
  testing::internal::CaptureStdout();
  {
    kroVariable v;
    kroListParser::readName(&v, input, level);
  }
  return testing::internal::GetCapturedStdout();
}

TEST(kroListParser, ReadNameClassifiesAndReadsArguments) {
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
    kroVariable v;
    kroListParser::readName(&v, c.input, 0);
    EXPECT_EQ(c.dump, outline(v));
    EXPECT_EQ(c.printed, str(v.print()));
  }
}

TEST(kroListParser, ReadListSplitsAList) {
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
    kroListParser::readList(&v, c.input, 0);
    EXPECT_EQ(c.dump, outline(v));
    EXPECT_EQ(c.printed, str(v.print()));
  }
}

TEST(kroListParser, ReadListKeepsASetType) {
  kroVariable v;
  kroListParser::readName(&v, "x", 0);
  kroListParser::readList(&v, "(a)", 0);
  EXPECT_EQ("x|identifier|0[a|identifier|0]", outline(v));
  EXPECT_STREQ("x", v.print().c_str());
}

TEST(kroListParser, ReadNameAgainAppendsArguments) {
  kroVariable v;
  kroListParser::readName(&v, "f(a)", 0);
  kroListParser::readName(&v, "g(b)", 0);
  EXPECT_EQ("g|functioncall|0[a|identifier|0 b|identifier|0]", outline(v));
  kroListParser::readName(&v, v.name, 0);  // its own name as the argument
  EXPECT_EQ("g|identifier|0[a|identifier|0 b|identifier|0]", outline(v));
  // Its own type, which classifying overwrites before the argument list is read.
  kroVariable w;
  w.parseType("h(c)", "");
  kroListParser::readName(&w, w.type, 0);
  EXPECT_EQ("h|functioncall|0[c|identifier|0]", outline(w));
}

TEST(kroListParser, TraceLines) {
  // The argument's own list is read, and traced, before its creation line.
  EXPECT_EQ(
      "kroVariable: creating new variable: a\n"
      "kroVariable: creating new variable: b\n"
      "kroVariable: creating new variable: g(b)\n",
      traceOf(2, "f(a, g(b))"));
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
      traceOf(5, "f(a, g(b))"));
  // Both characters of an escape are traced; the collected text is traced as collected.
  EXPECT_EQ(
      "kroVariable: new character: \\\n"
      "kroVariable: new character: ,\n"
      "kroVariable: new character: x\n"
      "kroVariable: new character: ;\n"
      "kroVariable: creating new variable: ,x;\n",
      traceOf(5, "f(\\,x;)"));
  EXPECT_EQ("", traceOf(1, "f(a, g(b))"));
}

TEST(kroListParser, DeepNestingNeedsNoDeepStack) {
  const int depth = 100000;
  std::string text;
  for (int k = 0; k < depth; ++k) text += "fgh"[k % 3], text += '(';
  text += 'x';
  text.append(depth, ')');

  kroVariable* v = new kroVariable;
  kroListParser::readName(v, text.c_str(), 0);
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
  kroListParser::readList(&unclosed, ("(" + open).c_str(), 0);
  EXPECT_EQ("(" + text.substr(0, 2 * depth + 1) + std::string(depth + 1, ')'),
            str(unclosed.print()));
}

// Reads every input with readName and with readList at the given debug level, and returns their
// dumps, printed forms and creation lines (the "new character" lines differ by design) as one text.
std::string buildAll(int level, const std::vector<std::string>& inputs) {
  std::string result;
  for (const std::string& input : inputs) {
    const vqString text(input.c_str());
    testing::internal::CaptureStdout();
    kroVariable named;
    kroListParser::readName(&named, text, level);
    kroVariable listed;
    kroListParser::readList(&listed, text, level);
    std::istringstream lines(testing::internal::GetCapturedStdout());
    result += "input " + input + "\n" + dump(&named) + "\n" + dump(&listed) + "\n" +
              str(named.print()) + "\n" + str(listed.print()) + "\n";
    for (std::string line; std::getline(lines, line);) {
      if (line.find("new character") == std::string::npos) result += line + "\n";
    }
  }
  return result;
}

// Nested lists are read from the marks of the enclosing scan unless characters are traced;
// both ways must give the same trees and the same creation lines.
TEST(kroListParser, NestedListsReadAlikeAtEveryDebugLevel) {
  std::vector<std::string> inputs = {
      "f(a, g(b, h(c)), d)",  "f(g(\"a(\", 'b'), h(\"\\\")\"))",
      "f(\tg(\t(x),\ty))",    "f(g(\\\"a), b)",
      "f(g(\"a\\\\\"), b)",   "f(g(x)\\), y)",
      "f(g(x;), h(y);)",      "f((a)(b), (c)d(e))",
      "f(g('(', h(x)))",      "f(g(h(\\(x))))",
      "f(\"(\"+g(h(x)), y)",  "f(g(\"x\" , y), *z(a))",
      "f(g(h(x), i(y)",       "f(g(\"a\", \"b\"), \"c\"d(e))",
      "(a, (b, (c)), ((d)))",
  };
  // And random texts made of the characters that matter.
  std::mt19937 random(12345);
  const char alphabet[] = "fg()(),,\"'\\ ;*\t";
  for (int n = 0; n < 3000; ++n) {
    std::string s = n % 2 ? "f(" : "(";
    int length = 1 + static_cast<int>(random() % 24);
    for (int k = 0; k < length; ++k) s += alphabet[random() % (sizeof(alphabet) - 1)];
    inputs.push_back(s);
  }
  std::string marked = buildAll(2, inputs);
  std::string scanned = buildAll(5, inputs);
  // Compare line by line so that a failure names the input.
  std::istringstream a(marked), b(scanned);
  std::string lineA, lineB, input;
  while (std::getline(a, lineA) && std::getline(b, lineB)) {
    if (lineA.rfind("input ", 0) == 0) input = lineA;
    ASSERT_EQ(lineA, lineB) << input;
  }
  EXPECT_EQ(marked, scanned);
}

}  // namespace
