#include "kroDocStream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kroReader.h"
#include "kroTrace.h"
#include "test_support.h"

namespace {

// What one call of next() gave: the token, or "#false" when it returned false with an empty
// token (anything else after false shows up as "#false:" and the token).
std::string callResult(bool found, const vqString& token) {
  std::string text(token.data(), token.length());
  if (found) return text;
  return text.empty() ? "#false" : "#false:" + text;
}

class kroDocStreamTest : public testing::Test {
 protected:
  std::string path(const std::string& name) { return scratch_.file(name); }

  std::string write(const std::string& name, const std::string& text) {
    return scratch_.write(name, text);
  }

  // The results of n calls of next() on one token object.
  static std::vector<std::string> calls(kroDocStream& stream, int n) {
    std::vector<std::string> results;
    vqString token("stale");
    for (int i = 0; i < n; ++i) {
      bool found = stream.next(token);
      results.push_back(callResult(found, token));
    }
    return results;
  }

  // The same, each result followed by "@" and the line the token began on, so that paths
  // that must read alike must count lines alike too.
  static std::vector<std::string> callsWithLines(kroDocStream& stream, int n) {
    std::vector<std::string> results;
    vqString token("stale");
    for (int i = 0; i < n; ++i) {
      bool found = stream.next(token);
      results.push_back(callResult(found, token) + "@" + std::to_string(stream.lastLine(0)));
    }
    return results;
  }

  // The results of reading text: every token up to the end, then "#false" for the end.
  std::vector<std::string> readAll(const std::string& text, int n) {
    kroDocStream stream(write("in.cxx", text).c_str(), 0);
    return calls(stream, n);
  }

