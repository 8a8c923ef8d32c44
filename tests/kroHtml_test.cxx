#include "kroHtml.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

struct Case {
  const char* in;
  const char* out;
};

TEST(kroHtmlTest, SanitizeKeepsAllowedMarkupAndEscapesTheRest) {
  const Case cases[] = {
      // Plain text and the bare characters of real comments.
      {"", ""},
      {"plain text, 100% sure", "plain text, 100% sure"},
      {"Separate the <min> version and any trailing ...<max> component",
       "Separate the &lt;min&gt; version and any trailing ...&lt;max&gt; component"},
      {" author: A <a@b.c>", " author: A &lt;a@b.c&gt;"},
      {"a&b <x>", "a&amp;b &lt;x&gt;"},
      {"returns vector<int>", "returns vector&lt;int&gt;"},
      {"if (a < b && c > d) say \"hi\"", "if (a &lt; b &amp;&amp; c &gt; d) say &quot;hi&quot;"},
      // Entities and placeholders stay; anything else with "&" is escaped.
      {"&nbsp;&lt;&amp;&author;&h1;", "&nbsp;&lt;&amp;&author;&h1;"},
      {"&#60;&#x3C;&#X3c;", "&#60;&#x3C;&#X3c;"},
      {"& &; &1; &a &a-b; &#; &#x; &#xG; &#12a;",
       "&amp; &amp;; &amp;1; &amp;a &amp;a-b; &amp;#; &amp;#x; &amp;#xG; &amp;#12a;"},
      {"a && b", "a &amp;&amp; b"},
      {"AT&T", "AT&amp;T"},
      // Allowed tags, in any case, with and without attributes, closed or self-closed.
      {"<b>bold</b> <I>it</I> <br> <br/> <br /> <hr/>", "<b>bold</b> <I>it</I> <br> <br/> <br /> <hr/>"},
      {"</a></b></u>none", "</a></b></u>none"},
      {"<h1>Reader</h1 >", "<h1>Reader</h1 >"},
      {"<a href=\"x.html\">x</a>", "<a href=\"x.html\">x</a>"},
      {"<a href='http://h/p?a=1&b=2' title=\"T\">", "<a href='http://h/p?a=1&b=2' title=\"T\">"},
      {"<a href=x.html name=n>", "<a href=x.html name=n>"},
      {"<td colspan=2 ALIGN=\"left\" nowrap>", "&lt;td colspan=2 ALIGN=&quot;left&quot; nowrap&gt;"},
      {"<table border cellpadding=\"0\">", "<table border cellpadding=\"0\">"},
      {"<font  face=\"courier\"  size=2 >", "<font  face=\"courier\"  size=2 >"},
      // Tags that are not allowed, or not written the allowed way.
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
      {"<b onclick=\"x()\">", "&lt;b onclick=&quot;x()&quot;&gt;"},
      {"<b style=\"x\">", "&lt;b style=&quot;x&quot;&gt;"},
      {"<bx>", "&lt;bx&gt;"},
      {"< b>", "&lt; b&gt;"},
      {"</ b>", "&lt;/ b&gt;"},
      {"</b x>", "&lt;/b x&gt;"},
      {"<a href=\"x\"title=\"y\">", "&lt;a href=&quot;x&quot;title=&quot;y&quot;&gt;"},
      {"<a\thref=x>", "&lt;a\thref=x&gt;"},
      {"<a title=\"<b>\">", "&lt;a title=&quot;<b>&quot;&gt;"},
      {"<a href=>", "&lt;a href=&gt;"},
      // Addresses that would run or embed code.
      {"<a href=\"javascript:alert(1)\">", "&lt;a href=&quot;javascript:alert(1)&quot;&gt;"},
      {"<a href=\"  JavaScript:x\">", "&lt;a href=&quot;  JavaScript:x&quot;&gt;"},
      {"<a href=vbscript:x>", "&lt;a href=vbscript:x&gt;"},
      {"<a href='data:text/html,x'>", "&lt;a href='data:text/html,x'&gt;"},
      {"<a href=\"java&#115;cript:x\">", "&lt;a href=&quot;java&#115;cript:x&quot;&gt;"},
      {"<a href=\"java\tscript:x\">", "&lt;a href=&quot;java\tscript:x&quot;&gt;"},
      {"<a title=\"javascript:x\">", "<a title=\"javascript:x\">"},
      {"<a href=\"mailto:a@b.c\">", "<a href=\"mailto:a@b.c\">"},
      // Unterminated tags and entities at the end of the text.
      {"<b", "&lt;b"},
      {"<a href=\"x", "&lt;a href=&quot;x"},
      {"</b", "&lt;/b"},
      {"&amp", "&amp;amp"},
      {"<", "&lt;"},
      {"&", "&amp;"},
      // Other bytes, NUL and high bytes included, pass unchanged.
      {"\xc3\xa9t\xc3\xa9 'q'", "\xc3\xa9t\xc3\xa9 'q'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    vqString out = kroHtml::sanitize(vqString(c.in));
    EXPECT_EQ(std::string(c.out), std::string(out.data(), out.length()));
    // Sanitized text is sanitized already.
    vqString again = kroHtml::sanitize(out);
    EXPECT_EQ(std::string(out.data(), out.length()), std::string(again.data(), again.length()));
  }
}

TEST(kroHtmlTest, SanitizeCopiesNulBytes) {
  std::string out;
  kroHtml::appendSanitized(&out, "a\0<b", 4);
  EXPECT_EQ(std::string("a\0&lt;b", 7), out);
}

TEST(kroHtmlTest, EscapeLeavesNothingAsMarkup) {
  const vqString text("<b>&nbsp;\"x\"");
  const std::string expected = "&lt;b&gt;&amp;nbsp;&quot;x&quot;";
  std::string appended = "in ";
  kroHtml::appendEscaped(&appended, text);
  EXPECT_EQ("in " + expected, appended);
  std::ostringstream written;
  kroHtml::writeEscaped(written, text);
  EXPECT_EQ(expected, written.str());
}

}  // namespace
