#include "kroPageTemplate.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "kroReader.h"
#include "test_support.h"

namespace {

typedef std::map<vqString, vqString> Tags;

// A read that returns at most a few bytes.
ssize_t shortRead(int fd, void* buffer, size_t size) {
  return read(fd, buffer, size < 3 ? size : 3);
}

std::string replaced(const std::string& line, Tags& tags) {
  vqString data(line.c_str());
  kroPageTemplate::replaceTags(data, tags);
  return std::string(data.c_str(), data.length());
}

TEST(kroPageTemplate, ReplaceTagsTable) {
  struct Row {
    const char* line;
    const char* expected;
  };
  const Row rows[] = {
      {"by &author;", "by Ann"},
      {"&AUTHOR;", "Ann"},
      {"&author;&author;", "AnnAnn"},
      {"&description;", "&description;"},  // empty text: placeholder stays
      {"&nbsp;", "&nbsp;"},
      {"&lt;b&gt;", "&lt;b&gt;"},
      {"AT&T", "AT&T"},
      {"&&author;", "&author;"},
      {"a && b", "a & b"},
      {"&&&author;", "&Ann"},
      {"by &author", "by Ann"},  // no ";": the name runs to the end of the line
      {"&author x", "&author x"},
      {"&author. More text", "&author. More text"},
      {"ends in &", "ends in &"},
      {"&", "&"},
      {"&&", "&"},
      {"", ""},
      {"no tags here", "no tags here"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    Tags tags;
    tags["author"] = "Ann";
    tags["description"] = "";
    EXPECT_EQ(row.expected, replaced(row.line, tags));
  }
}

// A tag text is written for the place its placeholder stands in, read as HTML through the
// line and the texts inserted before it.
TEST(kroPageTemplate, ReplaceTagsWritesTextForItsPlace) {
  struct Row {
    const char* line;
    const char* expected;
  };
  const Row rows[] = {
      // Text: the sanitizer keeps allowed markup.
      {"<p>&markup;</p>", "<p><b title=\" onfocus=x y=\">C</b> &amp; 'q'</p>"},
      {"<!-- &markup; -->", "<!-- <b title=\" onfocus=x y=\">C</b> &amp; 'q' -->"},
      // Attribute values: nothing kept, nothing that ends the value.
      {"<a title=\"&markup;\">",
       "<a title=\"&lt;b title=&quot; onfocus=x y=&quot;&gt;C&lt;/b&gt; &amp; &#39;q&#39;\">"},
      {"<a title='&markup;'>",
       "<a title='&lt;b title=&quot; onfocus=x y=&quot;&gt;C&lt;/b&gt; &amp; &#39;q&#39;'>"},
      {"<a title=&plain;>", "<a title=two&#32;words&#61;&#96;x&#96;>"},
      {"<a title = &plain;>", "<a title = two&#32;words&#61;&#96;x&#96;>"},
      {"<a href=\"kroIndex.html#cat-&plain;\">", "<a href=\"kroIndex.html#cat-two words=`x`\">"},
      // Inside a tag, a script or a script-like value the placeholder stays.
      {"<td &plain;>", "<td &plain;>"},
      {"<&plain;", "<&plain;"},
      {"<b onclick=\"f('&plain;')\">", "<b onclick=\"f('&plain;')\">"},
      {"<b style=\"&plain;\">", "<b style=\"&plain;\">"},
      {"<script>var a = '&plain;';</script> &plain;",
       "<script>var a = '&plain;';</script> two words=`x`"},
      {"<STYLE>&plain;</STYLE >&plain;", "<STYLE>&plain;</STYLE >two words=`x`"},
      // A value ends where HTML ends it, so what follows is text again.
      {"<a title=\"x\">&plain;", "<a title=\"x\">two words=`x`"},
      {"<a title='x\"'>&markup;", "<a title='x\"'><b title=\" onfocus=x y=\">C</b> &amp; 'q'"},
      // Text inserted and searched again: a placeholder in a kept attribute is in that
      // attribute.
      {"<p>&nested;</p>",
       "<p><b title=\"&lt;b title=&quot; onfocus=x y=&quot;&gt;C&lt;/b&gt; &amp; &#39;q&#39;\">"
       "n</b></p>"},
      // Link addresses: no scheme but the web ones from a tag text.
      {"<a href=\"&script;\">", "<a href=\"./javascript:x()\">"},
      {"<a href=&script;>", "<a href=./javascript:x()>"},
      {"<img src='&spaced;'>", "<img src='./\tjAvA\tscript:x'>"},
      {"<a href=\"&web;\">", "<a href=\"https://example.org/\">"},
      {"<a href=\"&mail;\">", "<a href=\"mailto:a@b.c\">"},
      {"<a href=\"&data;\">", "<a href=\"./data:text,x\">"},
      {"<a href=\"&plain;.html\">", "<a href=\"two words=`x`.html\">"},
      {"<a href=\"java&scheme;\">", "<a href=\"java./script:x\">"},
      {"<a href=\"&java;&scheme;\">", "<a href=\"java./script:x\">"},
      {"<a href=\"&java;:x\">", "<a href=\"./java:x\">"},
      {"<a href=\"x/&script;\">", "<a href=\"x/javascript:x()\">"},
      {"<a title=\"&script;\">", "<a title=\"javascript:x()\">"},
      // Names from code never begin an address with a scheme, not even a web one.
      {"<a href=\"&parentname;.html\">", "<a href=\"./ns::Base.html\">"},
      {"<a href=\"&filename;.html\">", "<a href=\"./http:x.html\">"},
      {"<p>&parentname;</p>", "<p>ns::Base</p>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    Tags tags;
    tags["markup"] = "<b title=\" onfocus=x y=\">C</b> & 'q'";
    tags["plain"] = "two words=`x`";
    tags["nested"] = "<b title=\"&markup;\">n</b>";
    tags["script"] = "javascript:x()";
    tags["spaced"] = "\tjAvA\tscript:x";
    tags["web"] = "https://example.org/";
    tags["mail"] = "mailto:a@b.c";
    tags["data"] = "data:text,x";
    tags["java"] = "java";
    tags["scheme"] = "script:x";
    tags["parentname"] = "ns::Base";
    tags["filename"] = "http:x";
    EXPECT_EQ(row.expected, replaced(row.line, tags));
  }
}

// The text for "no base class" ends the link, bold and underline that templates of old put
// around &parentname;, so in text it goes in as written; the same text from anywhere else is
// sanitized like any comment.
TEST(kroPageTemplate, NoBaseClassTextGoesInAsWritten) {
  Tags tags;
  tags["parentname"] = kroPageTemplate::kNoBaseClass;
  tags["description"] = kroPageTemplate::kNoBaseClass;
  EXPECT_EQ("<a href=\"&lt;/a&gt;&lt;/b&gt;&lt;/u&gt;none.html\"><b><u></a></b></u>none",
            replaced("<a href=\"&parentname;.html\"><b><u>&parentname;", tags));
  EXPECT_EQ("<p>&lt;/a&gt;&lt;/b&gt;&lt;/u&gt;none</p>", replaced("<p>&description;</p>", tags));
  tags["parentname"] = "</b>Base";
  EXPECT_EQ("<p>&lt;/b&gt;Base</p>", replaced("<p>&parentname;</p>", tags));
}

// The place at the start of a line carries over from the lines before it.
TEST(kroPageTemplate, PlacesCarryOverFromLineToLine) {
  ScratchDir dir;
  ASSERT_TRUE(dir.enter());
  writeFile(
      "t.tpl",
      "<a\n title=\"&author;\"\n href=\n&author;>&author;\n<script>\n&author;\n</script>&author;");
  kroPageTemplate tpl("t.tpl", "/nonexistent/");
  ASSERT_TRUE(tpl.open());
  Tags tags;
  tags["author"] = "<b title='x'>A</b>";
  std::string page;
  ASSERT_TRUE(tpl.render("kroDocument", &tags, nullptr, &page));
  EXPECT_EQ(
      "<a\n title=\"&lt;b title=&#39;x&#39;&gt;A&lt;/b&gt;\"\n href=\n"
      "&lt;b&#32;title&#61;&#39;x&#39;&gt;A&lt;/b&gt;><b title='x'>A</b>\n<script>\n"
      "&author;\n</script><b title='x'>A</b>\n",
      page);
}

TEST(kroPageTemplate, ReplaceTagsCreatesEmptyEntriesForUnknownNames) {
  Tags tags;
  tags["author"] = "Ann";
  EXPECT_EQ("&nbsp; AT&T", replaced("&nbsp; AT&T", tags));
  ASSERT_EQ(3u, tags.size());
  EXPECT_STREQ("", tags["NBSP"].c_str());
  EXPECT_STREQ("", tags["t"].c_str());
}

TEST(kroPageTemplate, ReplaceTagsSearchesInsertedText) {
  Tags tags;
  tags["author"] = "A && B";
  tags["owner"] = "by &author;";
  tags["both"] = "x &owner; and &owner;";
  tags["lead"] = "&author; wrote";
  // Inserted text is sanitized before it is searched again: its "&&" is no escape.
  EXPECT_EQ("by A &amp;&amp; B", replaced("by &author;", tags));
  EXPECT_EQ("x by A &amp;&amp; B and by A &amp;&amp; B", replaced("&both;", tags));
  // The search resumes one character after the start of the inserted text, so a placeholder
  // at its very start is not looked at again (this is also why «&author;» as the text of
  // author is harmless).
  EXPECT_EQ("&author; wrote", replaced("&lead;", tags));
}

TEST(kroPageTemplate, ReplaceTagsSelfReferenceIsBounded) {
  {
    SCOPED_TRACE("direct self-reference stops at the replacement bound");
    Tags tags;
    tags["author"] = "x&author;";
    std::string expected(kroPageTemplate::kMaxReplacements, 'x');
    expected += "&author;";
    EXPECT_EQ(expected, replaced("&author;", tags));
  }
  {
    SCOPED_TRACE("mutual reference stops at the replacement bound");
    Tags tags;
    tags["a"] = "x&b;";
    tags["b"] = "y&a;";
    std::string expected;
    for (int i = 0; i < kroPageTemplate::kMaxReplacements / 2; ++i) expected += "xy";
    expected += "&a;";
    EXPECT_EQ(expected, replaced("&a;", tags));
  }
  {
    SCOPED_TRACE("a long self-referring text stops at the length bound");
    std::string text(600000, 'y');
    Tags tags;
    tags["author"] = (text + "&author;").c_str();
    EXPECT_EQ(text + "&author;", replaced("&author;", tags));
  }
  {
    SCOPED_TRACE("a line already past the length bound may still shrink");
    std::string line(kroPageTemplate::kMaxLineLength + 10, 'z');
    Tags tags;
    tags["author"] = "Ann";
    EXPECT_EQ(line + "Ann", replaced(line + "&author;", tags));
  }
}

// Lines far longer than any template line, as generated or hostile templates and tag texts
// give them. Each case finishes only if replacing costs no more than the length of the result
// (moving the rest of the line at every replacement would take hours here).
TEST(kroPageTemplate, ReplaceTagsOnHugeLines) {
  {
    SCOPED_TRACE("many placeholders in one line");
    Tags tags;
    tags["author"] = "Ann";
    std::string line, expected;
    for (int i = 0; i < 200000; ++i) {
      line += "&author; ";
      expected += "Ann ";
    }
    const std::string result = replaced(line, tags);
    EXPECT_TRUE(expected == result) << "got " << result.size() << " characters";
  }
  {
    SCOPED_TRACE("a tag text longer than the bound for inserted text, written in the line");
    std::string text(3 * kroPageTemplate::kMaxLineLength, 'd');
    Tags tags;
    tags["description"] = text.c_str();
    const std::string result = replaced("<p>&description;</p>", tags);
    EXPECT_TRUE("<p>" + text + "</p>" == result) << result.substr(0, 40);
  }
  {
    SCOPED_TRACE("names without a ';' run to the end of the line and are not stored");
    std::string line;
    for (int i = 0; i < 50000; ++i) line += "&x ";
    Tags tags;
    tags["author"] = "Ann";
    EXPECT_TRUE(line == replaced(line, tags));
    for (const auto& entry : tags) {
      EXPECT_LE(entry.first.length(), kroPageTemplate::kMaxNameLength);
    }
  }
}

// A bound reached inside text that came from a tag stops only the search of that text: the
// placeholders written later in the line are still replaced.
TEST(kroPageTemplate, ReplaceTagsGoesOnAfterABound) {
  Tags tags;
  tags["self"] = "x&self;";
  tags["author"] = "Ann";
  std::string expected(kroPageTemplate::kMaxReplacements, 'x');
  expected += "&self; by Ann";
  EXPECT_EQ(expected, replaced("&self; by &author;", tags));
}

TEST(kroPageTemplate, DirectiveCheckTable) {
  struct Row {
    const char* line;
    bool isDirective;
    const char* content;
  };
  const Row rows[] = {
      {"<meta name=\"kroDocument\" content=\"print\">", true, "content=\"print\">"},
      {"  <meta NAME=\"KRODOCUMENT\" CONTENT=\"PRINT\">", true, "CONTENT=\"PRINT\">"},
      {"<head><meta name=\"kroDocument\" content=\"print\">", true, "content=\"print\">"},
      {"<meta   name=\"kroDocument\"   content=\"comments\"> trailing", true,
       "content=\"comments\">"},
      {"<meta name=\"kroDocument\" x=\"header\">", true, "x=\"header\">"},
      {"<meta name=\"kroDocument\" content=\"prints\">", true, "content=\"prints\">"},
      {"<meta name=\"kroDocument\">", false, ""},
      {"<meta name=\"kroDocument\" ", false, ""},
      {"Title <meta name=\"kroDocument\" content=\"print\">", false, ""},
      {"<meta content=\"print\" name=\"kroDocument\">", false, ""},
      {"<meta name=\"kroScriptor\" content=\"Tools\">", false, ""},
      {"<meta name=\"kroDocumentX\" content=\"print\">", false, ""},
      {"<meta name=kroDocument content=\"print\">", false, ""},
      {"<meta xname=\"kroDocument\" content=\"print\">", false, ""},
      {"<meta\tname=\"kroDocument\" content=\"print\">", false, ""},  // no "<meta "
      {"name=\"kroDocument\" content=\"print\"", false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    vqString content("unchanged");
    EXPECT_EQ(row.isDirective,
              kroPageTemplate::directiveContent(row.line, "\"kroDocument\"", &content));
    if (row.isDirective) {
      EXPECT_STREQ(row.content, content.c_str());
    }
    // The meta name given without its quotes means the same.
    EXPECT_EQ(row.isDirective, kroPageTemplate::directiveContent(row.line, "kroDocument", nullptr));
  }

  // What a class-page writer selects from such content words.
  vqString content;
  ASSERT_TRUE(kroPageTemplate::directiveContent("<meta name=\"kroDocument\" content=\"prints\">",
                                                "\"kroDocument\"", &content));
  EXPECT_FALSE(content.contains("\"print\""));
  ASSERT_TRUE(kroPageTemplate::directiveContent("  <meta NAME=\"KRODOCUMENT\" CONTENT=\"PRINT\">",
                                                "\"kroDocument\"", &content));
  EXPECT_TRUE(content.contains("\"print\""));
}

TEST(kroPageTemplate, QuotedValueTable) {
  struct Row {
    const char* content;
    const char* value;
  };
  const Row rows[] = {
      {"content=\"Tools\">", "Tools"},
      {"CONTENT=\"Revisions\"/>", "Revisions"},
      {"content=\"Tools", "Tools"},  // one quote: to the end of the word
      {"content=\"\">", ""},
      {"content=Tools>", ""},  // no quote at all: no value
      {"x=\"a\"b\"", "a"},
      {"\"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.content);
    EXPECT_STREQ(row.value, kroPageTemplate::quotedValue(row.content).c_str());
  }
}

// Runs each test in a fresh temporary working directory with an install directory inside it.
class kroPageTemplateRender : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.enter());
    ASSERT_EQ(0, mkdir("install", 0755));
  }

  // The page of a writer that neither substitutes nor generates, or "<not rendered>".
  static std::string plainRender(kroPageTemplate* tpl) {
    std::string page("<not rendered>");
    tpl->render("\"kroDocument\"", nullptr, nullptr, &page);
    return page;
  }

  ScratchDir dir_;
  const std::string installDir_ = dir_.file("install/");
};

TEST_F(kroPageTemplateRender, EveryReadYieldsALine) {
  const std::string line255(255, 'a');
  const std::string line100k(100000, 'b');
  struct Row {
    const char* name;
    std::string tpl;
    std::string page;
  };
  const Row rows[] = {
      {"final line break gives one empty line more", "<html>\n</html>\n", "<html>\n</html>\n\n"},
      {"no final line break", "<html>\n</html>", "<html>\n</html>\n"},
      {"empty template", "", "\n"},
      {"only a line break", "\n", "\n\n"},
      {"empty lines inside", "a\n\n\nb", "a\n\n\nb\n"},
      {"255 characters", line255 + "\nend\n", line255 + "\nend\n\n"},
      {"100000 characters", "x\n" + line100k, "x\n" + line100k + "\n"},
      {"a NUL byte ends its line's text", std::string("ab\0cd\nef\n", 9), "ab\nef\n\n"},
  };
  // Reads that return less than asked, as in /proc or on network file systems, are no end:
  // the whole template is read all the same.
  for (kroReader::ReadFunction function : {kroReader::ReadFunction(nullptr), &shortRead}) {
    SCOPED_TRACE(function == nullptr ? "whole reads" : "short reads");
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      writeFile("t.tpl", row.tpl);
      kroPageTemplate tpl("t.tpl", installDir_.c_str());
      kroReader::ReadFunction before = kroReader::setReadFunction(function);
      const bool opened = tpl.open();
      kroReader::setReadFunction(before);
      ASSERT_TRUE(opened);
      EXPECT_EQ(row.page, plainRender(&tpl));
      EXPECT_FALSE(tpl.found());  // rendering closed the template
    }
  }
}

TEST_F(kroPageTemplateRender, DirectiveOutputFollowsItsLine) {
  writeFile("t.tpl",
            "<head><title>&filename;</title>\n"
            "<meta name=\"kroDocument\" content=\"print\">\n"
            "by &author; && co\n"
            "Title <meta name=\"kroDocument\" content=\"print\">\n"
            "<meta name=\"kroDocument\" content=\"&meta;\">\n"
            "&markup;\n"
            "  <META NAME=\"KROSCRIPTOR\" CONTENT=\"Tools\">\n"
            "</html>");
  Tags tags;
  tags["filename"] = "a";
  tags["author"] = "Ann";
  tags["meta"] = "comments";
  // A tag text is sanitized: it cannot bring a directive (or any other element) of its own.
  tags["markup"] = "<meta name=\"kroDocument\" content=\"print\"><b>b</b>";
  std::vector<std::string> seen;
  auto generate = [&](const vqString& content, std::ostream& page) {
    seen.push_back(content.c_str());
    page << "[" << kroPageTemplate::quotedValue(content) << "]\n";
  };

  {
    SCOPED_TRACE("substituting writer: the check sees the line after substitution");
    kroPageTemplate tpl("t.tpl", installDir_.c_str());
    ASSERT_TRUE(tpl.open());
    std::string page;
    EXPECT_TRUE(tpl.render("\"kroDocument\"", &tags, generate, &page));
    EXPECT_EQ(
        "<head><title>a</title>\n"
        "<meta name=\"kroDocument\" content=\"print\">\n"
        "[print]\n"
        "by Ann & co\n"
        "Title <meta name=\"kroDocument\" content=\"print\">\n"
        "<meta name=\"kroDocument\" content=\"comments\">\n"
        "[comments]\n"
        "&lt;meta name=&quot;kroDocument&quot; content=&quot;print&quot;&gt;<b>b</b>\n"
        "  <META NAME=\"KROSCRIPTOR\" CONTENT=\"Tools\">\n"
        "</html>\n",
        page);
    EXPECT_EQ((std::vector<std::string>{"content=\"print\">", "content=\"comments\">"}), seen);
  }
  {
    SCOPED_TRACE("non-substituting writer with another meta name");
    seen.clear();
    kroPageTemplate tpl("t.tpl", installDir_.c_str());
    ASSERT_TRUE(tpl.open());
    std::string page;
    EXPECT_TRUE(tpl.render("\"kroScriptor\"", nullptr, generate, &page));
    EXPECT_EQ(
        "<head><title>&filename;</title>\n"
        "<meta name=\"kroDocument\" content=\"print\">\n"
        "by &author; && co\n"
        "Title <meta name=\"kroDocument\" content=\"print\">\n"
        "<meta name=\"kroDocument\" content=\"&meta;\">\n"
        "&markup;\n"
        "  <META NAME=\"KROSCRIPTOR\" CONTENT=\"Tools\">\n"
        "[Tools]\n"
        "</html>\n",
        page);
    EXPECT_EQ(std::vector<std::string>{"CONTENT=\"Tools\">"}, seen);
  }
}

// The three places in their order: the working directory, the fixed directory, the
// program's share directory. A directory of the template's name holds no template.
TEST_F(kroPageTemplateRender, LookupOrder) {
  static const char kDirectory[] = "<directory>";
  struct Row {
    const char* name;
    // What t.tpl is in each place, in lookup order: absent (""), a directory, or a file
    // holding the text given.
    const char* place[3];
    int opened;  // the place whose file open() opens, -1 for none
  };
  const Row rows[] = {
      {"working directory first", {"local", "fixed", "share"}, 0},
      {"fixed directory second", {"", "fixed", "share"}, 1},
      {"beside the program third", {"", "", "share"}, 2},
      {"none", {"", "", ""}, -1},
      {"directories are passed over", {kDirectory, kDirectory, "share"}, 2},
      {"a directory ahead of a file", {kDirectory, "fixed", "share"}, 1},
      {"only directories", {kDirectory, kDirectory, kDirectory}, -1},
  };
  const std::string shareDir = dir_.file("share/");
  ASSERT_EQ(0, mkdir("share", 0755));
  const std::string paths[3] = {"t.tpl", installDir_ + "t.tpl", shareDir + "t.tpl"};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (int i = 0; i < 3; ++i) {
      if (row.place[i] == std::string(kDirectory)) {
        ASSERT_EQ(0, mkdir(paths[i].c_str(), 0755));
      } else if (row.place[i][0] != '\0') {
        writeFile(paths[i], row.place[i]);
      }
    }
    kroPageTemplate tpl("t.tpl", installDir_.c_str(), shareDir.c_str());
    ASSERT_EQ(row.opened >= 0, tpl.open());
    EXPECT_EQ(row.opened >= 0 ? paths[row.opened] : "", tpl.path().c_str());
    if (row.opened >= 0) {
      // open() may be repeated, and opens the same file again.
      const std::string page = std::string(row.place[row.opened]) + "\n";
      EXPECT_EQ(page, plainRender(&tpl));
      ASSERT_TRUE(tpl.open());
      EXPECT_EQ(page, plainRender(&tpl));
    }
    for (const std::string& path : paths) {
      if (remove(path.c_str()) != 0) {
        ASSERT_EQ(ENOENT, errno) << path;
      }
    }
  }
}

