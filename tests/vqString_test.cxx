/*
 * Pins down a string class that compares without regard to ASCII case, counts lengths and
 * positions as int, and carries its length. The tests go from comparing and searching to editing,
 * splitting into fields and stream output. Many rows are edge cases: positions outside the text,
 * npos as "not found" or "to the end", and text taken from the string's own buffer.
 */
#include "vqString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// EXPECT_EQ binds its arguments by reference, and this constant can be bound however the class
// defines its member. The lambdas below can use it without a capture.
const int npos = vqString::npos;

TEST(vqString, DefaultIsEmpty) {
  vqString s;
  EXPECT_EQ(0, s.length());
  EXPECT_STREQ("", s.c_str());
  EXPECT_EQ(1, s == "");
}

// Letters are ordered by their lower case: "_x" comes before "Ax" because '_' is 0x5F and 'a' is
// 0x61, where upper case (0x41) would reverse the answer. Bytes above 0x7F compare as unsigned and
// are not folded, so 0xC4 and 0xE4 differ.
TEST(vqString, ComparisonsIgnoreAsciiCase) {
  // The long rows also try bytes that only look like letter pairs: '@' (0x40) and '`' (0x60)
  // differ by 0x20 just as 'A' and 'a' do, yet must stay distinct, as must 0xC1 and 0xE1.
  struct Row {
    const char* a;
    const char* b;
    int equal;
    int less;
  } rows[] = {
      {"ABC", "abc", 1, 0},
      {"abc", "ABD", 0, 1},
      {"Zebra", "apple", 0, 0},
      {"_x", "Ax", 0, 1},
      {"ab", "abc", 0, 1},
      {"abc", "ab", 0, 0},
      {"", "", 1, 0},
      {"", "a", 0, 1},
      {"\xC4", "\xE4", 0, 1},
      {"a\x80", "a\x7f", 0, 0},
      // Texts of eight bytes and more are compared a word at a time, the tail overlapping.
      {"FunctionCall", "functioncall", 1, 0},
      {"functioncalL", "functioncall", 1, 0},
      {"functioncalm", "functioncall", 0, 0},
      {"VARIABLE", "variable", 1, 0},
      {"@[`{@[`{x", "`{@[`{@[x", 0, 1},
      {"abcdefgh\xC1", "ABCDEFGH\xE1", 0, 1},
      {"\xC1\xDA"
       "abcdef",
       "\xE1\xFA"
       "ABCDEF",
       0, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.a) + " vs " + r.b);
    vqString a(r.a), b(r.b);
    EXPECT_EQ(r.equal, a == b);
    EXPECT_EQ(r.equal, a == r.b);
    EXPECT_EQ(1 - r.equal, a != b);
    EXPECT_EQ(1 - r.equal, a != r.b);
    EXPECT_EQ(r.less, a < b);
  }
}

TEST(vqString, SetsAndMapsFoldCase) {
  std::set<vqString> names;
  names.insert("Foo");
  // Equal to "Foo" under the folding order, so the set is unchanged and keeps the first spelling.
  names.insert("foo");
  ASSERT_EQ(1u, names.size());
  EXPECT_STREQ("Foo", names.begin()->c_str());

  std::map<vqString, vqString> tags;
  tags["Foo"] = "bar";
  EXPECT_STREQ("bar", tags["FOO"].c_str());
  EXPECT_EQ(1u, tags.size());
}

TEST(vqString, Searches) {
  vqString abc("abc"), path("a/b/c");
  EXPECT_EQ(npos, abc.find('x', 0));
  // A negative start counts as 0 in the forward searches.
  EXPECT_EQ(2, abc.find('c', -5));
  EXPECT_EQ(npos, abc.find('a', 1));
  // The slashes stand at 1 and 3. The position is the last place looked at, so 2 gives 1 and npos
  // gives 3. Since -1 finds nothing below, npos and -1 must be different values.
  EXPECT_EQ(3, path.find_last_of("/", npos));
  EXPECT_EQ(1, path.find_last_of("/", 2));
  EXPECT_EQ(npos, abc.find_last_of("/", npos));
  EXPECT_EQ(npos, path.find_last_of("/", -1));
  EXPECT_EQ(npos, vqString().find_last_of("/", npos));
  EXPECT_EQ(1, path.find_first_of("/", 0));
  EXPECT_EQ(npos, path.find_first_of("/", 4));
  EXPECT_EQ(2, vqString("  x ").find_first_not_of(" ", -3));
  EXPECT_EQ(npos, vqString("   ").find_first_not_of(" ", 0));
  // The terminator is never part of a set.
  EXPECT_EQ(npos, abc.find_first_of("", 0));
}

