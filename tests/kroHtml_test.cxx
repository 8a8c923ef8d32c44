#include "kroHtml.h"

#include <gtest/gtest.h>

#include <cstring>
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
      {"<b>bold</b> <I>it</I> <br> <br/> <br /> <hr/>",
       "<b>bold</b> <I>it</I> <br> <br/> <br /> <hr/>"},
      {"<h1>Reader</h1 >", "<h1>Reader</h1 >"},
      {"<a href=\"x.html\">x</a>", "<a href=\"x.html\">x</a>"},
      {"<a href='http://h/p?a=1&b=2' title=\"T\">",
       "<a href='http://h/p?a=1&b=2' title=\"T\"></a>"},
      {"<a href=x.html name=n>", "<a href=x.html name=n></a>"},
      {"<td colspan=2 ALIGN=\"left\" nowrap>",
       "&lt;td colspan=2 ALIGN=&quot;left&quot; nowrap&gt;"},
      {"<table border cellpadding=\"0\">", "<table border cellpadding=\"0\"></table>"},
      {"<font  face=\"courier\"  size=2 >", "<font  face=\"courier\"  size=2 ></font>"},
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
      {"<a title=\"<b>\">", "&lt;a title=&quot;<b>&quot;&gt;</b>"},
      {"<a href=>", "&lt;a href=&gt;"},
      // Addresses that would run or embed code.
      {"<a href=\"javascript:alert(1)\">", "&lt;a href=&quot;javascript:alert(1)&quot;&gt;"},
      {"<a href=\"  JavaScript:x\">", "&lt;a href=&quot;  JavaScript:x&quot;&gt;"},
      {"<a href=vbscript:x>", "&lt;a href=vbscript:x&gt;"},
      {"<a href='data:text/html,x'>", "&lt;a href='data:text/html,x'&gt;"},
      {"<a href=\"java&#115;cript:x\">", "&lt;a href=&quot;java&#115;cript:x&quot;&gt;"},
      {"<a href=\"java\tscript:x\">", "&lt;a href=&quot;java\tscript:x&quot;&gt;"},
      {"<a title=\"javascript:x\">", "<a title=\"javascript:x\"></a>"},
      {"<a href=\"mailto:a@b.c\">", "<a href=\"mailto:a@b.c\"></a>"},
      // Unterminated tags and entities at the end of the text.
      {"<b", "&lt;b"},
      {"<a href=\"x", "&lt;a href=&quot;x"},
      {"</b", "&lt;/b"},
      {"&amp", "&amp;amp"},
      {"<", "&lt;"},
      {"&", "&amp;"},
      // Other bytes, NUL and high bytes included, pass unchanged.
      {"\xc3\xa9t\xc3\xa9 'q'", "\xc3\xa9t\xc3\xa9 'q'"},
      // Each text is balanced: what it leaves open is closed at its end, innermost first,
      // and a closing tag with nothing of its name open is text.
      {"<b>bold", "<b>bold</b>"},
      {"<b>b <I>both", "<b>b <I>both</i></b>"},
      {"<b/>x", "<b/>x</b>"},
      {"a</div>b", "a&lt;/div&gt;b"},
      {"</a></b></u>none", "&lt;/a&gt;&lt;/b&gt;&lt;/u&gt;none"},
      {"<b>x</b></b>", "<b>x</b>&lt;/b&gt;"},
      {"</b><b>x", "&lt;/b&gt;<b>x</b>"},
      {"<B>x</b >", "<B>x</b >"},
      {"<b><b>x</b>", "<b><b>x</b></b>"},
      // A closing tag closes what was opened inside its element first.
      {"<b><i>x</b></i>", "<b><i>x</i></b>&lt;/i&gt;"},
      {"<div><p>x</div>", "<div><p>x</p></div>"},
      // Balanced by the tags as written, not by HTML's implied ends.
      {"<ul><li>a<li>b</ul>", "<ul><li>a<li>b</li></li></ul>"},
      // Elements without content never stay open, and have no closing tag.
      {"<br><hr/><BR />x</br></hr>", "<br><hr/><BR />x&lt;/br&gt;&lt;/hr&gt;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    vqString out = kroHtml::sanitize(vqString(c.in));
    EXPECT_EQ(std::string(c.out), std::string(out.data(), out.length()));
    EXPECT_LE(out.length(), kroHtml::kMaxGrowth * static_cast<int>(strlen(c.in)));
    // Sanitized text is sanitized already.
    vqString again = kroHtml::sanitize(out);
    EXPECT_EQ(std::string(out.data(), out.length()), std::string(again.data(), again.length()));
  }
}

// Past kMaxDepth open elements an opening tag is text, and so then are their closing tags.
TEST(kroHtmlTest, SanitizeKeepsOpenElementsBelowTheDepthLimit) {
  const int depth = kroHtml::OpenElements::kMaxDepth;
  std::string in, expected;
  for (int i = 0; i < depth; ++i) in += "<i>";
  expected = in + "&lt;i&gt;&lt;b&gt;x&lt;/b&gt;";
  in += "<i><b>x</b>";
  for (int i = 0; i <= depth; ++i) in += "</i>";
  for (int i = 0; i < depth; ++i) expected += "</i>";
  expected += "&lt;/i&gt;";
  std::string out;
  kroHtml::appendSanitized(&out, in.data(), static_cast<int>(in.size()));
  EXPECT_EQ(expected, out);
}

// The worst cases of growth: short tags that each get a closing tag, and quotes.
TEST(kroHtmlTest, SanitizeStaysWithinTheGrowthBound) {
  for (const char* unit : {"<b>", "<b/>", "<b>\"", "\"", "<i><u>&"}) {
    SCOPED_TRACE(unit);
    std::string in;
    for (int i = 0; i < 40; ++i) in += unit;
    for (size_t n = 0; n <= in.size(); ++n) {
      std::string out;
      kroHtml::appendSanitized(&out, in.data(), static_cast<int>(n));
      EXPECT_LE(out.size(), n * kroHtml::kMaxGrowth);
    }
  }
}

// Pieces of one text are balanced together: a tag may open in one piece and close in a
// later one, and only what is open after the last piece is closed.
TEST(kroHtmlTest, SanitizePiecesBalancesAcrossThem) {
  struct Row {
    const char* pieces[3];
    const char* out;
  };
  const Row rows[] = {
      {{"<b>Note:", "still bold</b>", "</b>plain"}, "<b>Note:|still bold</b>|&lt;/b&gt;plain|"},
      {{"<ul><li>one", "<li>two", "end</ul"}, "<ul><li>one|<li>two|end&lt;/ul|</li></li></ul>"},
      {{"<i>a", "<b>b", "</i>"}, "<i>a|<b>b|</b></i>|"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.out);
    kroHtml::OpenElements open;
    std::string out;
    char buffer[512];
    for (const char* piece : row.pieces) {
      const int n = static_cast<int>(strlen(piece));
      out.append(buffer, kroHtml::sanitizePieceInto(buffer, piece, n, &open));
      out += '|';
    }
    out.append(buffer, kroHtml::closeInto(buffer, &open));
    EXPECT_EQ(row.out, out);
    EXPECT_EQ(0, open.depth);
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
  std::string escaped(static_cast<size_t>(text.length()) * kroHtml::kMaxGrowth, '\0');
  escaped.resize(static_cast<size_t>(kroHtml::escapeInto(&escaped[0], text.data(), text.length()) -
                                     escaped.data()));
  EXPECT_EQ(expected, escaped);
  std::ostringstream written;
  kroHtml::writeEscaped(written, text);
  EXPECT_EQ(expected, written.str());
}

}  // namespace