TEST(kroPageTemplate, ShareDirOfTable) {
  struct Row {
    const char* program;
    const char* shareDir;
  };
  const Row rows[] = {
      {"/usr/bin/kroscribe", "/usr/share/kroscriptor/"},
      {"/home/ann/build/release/bin/vqdebug", "/home/ann/build/release/share/kroscriptor/"},
      {"/bin/kroscribe", "/share/kroscriptor/"},
      {"/kroscribe", "/share/kroscriptor/"},
      {"/opt/kro scriptor/bin/kroscribe", "/opt/kro scriptor/share/kroscriptor/"},
      {"bin/kroscribe", ""},
      {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.program);
    EXPECT_EQ(row.shareDir, kroPageTemplate::shareDirOf(row.program));
  }
}

// Within a Reuse scope a template is read once, but any change to the file is seen: a new
// text of another length, one of the same length with other times, one put in its place
// under the same name, and its removal.
TEST_F(kroPageTemplateRender, ReusedTemplateFollowsTheFile) {
  kroPageTemplate::Reuse reuse;
  auto pageFrom = [this](const char* name) {
    kroPageTemplate tpl(name, installDir_.c_str());
    if (!tpl.open()) return std::string("<not found>");
    return plainRender(&tpl);
  };
  writeFile("t.tpl", "first");
  EXPECT_EQ("first\n", pageFrom("t.tpl"));
  EXPECT_EQ("first\n", pageFrom("t.tpl"));

  writeFile("t.tpl", "second, longer");
  EXPECT_EQ("second, longer\n", pageFrom("t.tpl"));

  writeFile("t.tpl", "third, as long");
  const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(0, utimensat(AT_FDCWD, "t.tpl", times, 0));
  EXPECT_EQ("third, as long\n", pageFrom("t.tpl"));

  writeFile("other.tpl", "fourth, other");
  ASSERT_EQ(0, rename("other.tpl", "t.tpl"));
  EXPECT_EQ("fourth, other\n", pageFrom("t.tpl"));

  ASSERT_EQ(0, unlink("t.tpl"));
  EXPECT_EQ("<not found>", pageFrom("t.tpl"));
}