  ScratchDir scratch_;
  const std::string dir_ = scratch_.path();
};

struct TokenCase {
  const char* name;
  std::string text;
  std::vector<std::string> tokens;  // every call result before the end of input
};

TEST_F(kroDocStreamTest, SplitsTextIntoTokens) {
  const TokenCase cases[] = {
      {"call", "foo(a, b);", {"foo", "(a, b)", ";"}},
      {"statement", "if (x) { y = 1; }", {"if", "(x)", "{", "y", "=", "1;", "}"}},
      {"braces split words", "{a}b{", {"{", "a", "}", "b", "{"}},
      {"group ends word", "a(b)c", {"a", "(b)", "c"}},
      {"nested group", "((a)(b)) c", {"((a)(b))", "c"}},
      {"literal keeps spaces", "c = 'a b';", {"c", "=", "'a b'", ";"}},
      {"group drops newline", "f(a,\n  b)", {"f", "(a,  b)"}},
      {"apostrophe paren in group", "f(')')", {"f", "(')')"}},
      {"quote paren in group", "f(\")\")", {"f", "(\")\")"}},
      {"escaped quote in group", "f(\"a\\\")\") x", {"f", "(\"a\\\")\")", "x"}},
      {"slash inside word", "a/b", {"a/b"}},
      {"lone slash and slash word", "/= a / b/", {"/=", "a", "/", "b/"}},
      {"block comment", "/* x */", {"/* x */"}},
      {"shortest block comment", "/*/ y", {"/*/", "y"}},
      {"block comment keeps newlines", "/* a\nb **/z", {"/* a\nb **/", "z"}},
      {"line comment", "// c\nd", {"// c", "d"}},
      {"comment marker inside word", "x;//note y", {"x;//note", "y"}},
      {"escaped apostrophe", "'\\''", {"'\\''"}},
      {"escaped backslash", "\"\\\\\" z", {"\"\\\\\"", "z"}},
      {"empty literal", "'' \"\"", {"''", "\"\""}},
      {"literal keeps newline", "\"a\nb\"c", {"\"a\nb\"", "c"}},
      {"carriage return is ordinary", "a;\r\n", {"a;\r"}},
      {"form feed and vertical tab are ordinary", "\f\va b", {"\f\va", "b"}},
      {"empty file", "", {}},
      {"only white space", "  \n\t\n \n", {}},
      {"line comment at end without newline", "x // end", {"x", "// end"}},
      // A stray ")" gives an empty token and is consumed, so reading goes on after it.
      {"stray close paren", "x=')';\ny\n", {"x='", "", "';\ny\n"}},
      {"close paren at start", ") a)b", {"", "a", "", "b"}},
      // A NUL ends its line piece: the rest of that line is skipped.
      {"NUL inside a line", std::string("a\0b c\nd e\n", 10), {"ad", "e"}},
      {"NUL at line start", std::string("\0zz\nq\n", 6), {"q"}},
      {"0xFF inside literal", "'\xff' x", {"'\xff'", "x"}},
      {"0xFF inside block comment", "/*\xff*/ y", {"/*\xff*/", "y"}},
      {"0xFF inside line comment", "//\xff\xff\nw", {"//\xff\xff", "w"}},
      {"0xFF inside group", "(\xff\x80) z", {"(\xff\x80)", "z"}},
      // A high byte ends a word and is dropped; at the start of a token it ends delivery for
      // that call only.
      {"high byte ends word",
       "ab\x80"
       "cd",
       {"ab", "cd"}},
      {"high byte after slash",
       "/\xff"
       "a",
       {"/", "a"}},
      {"high bytes at token start", "a \x80 b\xfe\xff c", {"a", "#false", "b", "#false", "c"}},
      {"high byte at start of file", "\xff", {"#false"}},
      // Whatever the end of input leaves open is delivered as it is.
      {"unclosed group", "f(a, (b)\n", {"f", "(a, (b)"}},
      {"unclosed group after escape", "(\\", {"(\\"}},
      {"unclosed literal", "\"abc\n", {"\"abc\n"}},
      {"lone quote", "'", {"'"}},
      {"unclosed literal after escape", "'\\", {"'\\"}},
      {"unclosed block comment", "/* abc\n", {"/* abc\n"}},
      {"unclosed block comment after star", "/*", {"/*"}},
      {"lone slash at end", "/", {"/"}},
      // A backslash escapes the next character unless it is escaped itself.
      {"escaped backslash, then escaped quote", "\"\\\\\\\"\" z", {"\"\\\\\\\"\"", "z"}},
      {"three backslashes in a character literal", "'\\\\\\'' z", {"'\\\\\\''", "z"}},
      {"escaped backslash before the closing quote", "\"a\\\\\" b", {"\"a\\\\\"", "b"}},
      {"escapes in a group", "f(\"\\\\\\\")\") x", {"f", "(\"\\\\\\\")\")", "x"}},
      // Raw string literals are one token up to ")delimiter" and the quote.
      {"raw string", "R\"xy(a \")\" {b} (c)xy\" z", {"R\"xy(a \")\" {b} (c)xy\"", "z"}},
      {"raw string: a parenthesis without its quote goes on",
       "R\"(x)y\")\" z",
       {"R\"(x)y\")\"", "z"}},
      {"raw string keeps newlines", "R\"(a\nb)\" c", {"R\"(a\nb)\"", "c"}},
      {"raw string prefixes",
       "u8R\"(a)\" LR\"(b)\" uR\"(c)\" UR\"(d)\"",
       {"u8R\"(a)\"", "LR\"(b)\"", "uR\"(c)\"", "UR\"(d)\""}},
      {"raw string after an operator in a word", "s=R\"(a b)\";", {"s=R\"(a b)\"", ";"}},
      {"raw string in a group", "f(R\"d(\")\")d\", x) y", {"f", "(R\"d(\")\")d\", x)", "y"}},
      {"a name ending in R is no prefix", "BAR\"(a)\"", {"BAR\"", "(a)", "\""}},
      {"no raw string without its parenthesis", "f(R\"a b\") c", {"f", "(R\"a b\")", "c"}},
      {"unclosed raw string", "R\"(abc)", {"R\"(abc)"}},
      // Comments in a group are taken whole: their parentheses and quotes do not count.
      {"line comment in a group", "f(a, // note (x\n b) y", {"f", "(a, // note (x b)", "y"}},
      {"block comment in a group", "f(a /* ) \" */, b) c", {"f", "(a /* ) \" */, b)", "c"}},
      {"block comment in a group drops newlines", "(a /* x\ny */ b)", {"(a /* xy */ b)"}},
      {"division in a group", "(a/b) (a/(b)) (a/\")\")", {"(a/b)", "(a/(b))", "(a/\")\")"}},
      {"group ending in a comment", "(a //", {"(a //"}},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> expected = c.tokens;
    expected.push_back("#false");
    expected.push_back("#false");
    EXPECT_EQ(expected, readAll(c.text, static_cast<int>(expected.size())));
  }
}

TEST_F(kroDocStreamTest, LongLineIsReadInPiecesWithoutLosingCharacters) {
  // 3000 characters: pieces of 1022, 1022 and 956 plus the newline. The first boundary falls
  // inside a group, the second inside a word.
  std::string line;
  std::vector<std::string> expected;
  for (int i = 0; i < 333; ++i) {
    line += "abcd(ef) ";
    expected.push_back("abcd");
    expected.push_back("(ef)");
  }
  line += "xyz";
  expected.push_back("xyz");
  ASSERT_EQ(3000u, line.size());
  std::string file = write("long.cxx", line + "\n");
  expected.push_back("#false");

  testing::internal::CaptureStdout();
  std::vector<std::string> got;
  {
    kroDocStream stream(file.c_str(), 3);
    got = calls(stream, static_cast<int>(expected.size()));
  }
  std::string trace = testing::internal::GetCapturedStdout();
  EXPECT_EQ(expected, got);
  const std::string label = "kroDocStream: new line: ";
  EXPECT_EQ(label + line.substr(0, 1022) + "\n" + label + line.substr(1022, 1022) + "\n" + label +
                line.substr(2044) + "\n\n",
            trace);
}

TEST_F(kroDocStreamTest, TenMegabyteLineIsReadToTheEnd) {
  const int kRepeat = 10 * 1024 * 1024 / 8;
  std::string line;
  line.reserve(kRepeat * 8 + 32);
  for (int i = 0; i < kRepeat; ++i) line += "f(x) y; ";
  line += "last";
  kroDocStream stream(write("big.cxx", line).c_str(), 0);
  vqString token;
  int count = 0;
  vqString lastToken;
  while (stream.next(token)) {
    ++count;
    lastToken = token;
  }
  EXPECT_EQ(kRepeat * 3 + 1, count);
  EXPECT_STREQ("last", lastToken.c_str());
}

TEST_F(kroDocStreamTest, LongUnclosedCommentIsOneToken) {
  // A comment that never closes, over hundreds of line pieces, with line breaks and 0xFF bytes
  // in it. Kept to 256 KB: a token grows by 64 bytes at a time, and where realloc always
  // copies (the sanitizer build) the cost rises with the square of its length.
  std::string text = "/*";
  const size_t kSize = 256 * 1024;
  text.reserve(kSize + 32);
  while (text.size() < kSize) text += "abc\xff\xff def ghi\n";
  kroDocStream stream(write("comment.cxx", text).c_str(), 0);
  vqString token;
  ASSERT_TRUE(stream.next(token));
  EXPECT_EQ(static_cast<int>(text.size()), token.length());
  EXPECT_EQ(0, memcmp(text.data(), token.data(), text.size()));
  EXPECT_FALSE(stream.next(token));
}

TEST_F(kroDocStreamTest, TracedAndUntracedReadingGiveTheSameTokens) {
  // Without the character trace the scanner takes runs of characters straight from the line
  // buffer; with it, every character goes through the traced path. Mixed input over many
  // line pieces must give the same call results both ways.
  const std::string pieces[] = {"abc",
                                "x=1;",
                                " ",
                                "\t",
                                "\n",
                                "(",
                                ")",
                                "{",
                                "}",
                                "\"s\\\"t\"",
                                "'\\''",
                                "\"a\\\\\"",
                                "/* c */",
                                "/*/",
                                "//c d\n",
                                "/",
                                "*",
                                "\\",
                                "\"",
                                "'",
                                "\r\n",
                                "\x80",
                                "\xff",
                                "a\\\"b",
                                "f(a, b)",
                                "(\"(\" ')')",
                                std::string(1, '\0'),
                                std::string(1500, 'w'),
                                "R\"q(",
                                ")q\"",
                                "u8R\"(",
                                "(a/*)*/",
                                "// (\n",
                                "(x //"};
  const int count = sizeof pieces / sizeof pieces[0];
  uint32_t seed = 7;
  std::string text;
  for (int i = 0; i < 3000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    text += pieces[(seed >> 8) % count];
  }
  std::string file = write("mixed.cxx", text);
  const int n = static_cast<int>(text.size()) + 2;  // each call consumes at least one byte

  std::vector<std::string> untraced;
  {
    kroDocStream stream(file.c_str(), 0);
    untraced = callsWithLines(stream, n);
  }
  std::vector<std::string> traced;
  {
    testing::internal::CaptureStdout();
    kroDocStream stream(file.c_str(), 5);
    traced = callsWithLines(stream, n);
    testing::internal::GetCapturedStdout();
  }
  EXPECT_EQ("#false", untraced.back().substr(0, 6));
  EXPECT_EQ(untraced, traced);
}

// Without the new-line trace the pieces of a line are not copied out but read where the file
// was read to, in chunks of 64 KB; a NUL byte must still cut off the rest of its line piece
// as counted from the start of the line, even when the line started chunks earlier. Lines
// far longer than a chunk, NULs on both sides of chunk ends: both ways give the same calls.
TEST_F(kroDocStreamTest, PiecesReadInPlaceMatchCopiedPieces) {
  const std::string nul(1, '\0');
  const std::string pieces[] = {"ab c",
                                "\n",
                                " ",
                                nul,
                                nul + "\n",
                                "(x",
                                ")",
                                "/*",
                                "*/",
                                "\"q",
                                "//c\n",
                                "w" + nul + "v",
                                std::string(1021, 'k'),
                                std::string(70000, 'w'),
                                std::string(5000, ' ')};
  const int count = sizeof pieces / sizeof pieces[0];
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    std::string text;
    uint32_t state = seed;
    while (text.size() < 400000) {
      state = state * 1664525u + 1013904223u;
      text += pieces[(state >> 8) % count];
    }
    std::string file = write("chunks.cxx", text);
    auto read = [&](int level) {
      testing::internal::CaptureStdout();
      std::vector<std::string> results;
      {
        kroDocStream stream(file.c_str(), level);
        vqString token;
        bool found;
        do {  // no byte 0x80-0xFF in the text: the first false is the end
          found = stream.next(token);
          results.push_back(callResult(found, token) + "@" + std::to_string(stream.lastLine(0)));
        } while (found);
      }
      testing::internal::GetCapturedStdout();
      return results;
    };
    EXPECT_EQ(read(3), read(0));
  }
}