// Both calls fold case. An empty needle matches even in an empty string; one longer than the text
// does not.
TEST(vqString, ContainsAndBeginsWith) {
  vqString abc("abc");
  EXPECT_EQ(1, abc.contains(""));
  EXPECT_EQ(1, abc.contains("BC"));
  EXPECT_EQ(1, abc.contains("aBc"));
  EXPECT_EQ(0, abc.contains("abcd"));
  EXPECT_EQ(1, abc.beginsWith(""));
  EXPECT_EQ(1, abc.beginsWith("AB"));
  EXPECT_EQ(0, abc.beginsWith("abcd"));
  EXPECT_EQ(0, abc.beginsWith(vqString("b")));
  EXPECT_EQ(1, vqString("Hello World").contains("o w"));
  EXPECT_EQ(1, vqString().contains(""));
  EXPECT_EQ(0, vqString().contains("a"));
  EXPECT_EQ(0, vqString("ab").contains("abc"));
}

// The search jumps between places where the needle's first character matches; a false start
// there must not hide a match that begins inside it, and the last place must be tried.
TEST(vqString, ContainsTriesEveryStart) {
  // In "aaab" the try for "aab" at 0 fails on its third character, and the match starts at 1,
  // inside the failed try. In "xxQ" only the last place matches.
  struct Row {
    const char* hay;
    const char* needle;
    int expected;
  } rows[] = {
      {"aaab", "aab", 1},      {"::x:", "x:", 1},  {"<met <meta x", "<meta ", 1},
      {"<META ", "<meta ", 1}, {"aBaB", "abb", 0}, {"xxQ", "q", 1},
      {"xxq", "Q", 1},         {"ab", "b", 1},     {"a;b", ";c", 0},
      {"aAaAb", "AAB", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.hay) + " / " + r.needle);
    EXPECT_EQ(r.expected, vqString(r.hay).contains(r.needle));
  }
  EXPECT_EQ(2, vqString("ab&c&").find('&', 1));
  EXPECT_EQ(4, vqString("ab&c&").find('&', 3));
  // The start equals the length, so nothing is left to search; the '&' at 2 lies before it.
  EXPECT_EQ(npos, vqString("ab&").find('&', 3));
}

TEST(vqString, AppendWithLengthTakesEveryByte) {
  vqString s("ab");
  // The given length counts, not the first NUL: 2 + 3 + 0 makes 5.
  s.append("c\0d", 3).append("", 0);
  ASSERT_EQ(5, s.length());
  // Six bytes, so the terminator after the five of text is compared too.
  EXPECT_EQ(0, memcmp(s.data(), "abc\0d", 6));
  // A run longer than the spare room, taken from the string itself.
  std::string run(200, 'x');
  // The second append reads from the buffer it may have to replace, so the old bytes must last
  // until they are copied. The length is 5 + 200 + 3 = 208, and the last piece starts at 205.
  s.append(run.data(), 200).append(s.data(), 3);
  EXPECT_EQ(208, s.length());
  EXPECT_EQ(0, memcmp(s.data() + 205, "abc", 4));
}