// A kept template serves writers that substitute tags and writers that do not, in turns.
TEST_F(kroPageTemplateRender, ReusedTemplateServesBothKindsOfWriter) {
  kroPageTemplate::Reuse reuse;
  writeFile("t.tpl", "by &author; && co\n<meta name=\"kroDocument\" content=\"print\">\nend");
  kroPageTemplate::Tags tags;
  tags["author"] = "Ann";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    kroPageTemplate substituting("t.tpl", installDir_.c_str());
    ASSERT_TRUE(substituting.open());
    std::string page;
    EXPECT_TRUE(substituting.render(
        "kroDocument", &tags, [](const vqString&, std::ostream& out) { out << "[x]\n"; }, &page));
    EXPECT_EQ("by Ann & co\n<meta name=\"kroDocument\" content=\"print\">\n[x]\nend\n", page);
    kroPageTemplate plain("t.tpl", installDir_.c_str());
    ASSERT_TRUE(plain.open());
    EXPECT_EQ("by &author; && co\n<meta name=\"kroDocument\" content=\"print\">\nend\n",
              plainRender(&plain));
  }
}

TEST_F(kroPageTemplateRender, NotFoundRendersNothing) {
  kroPageTemplate tpl("missing.template", installDir_.c_str());
  EXPECT_FALSE(tpl.open());
  EXPECT_FALSE(tpl.found());
  EXPECT_STREQ("", tpl.path().c_str());

  // Rendering without an open template fails and leaves the page as it was.
  EXPECT_EQ("<not rendered>", plainRender(&tpl));
}

TEST_F(kroPageTemplateRender, DirectiveContentsListsTheWritersDirectivesInOrder) {
  writeFile("t.tpl",
            "<meta name=\"kroScriptor\" content=\"Tools\">\n"
            "<meta name=\"kroDocument\" content=\"print\">\n"
            "  <META NAME=\"KROSCRIPTOR\" CONTENT=\"*\">\n"
            "Title <meta name=\"kroScriptor\" content=\"late\">\n"
            "<meta name=\"kroScriptor\" content=\"none\">");
  kroPageTemplate tpl("t.tpl", installDir_.c_str());
  EXPECT_TRUE(tpl.directiveContents("kroScriptor").empty());  // nothing open yet
  ASSERT_TRUE(tpl.open());
  std::vector<std::string> contents;
  for (const vqString& content : tpl.directiveContents("kroScriptor")) {
    contents.push_back(content.c_str());
  }
  EXPECT_EQ((std::vector<std::string>{"content=\"Tools\">", "CONTENT=\"*\">", "content=\"none\">"}),
            contents);
}

}  // namespace
