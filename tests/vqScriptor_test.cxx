#include "vqScriptor.h"

#include <ftw.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "vqDocument.h"

namespace {

// Shows the template names that the driver keeps protected.
class Probe : public vqScriptor {
 public:
  const vqString& index() const { return indexFile; }
  const vqString& page() const { return templateFile; }
  const vqString& revisions() const { return revisionsFile; }
};

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
  return remove(path);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

TEST(vqScriptor, TakesMessageToolTemplatesAndDocuments) {
  Probe probe;
  EXPECT_STREQ("vqIndex.template", probe.index().c_str());
  EXPECT_STREQ("vqClass.template", probe.page().c_str());
  EXPECT_STREQ("vqRevisions.template", probe.revisions().c_str());
  kroDocument* document = probe.createDocument();
  EXPECT_NE(nullptr, dynamic_cast<vqDocument*>(document));
  delete document;
}

// A project run writes a message page for each source, and the project pages from the
// message tool's templates.
TEST(vqScriptor, ProjectRunWritesMessagePages) {
  unsetenv("KROSCRIPTOR_DEBUG");
  char cwd[4096];
  ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
  std::string dir = ::testing::TempDir() + "vqscriptor-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(&dir[0]));
  ASSERT_EQ(0, chdir(dir.c_str()));
  ASSERT_EQ(0, mkdir("src", 0755));
  writeFile("src/node.cxx",
            "void Node::message(vqNetMessage& msg)\n{\n"
            "if (msg == \"go\") { n = msg.intArg(); }\n}\n");
  writeFile("vqClass.template", "<meta name=\"kroDocument\" content=\"messages\">");
  writeFile("vqIndex.template", "index");
  writeFile("vqRevisions.template", "revisions");
  {
    vqScriptor scriptor;
    scriptor.analyze("src");
    scriptor.report();
  }
  std::string page = readFile("node.html");
  std::string index = readFile("vqIndex.html");
  std::string revisions = readFile("vqRevisions.html");
  EXPECT_EQ(0, chdir(cwd));
  nftw(dir.c_str(), removeEntry, 8, FTW_DEPTH | FTW_PHYS);

  EXPECT_NE(std::string::npos,
            page.find("<tr><td align=\"left\" width=\"20%\"><b>go</b></td>\n"
                      "<td align=\"left\" width=\"30%\">integer</td>\n"))
      << page;
  EXPECT_EQ("index\n", index);
  EXPECT_EQ("revisions\n", revisions);
}

}  // namespace
