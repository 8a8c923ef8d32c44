#include "kroStatement.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace {

// One expected conditional: the two sides by name and kind, the operator and the connective.
// A side without a kind ("") must be untouched, as `second` is when there is no operator.
struct Cond {
  const char* firstName;
  const char* firstType;
  const char* test;
  const char* secondName;
  const char* secondType;
  int style;
};

const int kMaxConds = 3;

struct Row {
  const char* keyword;
  const char* condition;
  int count;
  Cond conds[kMaxConds];
  const char* printed;
};

void expectConditionals(const kroStatement& s, int count, const Cond* conds) {
  ASSERT_EQ(count, static_cast<int>(s.args.size()));
  for (int k = 0; k < count; ++k) {
    SCOPED_TRACE("conditional " + std::to_string(k));
    const kroConditional& c = *s.args[k];
    const Cond& e = conds[k];
    EXPECT_STREQ(e.firstName, c.first.name.c_str());
    EXPECT_STREQ(e.firstType, c.first.type.c_str());
    EXPECT_STREQ(e.test, c.test.c_str());
    EXPECT_STREQ(e.secondName, c.second.name.c_str());
    EXPECT_STREQ(e.secondType, c.second.type.c_str());
    EXPECT_EQ(e.style, c.style);
  }
}

void checkRows(const Row* rows, int n) {
  for (int r = 0; r < n; ++r) {
    const Row& row = rows[r];
    SCOPED_TRACE(std::string(row.keyword) + " " + row.condition);
    kroStatement s;
    s.name = row.keyword;
    s.parseConditionals(row.condition, 0);
    expectConditionals(s, row.count, row.conds);
    EXPECT_STREQ(row.printed, s.print().c_str());
  }
}

const char* const I = "identifier";

TEST(kroStatement, SplitsConditionsIntoConditionals) {
  const Row rows[] = {
      {"if",
       "(a == b && c != d)",
       2,
       {{"a", I, "==", "b", I, 2}, {"c", I, "!=", "d", I, 0}},
       "if (a == b && c != d)"},
      {"for",
       "(i = 0; i < n; i++)",
       3,
       {{"i", I, "=", "0", I, 3}, {"i", I, "<", "n", I, 3}, {"i++", I, "", "", "", 0}},
       "for (i = 0; i < n; i++)"},
      {"while", "(!done)", 1, {{"", I, "!", "done", I, 0}}, "while ( ! done)"},
      {"if", "(x)", 1, {{"x", I, "", "", "", 0}}, "if (x)"},
      {"if", "(a<=b)", 1, {{"a", I, "<=", "b", I, 0}}, "if (a <= b)"},
      {"if", "(p->next > 0)", 1, {{"p->next", I, ">", "0", I, 0}}, "if (p->next > 0)"},
      {"if", "(a || b)", 2, {{"a", I, "", "", "", 1}, {"b", I, "", "", "", 0}}, "if (a || b)"},
      {"for", "(;;)", 1, {{"", I, "", "", "", 3}}, "for (; )"},
      {"if", "()", 0, {}, "if"},
      {"if", "( )", 0, {}, "if"},
      // A conditional starts with whatever follows the blanks, even a connective character.
      {"if", "(&x)", 1, {{"&x", I, "", "", "", 0}}, "if (&x)"},
  };
  checkRows(rows, sizeof rows / sizeof rows[0]);
}

TEST(kroStatement, GroupsAndCallsKeepTheirParentheses) {
  const Row rows[] = {
      {"if", "((a == b))", 1, {{"a", I, "==", "b", I, 0}}, "if (a == b)"},
      // The group depth outlives the operator: b, below it, is not collected.
      {"if", "((a) == b)", 1, {{"a", I, "==", "", I, 0}}, "if (a == )"},
      // A group may open the right side too.
      {"if", "(a == (b))", 1, {{"a", I, "==", "b", I, 0}}, "if (a == b)"},
      {"if", "(f(x, y) == 1)", 1, {{"f", "functioncall", "==", "1", I, 0}}, "if (f(x, y) == 1)"},
      // Parentheses do not protect a connective: the call is cut at "&&".
      {"if",
       "(f(a && b))",
       2,
       {{"f(a", I, "", "", "", 2}, {"b", I, "", "", "", 0}},
       "if (f(a && b)"},
  };
  checkRows(rows, sizeof rows / sizeof rows[0]);
}