// Each token's line is the line of its first character, whatever newlines came before it:
// between tokens, inside literals and block comments (kept), inside groups (dropped), at the
// end of a line comment (consumed), given back after a word, or skipped with a NUL's piece.
TEST_F(kroDocStreamTest, TokensKnowTheLineTheyBeganOn) {
  const std::string nul(1, '\0');
  struct LineCase {
    const char* name;
    std::string text;
    std::vector<int> lines;  // of every token, in order
  };
  const LineCase cases[] = {
      {"one line", "a b(c) {", {1, 1, 1, 1}},
      {"blank lines", "\n\n a\n\nb", {3, 5}},
      {"word ends at newline", "a\nb\r\nc", {1, 2, 3}},
      {"group over lines", "f(a,\n b,\n c) g", {1, 1, 3}},
      {"literal over lines", "\"x\\\ny\" z", {1, 2}},
      {"block comment", "/* a\n b\n */ c", {1, 3}},
      {"line comment", "// a\nb // c\n\nd", {1, 2, 2, 4}},
      {"raw string", "R\"(a\nb)\" c", {1, 2}},
      {"nul skips its piece", "a " + nul + "x\nb", {1, 2}},
      {"braces", "{\n}\n{", {1, 2, 3}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (int level : {0, 3, 5}) {
      SCOPED_TRACE(level);
      testing::internal::CaptureStdout();
      std::vector<int> lines;
      {
        kroDocStream stream(write("lines.cxx", c.text).c_str(), level);
        vqString token;
        vqString ahead;
        // A look-ahead must not change the line of the token it reads.
        while (stream.peek(ahead) && stream.next(token)) lines.push_back(stream.lastLine(0));
        EXPECT_EQ(0, stream.lastLine(10));
      }
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(c.lines, lines);
    }
  }
}

TEST_F(kroDocStreamTest, HistoryHoldsTheTokensReadFromTheFile) {
  kroDocStream stream(write("h.cxx", "a b c ) d e").c_str(), 0);
  vqString token;
  for (int n = 0; n < 10; ++n) EXPECT_EQ(0, stream.last(n).length());

  for (int i = 0; i < 3; ++i) ASSERT_TRUE(stream.next(token));
  EXPECT_STREQ("c", stream.last(0).c_str());
  EXPECT_STREQ("b", stream.last(1).c_str());
  EXPECT_STREQ("a", stream.last(2).c_str());
  EXPECT_STREQ("", stream.last(3).c_str());

  // A token given back and taken again is not recorded twice.
  stream.pushback(token);
  ASSERT_TRUE(stream.next(token));
  EXPECT_STREQ("c", token.c_str());
  EXPECT_STREQ("c", stream.last(0).c_str());
  EXPECT_STREQ("b", stream.last(1).c_str());

  // The empty token of the stray ")" takes its place in the history.
  ASSERT_TRUE(stream.next(token));
  EXPECT_STREQ("", token.c_str());
  ASSERT_TRUE(stream.next(token));
  EXPECT_STREQ("d", token.c_str());
  EXPECT_STREQ("d", stream.last(0).c_str());
  EXPECT_STREQ("", stream.last(1).c_str());
  EXPECT_STREQ("c", stream.last(2).c_str());
  EXPECT_STREQ("a", stream.last(4).c_str());
}

TEST_F(kroDocStreamTest, HistoryKeepsTheTenMostRecentTokens) {
  std::string text;
  for (int i = 0; i < 25; ++i) text += "t" + std::to_string(i) + "\n";
  kroDocStream stream(write("many.cxx", text).c_str(), 0);
  vqString token;
  for (int i = 0; i < 25; ++i) {
    ASSERT_TRUE(stream.next(token));
    for (int n = 0; n < 10; ++n) {
      SCOPED_TRACE("token " + std::to_string(i) + ", last " + std::to_string(n));
      std::string expected = i - n >= 0 ? "t" + std::to_string(i - n) : "";
      EXPECT_EQ(expected, stream.last(n).c_str());
    }
  }
  // Places outside the history read as empty.
  EXPECT_STREQ("", stream.last(10).c_str());
  EXPECT_STREQ("", stream.last(-1).c_str());
}

TEST_F(kroDocStreamTest, PushedBackTokensComeBackLastInFirstOut) {
  kroDocStream stream(write("p.cxx", "a").c_str(), 0);
  stream.pushback("x");
  stream.pushback("y");
  EXPECT_EQ((std::vector<std::string>{"y", "x", "a", "#false", "#false"}), calls(stream, 5));
  EXPECT_STREQ("a", stream.last(0).c_str());

  // After the end of input, given-back tokens are still delivered.
  stream.pushback("z");
  EXPECT_EQ((std::vector<std::string>{"z", "#false"}), calls(stream, 2));

  // Copies not taken back are released with the stream (checked by the sanitizer build).
  stream.pushback("left");
}

TEST_F(kroDocStreamTest, PeekShowsTheNextTokenWithoutTakingIt) {
  kroDocStream stream(write("peek.cxx", "a (b) c").c_str(), 0);
  vqString token;
  ASSERT_TRUE(stream.next(token));
  vqString ahead;
  EXPECT_TRUE(stream.peek(ahead));
  EXPECT_STREQ("(b)", ahead.c_str());
  EXPECT_TRUE(stream.peek(ahead));  // asking again reads nothing more
  EXPECT_STREQ("(b)", ahead.c_str());
  EXPECT_STREQ("a", stream.last(0).c_str());  // not in the history until taken
  EXPECT_STREQ("", stream.last(1).c_str());

  // A token given back after the look-ahead comes first; peek() sees it.
  stream.pushback("x");
  EXPECT_TRUE(stream.peek(ahead));
  EXPECT_STREQ("x", ahead.c_str());
  EXPECT_EQ((std::vector<std::string>{"x", "(b)"}), calls(stream, 2));
  EXPECT_STREQ("(b)", stream.last(0).c_str());
  EXPECT_STREQ("a", stream.last(1).c_str());

  ASSERT_TRUE(stream.next(token));
  EXPECT_FALSE(stream.peek(ahead));  // the end of input is seen ahead too
  EXPECT_STREQ("", ahead.c_str());
  EXPECT_EQ((std::vector<std::string>{"#false", "#false"}), calls(stream, 2));
}

TEST_F(kroDocStreamTest, LookAheadIsTracedWhereItIsTaken) {
  // A file whose look-ahead crosses a line: the new-line and character lines of the token
  // read ahead appear once, where next() takes it, as if nothing had been read ahead.
  std::string file = write("ahead.cxx", "a\n  (b)\nc\n");
  for (int debug : {3, 4, 5}) {
    SCOPED_TRACE("level " + std::to_string(debug));
    testing::internal::CaptureStdout();
    {
      kroDocStream stream(file.c_str(), debug);
      calls(stream, 4);
    }
    const std::string plain = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    std::vector<std::string> got;
    {
      kroDocStream stream(file.c_str(), debug);
      vqString token, ahead;
      stream.next(token);
      stream.peek(ahead);
      stream.peek(ahead);
      kroTrace::line("between");
      got = calls(stream, 3);
    }
    const std::string ahead = testing::internal::GetCapturedStdout();
    // The lines of the first token end with its token line, or at level 3 with its line.
    const std::string firstEnd =
        debug >= 4 ? "kroDocStream: reading token a\n" : "kroDocStream: new line: a\n\n";
    const size_t at = plain.find(firstEnd) + firstEnd.size();
    EXPECT_EQ(plain.substr(0, at) + "between\n" + plain.substr(at), ahead);
    EXPECT_EQ((std::vector<std::string>{"(b)", "c", "#false"}), got);
  }
}

TEST_F(kroDocStreamTest, TraceLinesFollowTheDebugLevel) {
  const std::string newLine = "kroDocStream: new line: ab\n\n";
  const std::string token = "kroDocStream: reading token ab\n";
  const std::string end = "kroDocStream: reading token \n";
  auto ch = [](int c) { return "kroDocStream: new character: " + std::to_string(c) + "\n"; };
  const struct {
    int level;
    std::string trace;
  } cases[] = {
      {0, ""},
      {1, ""},
      {2, ""},
      {3, newLine},
      {4, newLine + token + end},
      {5, newLine + ch(97) + ch(98) + ch(10) + token + ch(10) + end},
      {6, newLine + ch(97) + ch(98) + ch(10) + token + ch(10) + end},
  };
  std::string file = write("ab.cxx", "ab\n");
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    testing::internal::CaptureStdout();
    std::vector<std::string> got;
    {
      kroDocStream stream(file.c_str(), c.level);
      got = calls(stream, 2);
    }
    EXPECT_EQ(c.trace, testing::internal::GetCapturedStdout());
    EXPECT_EQ((std::vector<std::string>{"ab", "#false"}), got);
  }
}

