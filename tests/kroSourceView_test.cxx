/*
 * Compares the HTML that kroSourceView builds from C++ source with exact expected strings, so a
 * changed tag, class or entity fails. Most tests run a table of texts through append(), by way of
 * view(), and wrap the expected lines with page(). The others vary one condition each: the colour
 * limit, text already in the output, high line numbers, the stream writer in place of append(), a
 * linker for class names, and the line ids alone. The classes in the expected spans are k for
 * keywords and directives, c for comments and s for literals.
 */
#include "kroSourceView.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Passes the length along with the pointer, so a NUL inside the text does not end it. Without a
// second argument the text is coloured as long as it is no longer than kColourLimit.
std::string view(const std::string& text, size_t colourLimit = kroSourceView::kColourLimit) {
  std::string out;
  kroSourceView::append(&out, text.data(), text.size(), colourLimit);
  return out;
}

// Each expected line brings its own newline, so one newline stands before the closing tag. Empty
// text gives an empty element, still followed by a newline.
std::string page(const std::string& lines) { return "<pre class=\"source\">" + lines + "</pre>\n"; }

struct Case {
  const char* name;
  // A std::string rather than a char pointer because one row holds a NUL: its 14 bytes are given
  // by an explicit length, which must be changed along with the text.
  std::string text;
  std::string lines;  // the view without its <pre> element
};

