// The class page: template copy with the header, listing and outline directives.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "kroDocument.h"
#include "test_support.h"

namespace {

const char kTemplate[] =
    "<h1>&filename; by &author;</h1>\n"
    "<meta name=\"kroDocument\" content=\"header\">\n"
    "<meta name=\"kroDocument\" content=\"print\">\n"
    "<meta name=\"kroDocument\" content=\"comments\">\n";

// Runs each test in a fresh working directory holding a "src" folder, with the debug level
// unset.
class ClassPage : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.enter());
    ASSERT_EQ(0, mkdir("src", 0755));
  }

  // Analyzes src/a.cxx holding source and writes its page; returns the page text.
  std::string pageFor(const std::string& source, const std::string& templ = kTemplate) {
    writeFile("src/a.cxx", source);
    writeFile("kroClass.template", templ);
    kroDocument document;
    document.analyze("src/a.cxx");
    document.report();
    EXPECT_FALSE(document.failed());
    return readFile("a.html");
  }

  DebugLevel debug_{nullptr};
  ScratchDir dir_;
};

TEST_F(ClassPage, WholePageOfSmallClass) {
  const std::string page = pageFor(
      "// author: Ann\n"
      "int A::f(int n)\n"
      "{\n"
      "// the counter\n"
      "int k = n;\n"
      "if (k) {\n"
      "// inner note\n"
      "g(k);\n"
      "}\n"
      "}\n");
  EXPECT_EQ(
      "<h1>a by Ann</h1>\n"
      "<meta name=\"kroDocument\" content=\"header\">\n"
      " author: Ann<br>\n"
      "<meta name=\"kroDocument\" content=\"print\">\n"
      "<blockquote>\n{<br>\n"
      "// author: Ann<br>\n"
      "int  A::f(int n)<br>\n"
      "<blockquote>\n{<br>\n"
      "// the counter<br>\n"
      "int k;<br>\n"
      "k = n;<br>\n"
      "if (k)<br>\n"
      "<blockquote>\n{<br>\n"
      "// inner note<br>\n"
      "g(k);<br>\n"
      "}<br>\n</blockquote>\n"
      "}<br>\n</blockquote>\n"
      "}<br>\n</blockquote>\n"
      "<meta name=\"kroDocument\" content=\"comments\">\n"
      "<blockquote>\n"
      "<p>method <b>f</b></p>\n"
      "<blockquote>\n"
      "1  the counter<br>\n"
      "<blockquote>\n"
      "1.1  inner note<br>\n"
      "</blockquote>\n"
      "</blockquote>\n"
      "</blockquote>\n"
      "\n",
      page);
}

