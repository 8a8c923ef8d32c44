#include "kroSearchData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string literalOf(std::string_view text) {
  std::string out;
  kroSearchData::appendString(&out, text);
  return out;
}

// Reads the string literal at the start of literal as a JSON parser would, and what follows
// it; fails the test on anything a parser would refuse.
std::string decoded(const std::string& literal, std::string* rest) {
  EXPECT_EQ(literal[0], '"');
  std::string text;
  size_t i = 1;
  for (; i < literal.size() && literal[i] != '"'; ++i) {
    const unsigned char c = static_cast<unsigned char>(literal[i]);
    EXPECT_GE(c, 0x20) << "a raw control character at " << i;
    if (c != '\\') {
      text.push_back(literal[i]);
      continue;
    }
    const char escape = literal[++i];
    if (escape == '"' || escape == '\\' || escape == '/') {
      text.push_back(escape);
      continue;
    }
    EXPECT_EQ(escape, 'u');
    const unsigned code = std::stoul(literal.substr(i + 1, 4), nullptr, 16);
    i += 4;
    if (code < 0x80) {
      text.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      text.push_back(static_cast<char>(0xC0 | code >> 6));
      text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      text.push_back(static_cast<char>(0xE0 | code >> 12));
      text.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  EXPECT_LT(i, literal.size()) << "the string never ends";
  *rest = literal.substr(i + 1);
  return text;
}

TEST(kroSearchData, StringsAreEscapedForScriptAndJson) {
  struct Row {
    const char* name;
    std::string text;
    const char* literal;
  };
  const Row rows[] = {
      {"plain", "vtkFoo::RequestData", "\"vtkFoo::RequestData\""},
      {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"control characters", std::string("n\nt\tz\x01\x7f", 7),
       "\"n\\u000at\\u0009z\\u0001\\u007f\""},
      {"a NUL byte", std::string("a\0b", 3), "\"a\\u0000b\""},
      {"no end tag, no comment", "</script><!--", "\"\\u003c/script>\\u003c!--\""},
      {"operators", "operator<<=", "\"operator\\u003c\\u003c=\""},
      {"line and paragraph separators",
       "a\xE2\x80\xA8"
       "b\xE2\x80\xA9",
       "\"a\\u2028b\\u2029\""},
      {"UTF-8 stays", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
       "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      {"a stray continuation byte", "a\x80z", "\"a\\ufffdz\""},
      {"an overlong slash", "\xC0\xAF", "\"\\ufffd\\ufffd\""},
      {"a cut sequence at the end", "x\xE2\x82", "\"x\\ufffd\\ufffd\""},
      {"a surrogate", "\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
      {"a quote after a cut sequence", "\xE2\"", "\"\\ufffd\\\"\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string literal = literalOf(row.text);
    EXPECT_EQ(literal, row.literal);
    // What a parser reads back is the text (bytes that are no UTF-8 aside), and the literal
    // ends where it should.
    std::string rest;
    const std::string back = decoded(literal, &rest);
    EXPECT_EQ(rest, "");
    if (std::string(row.literal).find("ufffd") == std::string::npos) {
      EXPECT_EQ(back, row.text);
    }
  }
}

// A file with the shapes a run meets: a category, a file without one, two classes in one
// file, a page with no line anchors (line 0) and a page in a folder.
struct Fixture {
  kroSymbolList engine;
  kroSymbolList tools;
  kroSearchData data;
  Fixture() {
    engine.add("Scene", "Scene", 9);
    engine.add("Scene", "update", 23);
    engine.add("SceneGraph", "add", 40);
    engine.add("Scene", "~Scene", 16);
    tools.add("Packer", "write", 0);
    data.addCategory("Core");
    data.addFile("engine/Scene", "Scene.cxx", 0, &engine);
    data.addFile("Packer", "Packer.cxx", -1, &tools);
  }
};

TEST(kroSearchData, OneFileHoldsEverythingUpToTheThreshold) {
  Fixture fixture;
  EXPECT_EQ(fixture.data.functionCount(), 5);
  EXPECT_EQ(fixture.data.symbolCount(), 1 + 2 + 3 + 5);  // categories, files, classes, functions
  const std::vector<kroSearchData::File> files = fixture.data.files(11);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].name, "kroSearch.js");
  EXPECT_EQ(files[0].bytes,
            "(window.kroSearch=window.kroSearch||[]).push({\"c\":[\"Core\"],"
            "\"p\":[[\"engine/Scene\",\"Scene.cxx\",0,\"Scene\",\"SceneGraph\"],"
            "[\"Packer\",\"Packer.cxx\",-1,\"Packer\"]],"
            "\"f\":[[0,0,\"Scene\",9,\"update\",23,\"~Scene\",16],[0,1,\"add\",40],"
            "[1,0,\"write\",0]]});\n");
}

TEST(kroSearchData, ManyFunctionsGoIntoShardsByTheirFirstLetter) {
  Fixture fixture;
  const std::vector<kroSearchData::File> files = fixture.data.files(10);
  std::vector<std::string> names;
  for (const kroSearchData::File& file : files) {
    names.push_back(file.name);
    EXPECT_TRUE(kroSearchData::isFileName(file.name)) << file.name;
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"kroSearch.js", "kroSearch-_.js", "kroSearch-a.js",
                                      "kroSearch-s.js", "kroSearch-u.js", "kroSearch-w.js"}));
  EXPECT_NE(files[0].bytes.find("\"s\":\"_asuw\"}"), std::string::npos) << files[0].bytes;
  EXPECT_EQ(files[0].bytes.find("\"f\":"), std::string::npos);
  EXPECT_EQ(
      files[1].bytes,
      "(window.kroSearch=window.kroSearch||[]).push({\"k\":\"_\",\"f\":[[0,0,\"~Scene\",16]]});\n");
  EXPECT_EQ(
      files[3].bytes,
      "(window.kroSearch=window.kroSearch||[]).push({\"k\":\"s\",\"f\":[[0,0,\"Scene\",9]]});\n");
}