// No span crosses a line end: a comment or raw string that goes on is closed with its line and
// reopened on the next, and an empty line inside it gets no inner span. A carriage return is
// dropped before a newline or at the end of the text, and written as &#13; elsewhere. Malformed
// UTF-8 gives one U+FFFD per byte, so the cut-off pair E2 82 gives two. An expected string is
// split after \xBD where a b follows, since b is a hex digit and would be read as part of the
// escape.
const Case kCases[] = {
    {"empty text has no lines", "", ""},
    {"last line without a line end", "int x;",
     "<span id=\"L1\"><span class=\"k\">int</span> x;</span>\n"},
    {"empty lines", "a\n\nb\n",
     "<span id=\"L1\">a</span>\n<span id=\"L2\"></span>\n<span id=\"L3\">b</span>\n"},
    {"line comment escaped", "x = 1; // <b>&amp;\n",
     "<span id=\"L1\">x = 1; <span class=\"c\">// &lt;b&gt;&amp;amp;</span></span>\n"},
    {"block comment closed and reopened on each line", "/* a\n\n b */ int y;\n",
     "<span id=\"L1\"><span class=\"c\">/* a</span></span>\n"
     "<span id=\"L2\"></span>\n"
     "<span id=\"L3\"><span class=\"c\"> b */</span> <span class=\"k\">int</span> y;</span>\n"},
    {"unclosed block comment runs to the end", "/* a\nb",
     "<span id=\"L1\"><span class=\"c\">/* a</span></span>\n"
     "<span id=\"L2\"><span class=\"c\">b</span></span>\n"},
    {"adjacent comments share one span", "/*a*//*b*/x",
     "<span id=\"L1\"><span class=\"c\">/*a*//*b*/</span>x</span>\n"},
    {"string escapes", "s = \"a\\\"b\" + \"c\\\\\" + 'q';",
     "<span id=\"L1\">s = <span class=\"s\">&quot;a\\&quot;b&quot;</span> + "
     "<span class=\"s\">&quot;c\\\\&quot;</span> + <span class=\"s\">'q'</span>;</span>\n"},
    {"character literals", "c = '\\''; d = '\"'; e = '/';",
     "<span id=\"L1\">c = <span class=\"s\">'\\''</span>; d = <span class=\"s\">'&quot;'</span>; "
     "e = <span class=\"s\">'/'</span>;</span>\n"},
    {"digit separators are not quotes", "n = 1'000'000 + 0x1p-3 + .5e+3f; m = 'x';",
     "<span id=\"L1\">n = 1'000'000 + 0x1p-3 + .5e+3f; m = <span class=\"s\">'x'</span>;</span>\n"},
    {"comment marks inside a string", "p = \"/* not */ // not\"; // yes",
     "<span id=\"L1\">p = <span class=\"s\">&quot;/* not */ // not&quot;</span>; "
     "<span class=\"c\">// yes</span></span>\n"},
    {"unclosed string ends with its line", "\"abc\nint",
     "<span id=\"L1\"><span class=\"s\">&quot;abc</span></span>\n"
     "<span id=\"L2\"><span class=\"k\">int</span></span>\n"},
    {"raw string across lines", "r = R\"x(a)\"\n)\" // no\n)x\"; if",
     "<span id=\"L1\">r = <span class=\"s\">R&quot;x(a)&quot;</span></span>\n"
     "<span id=\"L2\"><span class=\"s\">)&quot; // no</span></span>\n"
     "<span id=\"L3\"><span class=\"s\">)x&quot;</span>; <span class=\"k\">if</span></span>\n"},
    {"raw string on one line with a backslash", "R\"(a\\)\" b",
     "<span id=\"L1\"><span class=\"s\">R&quot;(a\\)&quot;</span> b</span>\n"},
    {"bad raw delimiter is an ordinary string", "R\"a b(x)\" y",
     "<span id=\"L1\">R<span class=\"s\">&quot;a b(x)&quot;</span> y</span>\n"},
    {"encoding prefixes belong to the literal", "u8\"\xC3\xA9\" L'a' uR\"(q)\" LR\"-(\")-\" x\"y\"",
     "<span id=\"L1\"><span class=\"s\">u8&quot;\xC3\xA9&quot;</span> <span "
     "class=\"s\">L'a'</span> "
     "<span class=\"s\">uR&quot;(q)&quot;</span> <span class=\"s\">LR&quot;-(&quot;)-&quot;</span> "
     "x<span class=\"s\">&quot;y&quot;</span></span>\n"},
    {"keywords are whole words", "iff if_ int8 fortune for \xC3\xA9if if\xC3\xA9 do",
     "<span id=\"L1\">iff if_ int8 fortune <span class=\"k\">for</span> \xC3\xA9if if\xC3\xA9 "
     "<span class=\"k\">do</span></span>\n"},
    {"preprocessor lines",
     "#include <vector>\n  #  define X \"s\" // c\nint a = b # c;\n#\n#include \"q.h\"\n",
     "<span id=\"L1\"><span class=\"k\">#include</span> <span "
     "class=\"s\">&lt;vector&gt;</span></span>\n"
     "<span id=\"L2\">  <span class=\"k\">#  define</span> X <span "
     "class=\"s\">&quot;s&quot;</span> "
     "<span class=\"c\">// c</span></span>\n"
     "<span id=\"L3\"><span class=\"k\">int</span> a = b # c;</span>\n"
     "<span id=\"L4\"><span class=\"k\">#</span></span>\n"
     "<span id=\"L5\"><span class=\"k\">#include</span> <span "
     "class=\"s\">&quot;q.h&quot;</span></span>\n"},
    {"spliced line comment goes on", "// a \\\nb\nc",
     "<span id=\"L1\"><span class=\"c\">// a \\</span></span>\n"
     "<span id=\"L2\"><span class=\"c\">b</span></span>\n<span id=\"L3\">c</span>\n"},
    {"spliced string goes on", "\"a\\\nb\" c",
     "<span id=\"L1\"><span class=\"s\">&quot;a\\</span></span>\n"
     "<span id=\"L2\"><span class=\"s\">b&quot;</span> c</span>\n"},
    {"hash on a spliced line is no directive", "#define S(x) \\\n  #x\n",
     "<span id=\"L1\"><span class=\"k\">#define</span> S(x) \\</span>\n<span id=\"L2\">  "
     "#x</span>\n"},
    {"CRLF line ends", "int a;\r\n// b\r\nc\r",
     "<span id=\"L1\"><span class=\"k\">int</span> a;</span>\n"
     "<span id=\"L2\"><span class=\"c\">// b</span></span>\n<span id=\"L3\">c</span>\n"},
    {"carriage return inside a line", "a\rb\n", "<span id=\"L1\">a&#13;b</span>\n"},
    {"NUL and malformed UTF-8 become U+FFFD", std::string("a\0b \xC3\xA9 \xFF \xE2\x82 x\n", 14),
     "<span id=\"L1\">a\xEF\xBF\xBD"
     "b \xC3\xA9 \xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD x</span>\n"},
    {"overlong and surrogate encodings are malformed", "\xC0\xAF \xED\xA0\x80 \xF0\x9F\x98\x80",
     "<span id=\"L1\">\xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD "
     "\xF0\x9F\x98\x80</span>\n"},
    {"markup in the source stays text", "</pre><script>x=\"</span>\"</script><!--",
     "<span id=\"L1\">&lt;/pre&gt;&lt;script&gt;x=<span "
     "class=\"s\">&quot;&lt;/span&gt;&quot;</span>"
     "&lt;/script&gt;&lt;!--</span>\n"},
};

TEST(kroSourceView, WritesEachConstructAsExpected) {
  for (const Case& c : kCases) {
    // Names the row in a failure message, since all rows share the one comparison below.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(page(c.lines), view(c.text));
  }
}

// The limit is inclusive. The text has 17 bytes: with a limit of 16 it loses its colour spans but
// keeps the line spans and the escaping, and with 17 it is coloured in full.
TEST(kroSourceView, TextAboveTheLimitIsNotColoured) {
  const std::string text = "int a; // <x>\n\"s\"";
  EXPECT_EQ(
      page("<span id=\"L1\">int a; // &lt;x&gt;</span>\n<span id=\"L2\">&quot;s&quot;</span>\n"),
      view(text, text.size() - 1));
  EXPECT_EQ(page("<span id=\"L1\"><span class=\"k\">int</span> a; "
                 "<span class=\"c\">// &lt;x&gt;</span></span>\n"
                 "<span id=\"L2\"><span class=\"s\">&quot;s&quot;</span></span>\n"),
            view(text, text.size()));
}