// A negative position becomes 0 and the count is kept whole: erase(-3, 1) on "abc" removes 'a'.
// For assign, a start past the end or a negative count leaves the string empty.
TEST(vqString, EditingClampsPositions) {
  struct Row {
    const char* name;
    const char* start;
    std::function<void(vqString&)> edit;
    const char* expected;
  } rows[] = {
      {"erase past end", "abc", [](vqString& s) { s.erase(10, 1); }, "abc"},
      {"erase middle", "abc", [](vqString& s) { s.erase(1, 1); }, "ac"},
      {"erase to end", "abc", [](vqString& s) { s.erase(1, npos); }, "a"},
      {"erase negative pos", "abc", [](vqString& s) { s.erase(-3, 1); }, "bc"},
      {"erase count too large", "abc", [](vqString& s) { s.erase(1, 5); }, "a"},
      {"erase on empty", "", [](vqString& s) { s.erase(0, 1); }, ""},
      {"assign count", "", [](vqString& s) { s.assign("abcdef", 2, 3); }, "cde"},
      {"assign npos", "", [](vqString& s) { s.assign("abcdef", 2, npos); }, "cdef"},
      {"assign start past end", "x", [](vqString& s) { s.assign("abcdef", 10, 2); }, ""},
      {"assign negative start", "", [](vqString& s) { s.assign("abcdef", -4, 2); }, "ab"},
      {"assign negative count", "x", [](vqString& s) { s.assign("abcdef", 1, -2); }, ""},
      {"assign from self", "abcdef", [](vqString& s) { s.assign(s, 1, 3); }, "bcd"},
      {"append", "ab", [](vqString& s) { s.append('c').append("de").append(vqString("f")); },
       "abcdef"},
      {"append self", "ab", [](vqString& s) { s += s; }, "abab"},
      {"clear", "abc", [](vqString& s) { s.clear(); }, ""},
      {"assign own tail", "abcdef", [](vqString& s) { s = s.c_str() + 3; }, "def"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    vqString s(r.start);
    r.edit(s);
    EXPECT_STREQ(r.expected, s.c_str());
    EXPECT_EQ(static_cast<int>(strlen(r.expected)), s.length());
  }
}

// A string carries its length: NUL bytes inside it are text like any other byte.
TEST(vqString, EraseKeepsNulBytes) {
  // The explicit 5 is needed, as a plain literal would end at the first NUL.
  const std::string text("a\0b\0c", 5);
  struct Row {
    int pos;
    int n;
    std::string expected;
  } rows[] = {
      {0, 1, std::string("\0b\0c", 4)}, {3, 1, std::string("a\0bc", 4)},
      {1, 1, std::string("ab\0c", 4)},  {2, npos, std::string("a\0", 2)},
      {2, 2, std::string("a\0c", 3)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.pos) + "," + std::to_string(r.n));
    vqString s(text.data(), static_cast<int>(text.size()));
    ASSERT_EQ(5, s.length());
    s.erase(r.pos, r.n);
    // Built from data and length, because a C string comparison would stop at the first NUL.
    EXPECT_EQ(r.expected, std::string(s.data(), s.length()));
    EXPECT_EQ('\0', s.data()[s.length()]);
  }
}

TEST(vqString, SelfAssignmentKeepsBuffer) {
  vqString s("some text");
  const char* before = s.data();
  vqString& alias = s;
  // Assignment must notice that both sides are one object: the buffer stays, and so do pointers
  // into it.
  s = alias;
  EXPECT_EQ(before, s.data());
  EXPECT_STREQ("some text", s.c_str());
  EXPECT_EQ(9, s.length());
}

TEST(vqString, AppendingManyCharactersKeepsText) {
  vqString s;
  std::string expected;
  for (int i = 0; i < 10000; ++i) {
    // The letters run through a to z, so a lost or doubled byte would shift all that follow.
    char c = static_cast<char>('a' + i % 26);
    s.append(c);
    expected.push_back(c);
  }
  EXPECT_EQ(expected, s.c_str());
  EXPECT_EQ(10000, s.length());
  // Appending a long piece of itself after many reallocations.
  s.append(s);
  EXPECT_EQ(expected + expected, s.c_str());
}

TEST(vqString, IndexOutsideTextIsNul) {
  vqString abc("abc");
  EXPECT_EQ('a', abc[0]);
  EXPECT_EQ('\0', abc[3]);
  EXPECT_EQ('\0', abc[-1]);
  EXPECT_EQ('\0', vqString()[0]);
}

TEST(vqString, NextTokenSkipsSeparatorRuns) {
  struct Row {
    const char* text;
    const char* separators;
    // In "  a  b " the 'a' at 2 leaves the index at 3 and the 'b' at 5 leaves it at 6. A field
    // that reaches the end of the text leaves npos.
    std::vector<std::pair<std::string, int>> fields;  // field, index after it
  } rows[] = {
      {"  a  b ", " ", {{"a", 3}, {"b", 6}}},
      {"Class::method", "::", {{"Class", 5}, {"method", npos}}},
      {"", " ", {}},
      {"   ", " ", {}},
      {"one", " ", {{"one", npos}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    vqString text(r.text);
    int index = 0;
    for (const auto& f : r.fields) {
      // The caller owns the returned field. The index is read as the start and then moved on, so
      // one variable must serve the whole loop.
      std::unique_ptr<vqString> field(text.nextToken(r.separators, &index));
      ASSERT_NE(nullptr, field);
      EXPECT_STREQ(f.first.c_str(), field->c_str());
      EXPECT_EQ(f.second, index);
    }
    // After "one" the index is already npos on entry, and that too must give null.
    EXPECT_EQ(nullptr, text.nextToken(r.separators, &index));
    EXPECT_EQ(npos, index);
  }
}

TEST(vqString, StreamWritesTextOnly) {
  std::ostringstream out;
  // The width must be ignored and also reset by the first insertion; if it stayed at 10, the '|'
  // after it would be padded.
  out.width(10);
  out << vqString("ab") << '|' << vqString();
  EXPECT_EQ("ab|", out.str());
}

}  // namespace