TEST(kroStatement, QuotesHideOperatorsConnectivesAndParentheses) {
  const Row rows[] = {
      // Spaces are dropped even inside quotes.
      {"if", "(s == \"a b\")", 1, {{"s", I, "==", "ab", "text", 0}}, "if (s == \"ab\")"},
      {"if", "(s == \"a && b\")", 1, {{"s", I, "==", "a&&b", "text", 0}}, "if (s == \"a&&b\")"},
      {"if", "(s == \"x)=\")", 1, {{"s", I, "==", "x)=", "text", 0}}, "if (s == \"x)=\")"},
      // A double quote inside single quotes opens nothing.
      {"if",
       "(c == '\"' && d)",
       2,
       {{"c", I, "==", "'\"'", I, 2}, {"d", I, "", "", "", 0}},
       "if (c == '\"' && d)"},
      {"if", "(c == ')')", 1, {{"c", I, "==", "')'", I, 0}}, "if (c == ')')"},
      // An escaped quote does not close the string; the backslash is kept inside quotes.
      {"if", "(s == \"a\\\"b\")", 1, {{"s", I, "==", "a\\\"b", "text", 0}}, "if (s == \"a\\\"b\")"},
      // Outside quotes a backslash is dropped and the character after it is plain: the
      // escaped "(" raises no depth, so the first ")" closes the condition.
      {"if", "(\\(a) || b)", 1, {{"a", I, "", "", "", 0}}, "if (a)"},
  };
  checkRows(rows, sizeof rows / sizeof rows[0]);
}

// Texts that end before their closing parenthesis: the scan stops at the end of the text and
// the unfinished conditional keeps what it collected.
TEST(kroStatement, UnclosedConditionStopsAtEndOfText) {
  const Row rows[] = {
      {"if", "", 0, {}, "if"},
      {"if", "(", 0, {}, "if"},
      {"if", "(  ", 0, {}, "if"},
      {"if", "(a", 1, {{"a", I, "", "", "", 0}}, "if (a)"},
      {"if", "(a ==", 1, {{"a", I, "==", "", I, 0}}, "if (a == )"},
      {"if", "(a == b", 1, {{"a", I, "==", "b", I, 0}}, "if (a == b)"},
      {"if", "(a &&", 1, {{"a", I, "", "", "", 2}}, "if (a && )"},
      {"if", "(a |", 1, {{"a", I, "", "", "", 1}}, "if (a || )"},
      {"if", "(a;", 1, {{"a", I, "", "", "", 3}}, "if (a; )"},
      {"if", "((a == b)", 1, {{"a", I, "==", "b", I, 0}}, "if (a == b)"},
      {"if", "(f(a", 1, {{"f(a", I, "", "", "", 0}}, "if (f(a)"},
      {"if", "(s == \"ab", 1, {{"s", I, "==", "\"ab", I, 0}}, "if (s == \"ab)"},
      {"if", "(c == 'a", 1, {{"c", I, "==", "'a", I, 0}}, "if (c == 'a)"},
      {"if", "(a\\", 1, {{"a", I, "", "", "", 0}}, "if (a)"},
      {"if", "(s == \"a\\", 1, {{"s", I, "==", "\"a\\", I, 0}}, "if (s == \"a\\)"},
      // A backslash before the last ")" makes it a plain character, so the text never closes;
      // the left side ends with ")" and becomes a call without arguments.
      {"if", "(a\\)", 1, {{"a)", "functioncall", "", "", "", 0}}, "if (a)())"},
      // The quote after an escaped backslash does not close the string: everything after it,
      // the connective and the ")" included, stays inside.
      {"if",
       "(s == \"a\\\\\" && t",
       1,
       {{"s", I, "==", "\"a\\\\\"&&t", I, 0}},
       "if (s == \"a\\\\\"&&t)"},
      {"if",
       "(s == \"a\\\\\")",
       1,
       {{"s", I, "==", "\"a\\\\\")", "functioncall", 0}},
       "if (s == \"a\\\\\")())"},
  };
  checkRows(rows, sizeof rows / sizeof rows[0]);
}