TEST(kroSearchData, ShardKeysAndFileNames) {
  const struct {
    const char* name;
    char key;
  } keys[] = {{"update", 'u'},   {"Update", 'u'},     {"~Scene", '_'},
              {"_private", '_'}, {"operator==", 'o'}, {"\xC3\xA9t\xC3\xA9", '_'},
              {"", '_'},         {"9", '_'}};
  for (const auto& row : keys) EXPECT_EQ(kroSearchData::shardKey(row.name), row.key) << row.name;
  // A record names only these files besides pages: nothing else of the folder is removed.
  for (const char* name : {"kroSearch.js", "kroSearch-a.js", "kroSearch-z.js", "kroSearch-_.js"}) {
    EXPECT_TRUE(kroSearchData::isFileName(name)) << name;
  }
  for (const char* name : {"kroSearch-A.js", "kroSearch-ab.js", "kroSearch-.js", "kroSearch-/.js",
                           "a/kroSearch.js", "../kroSearch.js", "kroSearch.json", "x.js"}) {
    EXPECT_FALSE(kroSearchData::isFileName(name)) << name;
  }
}

TEST(kroSearchData, HostileNamesStayInsideTheirStrings) {
  // Names a source can hold (a page name from a file name, a class from text before "::"):
  // each must come back as one string of the array, whatever it holds.
  kroSymbolList symbols;
  const std::string hostile = "x\"]});alert(1);//</script>\\\n\xE2\x80\xA8";
  symbols.add(hostile, hostile, 7);
  kroSearchData data;
  data.addCategory(hostile);
  data.addFile(hostile, hostile, 0, &symbols);
  const std::string bytes = data.files()[0].bytes;
  EXPECT_EQ(bytes.find("</"), std::string::npos);
  EXPECT_EQ(bytes.find('\n'), bytes.size() - 1);
  EXPECT_EQ(bytes.find("\xE2\x80\xA8"), std::string::npos);
  // Every string of the data decodes to the name and is followed by the structure only.
  std::string rest = bytes.substr(bytes.find('"'));
  std::string structure;
  int strings = 0;
  while (!rest.empty() && rest[0] == '"') {
    const std::string text = decoded(rest, &rest);
    if (text != "c" && text != "p" && text != "f") {
      EXPECT_EQ(text, hostile);
      ++strings;
    }
    const size_t next = rest.find('"');
    structure += rest.substr(0, next);
    rest = next == std::string::npos ? "" : rest.substr(next);
  }
  EXPECT_EQ(strings, 5);  // the category, page, file, class and function
  EXPECT_EQ(structure, ":[],:[[,,0,]],:[[0,0,,7]]});\n");
}

}  // namespace
