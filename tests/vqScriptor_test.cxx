/*
 * Drives the message documentation from a source directory to finished pages, all inside a scratch
 * directory that the test enters first.
 */
#include "vqScriptor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "test_support.h"

namespace {

// A project run writes a message page for each source, and the project pages from the
// message tool's templates.
TEST(vqScriptor, ProjectRunWritesMessagePages) {
  DebugLevel debug(nullptr);
  ScratchDir dir;
  ASSERT_TRUE(dir.enter());
  ASSERT_EQ(0, mkdir("src", 0755));
  // The comparison with "go" gives the bold name cell of the page, and the intArg() read gives the
  // "integer" cell.
  writeFile("src/node.cxx",
            "void Node::message(vqNetMessage& msg)\n{\n"
            "if (msg == \"go\") { n = msg.intArg(); }\n}\n");
  writeFile("vqClass.template", "<meta name=\"kroDocument\" content=\"messages\">");
  writeFile("vqIndex.template", "index");
  writeFile("vqRevisions.template", "revisions");
  {
    // The inner block destroys the scriptor before any page is read.
    vqScriptor scriptor;
    scriptor.analyze("src");
    scriptor.report();
  }
  const std::string page = readFile("node.html");
  EXPECT_NE(std::string::npos, page.find("<tr><td align=\"left\" width=\"20%\"><b>go</b></td>\n"
                                         "<td align=\"left\" width=\"30%\">integer</td>\n"))
      << page;
  // The template has no newline at its end, but the page does.
  EXPECT_EQ("index\n", readFile("vqIndex.html"));
  EXPECT_EQ("revisions\n", readFile("vqRevisions.html"));
}

}  // namespace