// A NUL inside the text is an ordinary character; only the length ends the text.
TEST(kroStatement, NulCharacterIsNotTheEnd) {
  vqString token("(a");
  token.append('\0');
  token.append("b == c)");
  kroStatement s;
  s.parseConditionals(token, 0);
  ASSERT_EQ(1u, s.args.size());
  EXPECT_EQ(3, s.args[0]->first.name.length());
  EXPECT_STREQ("==", s.args[0]->test.c_str());
  EXPECT_STREQ("c", s.args[0]->second.name.c_str());
}

// Parenthesis depth is a counter, not recursion: very deep conditions are handled in one pass.
TEST(kroStatement, DeeplyNestedConditionIsHandled) {
  const int depth = 100000;
  const std::string open(depth, '('), close(depth, ')');
  const std::string closed = open + "a" + close, unclosed = open + "a",
                    right = "(x == " + open + "b" + close + ")",
                    both = "(" + open + "a == b" + close + " && c)";
  const Row rows[] = {
      {"if", closed.c_str(), 1, {{"a", I, "", "", "", 0}}, "if (a)"},
      {"if", unclosed.c_str(), 1, {{"a", I, "", "", "", 0}}, "if (a)"},
      {"if", right.c_str(), 1, {{"x", I, "==", "b", I, 0}}, "if (x == b)"},
      {"if",
       both.c_str(),
       2,
       {{"a", I, "==", "b", I, 2}, {"c", I, "", "", "", 0}},
       "if (a == b && c)"},
  };
  checkRows(rows, sizeof rows / sizeof rows[0]);
}

TEST(kroStatement, ElseAndDoPrintBareName) {
  kroStatement s;
  EXPECT_STREQ("statement", s.objectType().c_str());
  EXPECT_STREQ("", s.print().c_str());
  s.name = "else";
  EXPECT_STREQ("else", s.print().c_str());
  s.name = "do";
  EXPECT_STREQ("do", s.print().c_str());
}

TEST(kroConditional, NewConditionalIsEmpty) {
  kroConditional c;
  EXPECT_STREQ("conditional", c.objectType().c_str());
  EXPECT_STREQ("variable", c.first.objectType().c_str());
  EXPECT_STREQ("", c.test.c_str());
  EXPECT_EQ(0, c.style);
  c.first.name = "x";
  c.first.type = "identifier";
  c.style = 7;  // not a connective: nothing follows
  EXPECT_STREQ("x", c.print().c_str());
}

// Conditionals are owned by the statement but stand outside the tree; the body is the tree.
// The sanitizer build reports anything left behind or freed twice.
TEST(kroStatement, OwnsConditionalsOutsideTheTree) {
  kroStatement* s = new kroStatement;
  s->name = "if";
  s->parseConditionals("(f(a, g(b)) == \"x\" || y)", 0);
  s->addChild(new kroStatement);
  ASSERT_EQ(2u, s->args.size());
  EXPECT_EQ(1, s->numChildren());
  for (const auto& c : s->args) {
    EXPECT_EQ(nullptr, c->parent());
    EXPECT_EQ(nullptr, c->first.parent());
  }
  EXPECT_STREQ("if (f(a, g(b)) == \"x\" || y)", s->print().c_str());
  kroObject* asObject = s;
  delete asObject;
}

class TraceTest : public ::testing::Test {
 protected:
  // Parses the condition at the given debug level; returns stdout.
  std::string parseAt(int level, const char* condition) {
    kroStatement s;
    testing::internal::CaptureStdout();
    s.parseConditionals(condition, level);
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(TraceTest, CreationLinesFromLevelTwo) {
  EXPECT_EQ("", parseAt(1, "( a<=b || c)"));
  EXPECT_EQ(
      "kroStatement: creating new conditional: a <= b || \n"
      "kroStatement: creating new conditional: c\n",
      parseAt(2, "( a<=b || c)"));
}

// Blanks before a conditional, connectives and the closing ")" are not traced; a blank met
// inside a conditional and each character of a two-character operator are.
TEST_F(TraceTest, CharacterLinesFromLevelFive) {
  EXPECT_EQ(
      "kroStatement: new character: a\n"
      "kroStatement: new character: <\n"
      "kroStatement: new character: =\n"
      "kroStatement: new character: b\n"
      "kroStatement: new character:  \n"
      "kroStatement: creating new conditional: a <= b || \n"
      "kroStatement: new character: c\n"
      "kroStatement: creating new conditional: c\n",
      parseAt(5, "( a<=b || c)"));
}

}  // namespace
