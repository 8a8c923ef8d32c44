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

// Reads every input with readName and with readList into variables made at the given debug
// level, and returns their dumps, printed forms and creation lines (the "new character"
// lines differ by design) as one text.
std::string buildAll(const char* level, const std::vector<std::string>& inputs) {
  std::string result;
  DebugLevel debug(level);
  for (const std::string& input : inputs) {
    const vqString text(input.c_str());
    testing::internal::CaptureStdout();
    kroVariable named;
    kroListParser::readName(&named, text);
    kroVariable listed;
    kroListParser::readList(&listed, text);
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
  std::string marked = buildAll("2", inputs);
  std::string scanned = buildAll("5", inputs);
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