TEST_F(ClassPage, GeneratedPiecesByCase) {
  struct Row {
    const char* name;
    const char* source;
    const char* directive;  // content value
    const char* expected;   // what follows the directive line
  } rows[] = {
      {"block comment in header", "/* two\nlines */\nvoid A::f() {}\n", "header",
       "<pre> two\nlines </pre><br>\n"},
      {"header line ending in markup has no break", "// <h1>Reader</h1>\n// plain\n", "header",
       " <h1>Reader</h1>\n plain<br>\n"},
      {"empty line comment in header", "//\n", "header", "<br>\n"},
      {"header stops at first non-comment", "// a\nvoid A::f() {}\n// b\n", "header", " a<br>\n"},
      {"block comment in outline", "void A::f() {\n/* two\nlines */\n}\n", "comments",
       "<blockquote>\n<p>method <b>f</b></p>\n<blockquote>\n1\n<pre> two\nlines </pre><br>\n"
       "</blockquote>\n</blockquote>\n"},
      {"block comment in listing", "void A::f() {\n/* two\nlines */\n}\n", "print",
       "<blockquote>\n{<br>\nvoid  A::f()<br>\n<blockquote>\n{<br>\n"
       "<pre>/* two\nlines */</pre><br>\n}<br>\n</blockquote>\n}<br>\n</blockquote>\n"},
      {"statement before first comment counts from zero",
       "void A::f() {\nif (x) {\n// one\n// two\n}\n// three\nwhile (y) {\n// four\n}\n}\n",
       "comments",
       "<blockquote>\n<p>method <b>f</b></p>\n<blockquote>\n0.1  one<br>\n0.2  two<br>\n"
       "</blockquote>\n<blockquote>\n1  three<br>\n<blockquote>\n1.1  four<br>\n"
       "</blockquote>\n</blockquote>\n</blockquote>\n"},
      {"constructor and destructor headings", "A::A() {}\nA::~A() {}\n", "comments",
       "<blockquote>\n<p>constructor <b>A</b></p>\n<p>destructor <b>~A</b></p>\n"
       "</blockquote>\n"},
      {"no function: listing holds file-level comments only", "// only\n", "print",
       "<blockquote>\n{<br>\n// only<br>\n}<br>\n</blockquote>\n"},
      {"no function: outline is empty", "// only\n", "comments", ""},
      {"code is escaped, comments are sanitized",
       "void A::f() {\n// keep <b>bold</b> & co\nx = a<b;\ns = \"q\";\n"
       "/* <script>x()</script> */\n}\n",
       "print",
       "<blockquote>\n{<br>\nvoid  A::f()<br>\n<blockquote>\n{<br>\n"
       "// keep <b>bold</b> &amp; co<br>\nx = a&lt;b;<br>\ns = &quot;q&quot;;<br>\n"
       "<pre>/* &lt;script&gt;x()&lt;/script&gt; */</pre><br>\n"
       "}<br>\n</blockquote>\n}<br>\n</blockquote>\n"},
      {"header comments are sanitized; a line ending in an escaped > gets its break",
       "// returns vector<int>\n// author: A <a@b.c>\n// <a href=\"x.html\">x</a>\n"
       "/* a <min> */\n",
       "header",
       " returns vector&lt;int&gt;<br>\n author: A &lt;a@b.c&gt;<br>\n"
       " <a href=\"x.html\">x</a>\n<pre> a &lt;min&gt; </pre><br>\n"},
      {"outline comments are sanitized", "void A::f() {\n// a <min> & <i>b</i>\n}\n", "comments",
       "<blockquote>\n<p>method <b>f</b></p>\n<blockquote>\n1  a &lt;min&gt; &amp; <i>b</i><br>\n"
       "</blockquote>\n</blockquote>\n"},
      // A run of line comments is one text: markup may span its lines, and what it leaves
      // open is closed where the run ends, before what follows it.
      {"header run of line comments is balanced as one text",
       "// <b>a\n// b</b> </b><i>c\n/* <u>d */\n// e</div>\n", "header",
       " <b>a<br>\n b</b> &lt;/b&gt;<i>c<br>\n</i>\n<pre> <u>d </u></pre><br>\n"
       " e&lt;/div&gt;<br>\n"},
      {"listing run of line comments is balanced as one text",
       "void A::f() {\n// <b>a\n// b</b><i>c\nint x;\n// <u>d\n}\n", "print",
       "<blockquote>\n{<br>\nvoid  A::f()<br>\n<blockquote>\n{<br>\n"
       "// <b>a<br>\n// b</b><i>c<br>\n</i>int x;<br>\n// <u>d<br>\n</u>}<br>\n"
       "</blockquote>\n}<br>\n</blockquote>\n"},
      {"outline run of line comments is balanced as one text",
       "void A::f() {\n// <b>a\n// b</b><i>c\nif (x) {\n// </i>\n}\n}\n", "comments",
       "<blockquote>\n<p>method <b>f</b></p>\n<blockquote>\n1  <b>a<br>\n2  b</b><i>c<br>\n"
       "</i><blockquote>\n2.1  &lt;/i&gt;<br>\n</blockquote>\n</blockquote>\n</blockquote>\n"},
      {"function name is escaped in the outline", "int A::operator<() {}\n", "comments",
       "<blockquote>\n<p>method <b>operator&lt;</b></p>\n</blockquote>\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string directive =
        std::string("<meta name=\"kroDocument\" content=\"") + r.directive + "\">";
    EXPECT_EQ(directive + "\n" + r.expected, pageFor(r.source, directive));
  }
}

TEST_F(ClassPage, MissingTemplateWritesNoPage) {
  writeFile("src/a.cxx", "// x\n");
  kroDocument document;
  // A name that no directory of the lookup holds: the default one may be installed, or be
  // beside the test in the build tree.
  document.setTemplate("absent.template");
  document.analyze("src/a.cxx");
  testing::internal::CaptureStdout();
  document.report();
  EXPECT_EQ("kroDocument: class template not found\n", testing::internal::GetCapturedStdout());
  EXPECT_TRUE(document.failed());
  EXPECT_FALSE(exists("a.html"));
}

TEST_F(ClassPage, PageInTheWayIsReported) {
  writeFile("src/a.cxx", "// x\n");
  writeFile("kroClass.template", kTemplate);
  mkdir("a.html", 0755);
  kroDocument document;
  document.analyze("src/a.cxx");
  testing::internal::CaptureStderr();
  document.report();
  EXPECT_EQ("ERROR: kroDocument could not create page 'a.html'\na.html: Is a directory\n",
            testing::internal::GetCapturedStderr());
  EXPECT_TRUE(document.failed());
}

TEST_F(ClassPage, DeeplyNestedBodyIsWritten) {
  const int depth = 100000;
  std::string source = "void A::f() {\n";
  for (int i = 0; i < depth; ++i) source += "if (x) {\n";
  source += "// deep\n";
  for (int i = 0; i < depth; ++i) source += "}\n";
  source += "}\n";
  const std::string page = pageFor(source);
  // Every level opens and closes its block in the listing.
  size_t opened = 0;
  for (size_t at = page.find("<blockquote>"); at != std::string::npos;
       at = page.find("<blockquote>", at + 1)) {
    ++opened;
  }
  // Listing: root, function and every statement. Outline: root and the comment's level.
  EXPECT_EQ(static_cast<size_t>(depth + 2 + 2), opened);
  // The comment sits below the function, numbered 0.0. ... .1 with one 0 per statement,
  // written short: the first and last 50 parts and the count of those left out between.
  std::string number;
  for (int i = 0; i < 50; ++i) number += "0.";
  number += "[" + std::to_string(depth + 1 - 100) + "]";
  for (int i = 0; i < 49; ++i) number += ".0";
  number += ".1";
  EXPECT_NE(std::string::npos, page.find("\n" + number + "  deep<br>\n"));
}

// Outline numbers keep their whole form up to 100 parts; deeper, the parts between the first
// and the last 50 are counted instead, so that the page grows linearly with the nesting.
TEST_F(ClassPage, OutlineNumbersAreShortBeyondAHundredParts) {
  // "1.1. ... .1" of parts parts, as written on the page.
  auto written = [](int parts) {
    std::string number = "1";
    if (parts <= 100) {
      for (int i = 1; i < parts; ++i) number += ".1";
      return number;
    }
    for (int i = 1; i < 50; ++i) number += ".1";
    number += ".[" + std::to_string(parts - 100) + "]";
    for (int i = 0; i < 50; ++i) number += ".1";
    return number;
  };
  EXPECT_EQ("1.1.1", written(3));
  for (int depth : {98, 99, 100, 101, 5000}) {
    SCOPED_TRACE(depth);
    std::string source = "void A::f() {\n// top\n";
    for (int i = 0; i < depth; ++i) source += "if (x) { // c\n";
    for (int i = 0; i < depth; ++i) source += "}\n";
    source += "}\n";
    const std::string page = pageFor(source, "<meta name=\"kroDocument\" content=\"comments\">\n");
    // The comment of the innermost statement has depth + 1 parts.
    EXPECT_NE(std::string::npos, page.find("\n" + written(depth + 1) + "  c<br>\n"));
    EXPECT_EQ(std::string::npos, page.find("\n" + written(depth + 2) + "  c<br>\n"));
    EXPECT_LT(page.size(), 30 * source.size());
  }
}

}  // namespace