TEST(kroSourceView, AppendsToWhatIsThere) {
  std::string out = "<p>before</p>";
  // The output is appended to, not replaced, so a caller can build a page in one string.
  kroSourceView::append(&out, "x", 1);
  EXPECT_EQ("<p>before</p>" + page("<span id=\"L1\">x</span>\n"), out);
}

TEST(kroSourceView, LineNumbersCarryOverDigits) {
  std::string text, lines;
  // Counting to 1001 passes the steps from 9 to 10, 99 to 100 and 999 to 1000, where the number
  // gains a digit.
  for (int i = 1; i <= 1001; ++i) {
    text += "x\n";
    lines += "<span id=\"L" + std::to_string(i) + "\">x</span>\n";
  }
  EXPECT_EQ(page(lines), view(text));
}

// The stream writer hands over its buffer every 64 KB, at a line boundary; the state of a
// comment or raw string must survive the hand-over.
TEST(kroSourceView, StreamWriterMatchesAppendAcrossBuffers) {
  std::string text;
  // Each pass adds three lines: a block comment is open at the end of the first and a raw string
  // at the end of the second. Two of every three line ends therefore fall inside a construct,
  // which makes it likely that a hand-over meets one.
  for (int i = 0; i < 6000; ++i) {
    text += "int f" + std::to_string(i) + "() { return \"a<b\"; } /* open\n";
    text += "  still & open */ R\"d(raw\n)d\" // c\n";
  }
  // Guards the test itself: if the text were shortened below a few buffers, the comparison could
  // pass without a hand-over.
  ASSERT_GT(text.size(), 200u * 1024);
  // The second limit, 0, takes the path without colours through the same buffers. The cast gives
  // both values one type, which the braced list needs.
  for (size_t limit : {kroSourceView::kColourLimit, size_t(0)}) {
    SCOPED_TRACE(limit);
    std::ostringstream stream;
    kroSourceView::write(stream, text.data(), text.size(), limit);
    // The expected text comes from append(), so this shows only that the two writers agree; the
    // tables above show that the markup is right.
    EXPECT_EQ(view(text, limit), stream.str());
  }
}

// Links "Page" to "page.html" and "Self" nowhere, as a class page does for its own class.
class TestLinker : public kroSourceView::Linker {
 public:
  // The name is bounded by its length and need not end with a NUL, so it is copied before it is
  // compared. On false, href is left as it was.
  bool appendHref(const char* name, size_t length, std::string* href) const override {
    if (std::string(name, length) != "Page") return false;
    href->append("../page.html");
    return true;
  }
};

// A name is offered for linking only when "::" follows it directly; a blank between them or a
// single colon leaves it as text. What stands before the name does not matter: in ns::Page::Inner
// only Page gets the link, because the linker knows no other name.
TEST(kroSourceView, NamesBeforeScopeLinkWhereTheLinkerSays) {
  const struct {
    const char* name;
    std::string text;
    // Holds just the inside of the line span, which the loop adds with id L1, so a text in this
    // table must be a single line.
    std::string line;
  } kLinkCases[] = {
      {"definition's class", "void Page::Run() {}",
       "<span class=\"k\">void</span> <a href=\"../page.html\">Page</a>::Run() {}"},
      {"qualified call after a keyword", "return Page::New();",
       "<span class=\"k\">return</span> <a href=\"../page.html\">Page</a>::New();"},
      {"unknown and own names stay text", "Self::Run(); Other::Run();",
       "Self::Run(); Other::Run();"},
      {"not before a scope", "Page p; Page :: x; Page:x;", "Page p; Page :: x; Page:x;"},
      {"nested names", "ns::Page::Inner::f();",
       "ns::<a href=\"../page.html\">Page</a>::Inner::f();"},
      {"not in comments", "// Page::Run", "<span class=\"c\">// Page::Run</span>"},
      {"not in literals", "s = \"Page::Run\";",
       "s = <span class=\"s\">&quot;Page::Run&quot;</span>;"},
  };
  const TestLinker linker;
  for (const auto& c : kLinkCases) {
    SCOPED_TRACE(c.name);
    std::string out;
    kroSourceView::append(&out, c.text.data(), c.text.size(), kroSourceView::kColourLimit, &linker);
    EXPECT_EQ(page("<span id=\"L1\">" + c.line + "</span>\n"), out);
  }
  // A view too large to colour links nothing either.
  std::string out;
  // The 12 is the length of the text and the 0 is the limit, which any text that is not empty
  // exceeds.
  kroSourceView::append(&out, "Page::Run();", 12, 0, &linker);
  EXPECT_EQ(page("<span id=\"L1\">Page::Run();</span>\n"), out);
}

// The id is the bare value of the id attribute on a line span, without quotes or a leading hash
// sign.
TEST(kroSourceView, LineIds) {
  for (int line : {1, 9, 123, 2000000}) {
    std::string id;
    kroSourceView::appendLineId(&id, line);
    EXPECT_EQ("L" + std::to_string(line), id);
  }
}

}  // namespace