TEST_F(kroDocStreamTest, MissingFileIsReportedAndReadsAsEmpty) {
  std::string missing = path("missing.cxx");
  testing::internal::CaptureStderr();
  kroDocStream stream(missing.c_str(), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ("ERROR: kroDocStream could not open file '" + missing + "'\n" + missing + ": " +
                strerror(ENOENT) + "\n",
            err);
  EXPECT_TRUE(stream.openFailed());
  EXPECT_EQ((std::vector<std::string>{"#false", "#false"}), calls(stream, 2));
}

TEST_F(kroDocStreamTest, SpecialFilesAreRefusedWithoutBlocking) {
  // A FIFO without a writer would block a plain open forever; a device would never end.
  std::string fifo = path("fifo.cxx");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  std::string device = path("zero.cxx");
  ASSERT_EQ(0, symlink("/dev/zero", device.c_str()));
  for (const std::string& p : {fifo, device}) {
    SCOPED_TRACE(p);
    testing::internal::CaptureStderr();
    kroDocStream stream(p.c_str(), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(
        "ERROR: kroDocStream could not open file '" + p + "'\n" + p + ": not a regular file\n",
        err);
    EXPECT_TRUE(stream.openFailed());
    EXPECT_EQ((std::vector<std::string>{"#false"}), calls(stream, 1));
  }
}

TEST_F(kroDocStreamTest, DirectoryIsAnOpenError) {
  testing::internal::CaptureStderr();
  kroDocStream stream(dir_.c_str(), 0);
  EXPECT_EQ("ERROR: kroDocStream could not open file '" + dir_ + "'\n" + dir_ + ": " +
                strerror(EISDIR) + "\n",
            testing::internal::GetCapturedStderr());
  EXPECT_TRUE(stream.openFailed());
  EXPECT_EQ((std::vector<std::string>{"#false", "#false"}), calls(stream, 2));
}

// Reads of files in /proc or on network file systems return less than asked in the middle of
// a file. A reader that took a short read for the end would stop after the first few bytes.
ssize_t shortRead(int fd, void* buffer, size_t size) {
  static unsigned calls = 0;
  size_t most = 1 + (calls++ % 7);
  return read(fd, buffer, size < most ? size : most);
}

TEST_F(kroDocStreamTest, ShortReadsAreNotTheEndOfTheFile) {
  const std::string nul(1, '\0');
  std::string text;
  for (int i = 0; i < 400; ++i) {
    text += "int A::f" + std::to_string(i) + "(int n) { // note\n  g(n);" + nul + " lost\n}\n";
  }
  text += std::string(3000, 'w') + " /* unclosed";
  std::string file = write("short.cxx", text);
  auto read = [&](int level, kroReader::ReadFunction function) {
    kroReader::ReadFunction before = kroReader::setReadFunction(function);
    testing::internal::CaptureStdout();
    std::vector<std::string> results;
    {
      kroDocStream stream(file.c_str(), level);
      vqString token;
      bool found;
      do {
        found = stream.next(token);
        results.push_back(callResult(found, token));
      } while (found);
    }
    testing::internal::GetCapturedStdout();
    kroReader::setReadFunction(before);
    return results;
  };
  const std::vector<std::string> whole = read(0, nullptr);
  ASSERT_GT(whole.size(), 3500u);
  EXPECT_EQ(whole, read(0, shortRead));
  EXPECT_EQ(whole, read(3, shortRead));
}

TEST_F(kroDocStreamTest, RegularFileOpensWithoutMessage) {
  std::string file = write("ok.cxx", "x\n");
  testing::internal::CaptureStderr();
  kroDocStream stream(file.c_str(), 0);
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
  EXPECT_FALSE(stream.openFailed());
  EXPECT_EQ((std::vector<std::string>{"x", "#false"}), calls(stream, 2));
}

}  // namespace
