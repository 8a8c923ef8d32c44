/*
 * Checks what analyze() builds from a source text: the object tree under root, the four flat lists
 * beside it, the tag map, and the dumps and traces written to stdout. Probe lifts protected
 * members so that the tests can read them, and the helpers outline, variableNames, docTags and
 * dump turn that state into strings to compare with expected text. A typical test writes a snippet
 * into a scratch directory, analyzes it with a fresh document, compares the strings and lets
 * expectListsMatchTree check that tree and lists agree. The tests at the end use deep nesting and
 * pseudo-random input, where such general properties take the place of an exact expected tree.
 */
#include "kroDocument.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Opens up the protected state of a document for inspection.
class Probe : public kroDocument {
 public:
  using kroDocument::addVariable;
  using kroDocument::comments;
  using kroDocument::currObject;
  using kroDocument::debug;
  using kroDocument::findTag;
  using kroDocument::functions;
  using kroDocument::kroDocument;
  using kroDocument::root;
  using kroDocument::statements;
  using kroDocument::tagData;
  using kroDocument::tags;
  using kroDocument::templateFile;
  using kroDocument::types;
  using kroDocument::variables;
};

// The tree below the root, one object per line: two spaces per level, the object type and the
// printed form. Walks with an explicit stack so that deep trees can be shown too.
std::string outline(kroObject* root) {
  std::string out;
  std::vector<std::pair<kroObject*, int>> pending;
  // The stack hands back the last entry first, so children are pushed from last to first and come
  // off in source order. The root itself is not shown: its children start at depth 0 and get no
  // indentation.
  for (int i = root->numChildren() - 1; i >= 0; --i) pending.push_back({root->child(i), 0});
  while (!pending.empty()) {
    kroObject* o = pending.back().first;
    int depth = pending.back().second;
    pending.pop_back();
    out += std::string(2 * depth, ' ') + o->objectType().c_str() + " " + o->print().c_str() + "\n";
    // Pushing the children before the next pop puts the whole subtree ahead of the object's later
    // siblings. Children of an object at depth 1 go in with depth 2 and are indented by four
    // spaces.
    for (int i = o->numChildren() - 1; i >= 0; --i) pending.push_back({o->child(i), depth + 1});
  }
  return out;
}

std::string variableNames(const Probe& d) {
  std::string out;
  // Puts a space before a name unless nothing has been written yet, so x and 3 give "x 3". The
  // name is wrapped in std::string because + cannot join two char pointers.
  for (kroVariable* v : d.variables) out += (out.empty() ? "" : " ") + std::string(v->name.c_str());
  return out;
}

// The documentation tags that are present, in a fixed order.
std::string docTags(Probe& d) {
  std::string out;
  for (const char* key : {"author", "description", "revision", "category"}) {
    // count() looks without inserting, whereas reading tagData[key] for an absent key would add an
    // entry and change the map under test. A tag that is present but empty is still shown, as in
    // "author=[]".
    if (d.tagData.count(key) == 0) continue;
    out += (out.empty() ? "" : " ") + std::string(key) + "=[" + d.tagData[key].c_str() + "]";
  }
  return out;
}

std::string dump(kroDocument& d) {
  // The capture has to start before print() and be collected right after it. gtest allows one
  // stdout capture at a time, so dump() must not be called while a test has its own capture open.
  testing::internal::CaptureStdout();
  d.print();
  return testing::internal::GetCapturedStdout();
}

// The lists only borrow objects that the tree owns: every listed object must be reachable from
// the root, functions hang directly under it, and every function, statement and comment in the
// tree is listed.
void expectListsMatchTree(Probe& d) {
  // inTree answers whether an object is in the tree, by address. kinds is a multiset because many
  // objects share a type name, and its count for a name is then the number of such objects.
  std::set<kroObject*> inTree;
  std::multiset<std::string> kinds;
  std::vector<kroObject*> pending = {d.root};
  while (!pending.empty()) {
    kroObject* o = pending.back();
    pending.pop_back();
    // The root is left out of both sets: it is not an object found in the source, and the check of
    // currObject at the end relies on its absence.
    if (o != d.root) {
      inTree.insert(o);
      kinds.insert(o->objectType().c_str());
    }
    for (int i = 0; i < o->numChildren(); ++i) pending.push_back(o->child(i));
  }
  for (kroVariable* v : d.variables) EXPECT_EQ(1u, inTree.count(v));
  for (kroStatement* s : d.statements) EXPECT_EQ(1u, inTree.count(s));
  for (kroComment* c : d.comments) EXPECT_EQ(1u, inTree.count(c));
  // Stricter than the membership checks above: a function nested inside another object would still
  // be in the tree but would fail here.
  for (kroFunction* f : d.functions) EXPECT_EQ(d.root, f->parent());
  // Membership alone would not notice an object that is in the tree but in no list; the sizes do.
  // Variables get no such check because the tree can hold some that are not listed: for "foo();
  // foo(2);" the argument 2 is in the tree, but the list has just foo.
  EXPECT_EQ(d.functions.size(), kinds.count("function"));
  EXPECT_EQ(d.statements.size(), kinds.count("statement"));
  EXPECT_EQ(d.comments.size(), kinds.count("comment"));
  // The sum is 1 when currObject is in the tree or is the root itself. Both terms cannot be 1 at
  // once, since the root was kept out of inTree, and a stale pointer would give 0.
  EXPECT_EQ(1u, inTree.count(d.currObject) + (d.currObject == d.root ? 1u : 0u));
}

// What print() writes for a document without objects: the headings appear even when their lists
// are empty.
const char kFourHeadings[] = "VARIABLES:\nFUNCTIONS:\nSTATEMENTS:\nCOMMENTS:\n";

TEST(kroDocument, NewDocumentHasDefaults) {
  Probe d;
  EXPECT_STREQ("kroClass.template", d.templateFile.c_str());
  ASSERT_NE(nullptr, d.root);
  EXPECT_EQ(d.root, d.currObject);
  EXPECT_EQ(0, d.root->numChildren());
  EXPECT_STREQ("", d.root->objectType().c_str());
  EXPECT_TRUE(d.variables.empty() && d.functions.empty() && d.statements.empty() &&
              d.comments.empty());
  EXPECT_EQ((std::set<vqString>{"int", "short", "long", "float", "double", "bool"}), d.types);
  EXPECT_EQ((std::set<vqString>{"author", "description", "revision", "category"}), d.tags);
  // Four tag names are known but there are just two entries. Author, description and revision have
  // none until a comment sets them or getTag() asks for them.
  ASSERT_EQ(2u, d.tagData.size());
  EXPECT_STREQ("none", d.tagData["category"].c_str());
  // This default stays until a constructor with an initializer supplies a name, as
  // ConstructorInitializerIsTheParentClass shows.
  EXPECT_STREQ("</a></b></u>none", d.tagData["parentname"].c_str());
  EXPECT_EQ(0, d.debug);
  EXPECT_FALSE(d.failed());
  EXPECT_EQ(kFourHeadings, dump(d));

  d.setTemplate("vqClass.template");
  EXPECT_STREQ("vqClass.template", d.templateFile.c_str());
}

TEST(kroDocument, DebugLevelIsGivenOrReadOnceAtConstruction) {
  // The number is taken from the front of the text and the rest is ignored, so "3x" means level 3.
  // The level must be set before the document is constructed, because it is read there.
  DebugLevel level("3x");
  Probe fromEnvironment;
  Probe given(1);
  EXPECT_EQ(3, fromEnvironment.debug);
  EXPECT_EQ(1, given.debug);
  // The analysis traces at the document's level, whatever the environment says by then.
  ScratchDir dir;
  const std::string path = dir.write("t.cxx", "void A::f() {\n g(x);\n}\n");
  // Changes the environment after both documents exist. If analyze() read the level again, the
  // document built with level 1 would print a trace, and the other would print the lines about
  // single characters.
  DebugLevel later("5");
  testing::internal::CaptureStdout();
  given.analyze(path.c_str());
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  testing::internal::CaptureStdout();
  fromEnvironment.analyze(path.c_str());
  const std::string trace = testing::internal::GetCapturedStdout();
  EXPECT_NE(std::string::npos, trace.find("kroDocument: creating new function: f\n"));
  EXPECT_EQ(std::string::npos, trace.find("new character"));  // level 3, not 5
}

TEST(kroDocument, GetTagCreatesAbsentEntries) {
  Probe d;
  // Keys are found whatever their case: CATEGORY reaches the default entry of category, and below
  // "Nothing", "nothing" and "NOTHING" are one entry.
  EXPECT_STREQ("none", d.getTag("CATEGORY").c_str());
  const vqString& missing = d.getTag("Nothing");
  EXPECT_STREQ("", missing.c_str());
  ASSERT_EQ(1u, d.tagData.count("nothing"));
  // missing is bound to the stored entry rather than to a copy, so a value assigned under another
  // spelling of the key is seen through it.
  d.tagData["NOTHING"] = "now set";
  EXPECT_STREQ("now set", missing.c_str());  // the same entry, still valid
  EXPECT_EQ(&missing, &d.getTag("nothing"));
}

TEST(kroDocument, PathGivesDirectoryAndFilename) {
  // The path is split at its last slash, and the filename loses its last dot and what follows:
  // "./a.b.cxx" gives "." and "a.b". A slash in front and no slash at all both leave the directory
  // empty.
  struct Case {
    const char* path;
    const char* directory;
    const char* filename;
  } cases[] = {
      {"src/io/reader.cxx", "src/io", "reader"},
      {"./a.b.cxx", ".", "a.b"},
      {"/kroDocument_test_missing.cxx", "", "kroDocument_test_missing"},
      {"dir/Makefile", "dir", "Makefile"},
      {"dir/", "dir", ""},
      {"noslash.cxx", "", "noslash"},  // callers always pass a "/"; this must still work
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Probe d;
    // The two tags come from the path text alone, so the files need not exist. The capture keeps
    // error messages about them out of the test output.
    testing::internal::CaptureStderr();
    d.analyze(c.path);
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(c.directory, d.tagData["directory"].c_str());
    EXPECT_STREQ(c.filename, d.tagData["filename"].c_str());
  }
}

TEST(kroDocument, UnreadableOrEmptyFileGivesEmptyDocument) {
  ScratchDir dir;
  std::string empty = dir.write("empty.cxx", "");
  std::string blank = dir.write("blank.cxx", "  \n\t\n\n");
  // A file without tokens is not a failure. Of the three paths just the missing one sets failed(),
  // although the three leave the same empty tree and the same dump.
  struct Case {
    std::string path;
    bool failed;
  } cases[] = {{"/nonexistent-dir/x.cxx", true}, {empty, false}, {blank, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Probe d;
    testing::internal::CaptureStderr();
    d.analyze(c.path.c_str());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.failed, d.failed());
    EXPECT_EQ(0, d.root->numChildren());
    EXPECT_EQ(4u, d.tagData.size());  // category, parentname, directory, filename
    EXPECT_EQ(kFourHeadings, dump(d));
  }
}

// Snippets inside the body of «void A::f()». Each row gives the whole tree and the names in
// the variables list, in order.
TEST(kroDocument, BodyRules) {
  // Several rows pin when a brace-less statement is closed. In "if (a) if (b) y -= 1;" one
  // semicolon closes both statements, so z lands beside them under the function. A comment counts
  // too: in "if (a) // done;" its text ends in a semicolon, so the statement is closed first and
  // the comment becomes its sibling rather than its child.
  struct Case {
    const char* name;
    // Goes between "void A::f() {" and a closing brace, so the snippet starts at depth 1 inside
    // the function. Once a plain inner block closes, the current object is the root and what
    // follows is not recorded: in "{ int t; } y = 1;" only t appears.
    const char* body;
    const char* tree;  // without the first line, "function void  A::f()"
    // The list is not just the tree read in order. "int x = 3;" lists x twice, once as declaration
    // and once as assignment, while "long long n;" puts two variables in the tree but lists "long
    // n" alone.
    const char* variables;
  } cases[] = {
      {"declaration with a value", "int x = 3;",
       "  variable int x\n"
       "  variable x = 3\n"
       "    variable 3\n",
       "x x 3"},
      {"only plain type names declare", "int* p;\nlong long n;",
       "  variable long long\n"
       "  variable long n\n",
       "long n"},
      {"a call without arguments takes the next group of the same name",
       "foo(); foo(2); bar(1); bar(2);",
       "  variable foo(2)\n"
       "    variable 2\n"
       "  variable bar(1)\n"
       "    variable 1\n"
       "  variable bar(2)\n"
       "    variable 2\n",
       "foo bar 1 bar 2"},
      {"nested arguments are listed depth first", "f(g(a, b), c);",
       "  variable f(g(a, b), c)\n"
       "    variable g(a, b)\n"
       "      variable a\n"
       "      variable b\n"
       "    variable c\n",
       "f g a b c"},
      {"an assigned value followed by a group becomes the call", "if (a > b) x += f(a);\nz = 2;",
       "  statement if (a > b)\n"
       "    variable x += f(a)\n"
       "      variable f(a)\n"
       "        variable a\n"
       "  variable z = 2\n"
       "    variable 2\n",
       "x f z 2"},
      {"the token after the head can close the statement at once",
       "for (i = 0; i < n; i++) total++;\ny = 1;",
       "  statement for (i = 0; i < n; i++)\n"
       "  variable y = 1\n"
       "    variable 1\n",
       "y 1"},
      {"else if", "if (a) {\n x = 1;\n} else if (b) {\n y = 2;\n} else {\n z = 3;\n}",
       "  statement if (a)\n"
       "    variable x = 1\n"
       "      variable 1\n"
       "  statement elseif (b)\n"
       "    variable y = 2\n"
       "      variable 2\n"
       "  statement else\n"
       "    variable z = 3\n"
       "      variable 3\n",
       "x 1 y 2 z 3"},
      {"keywords ignore case, names keep their spelling",
       "IF (a) {\n} ELSE IF (b) {\n} ELSE {\n} While (x) {\n}",
       "  statement IF (a)\n"
       "  statement elseif (b)\n"
       "  statement else\n"
       "  statement While (x)\n",
       ""},
      {"do while", "do {\n count -= 1;\n} while (count);\nz = 2;",
       "  statement do\n"
       "    variable count -= 1\n"
       "      variable 1\n"
       "  statement while (count)\n"
       "  variable z = 2\n"
       "    variable 2\n",
       "count 1 z 2"},
      {"one semicolon closes nested brace-less statements", "if (a) if (b) y -= 1;\nz = 2;",
       "  statement if (a)\n"
       "    statement if (b)\n"
       "      variable y -= 1\n"
       "        variable 1\n"
       "  variable z = 2\n"
       "    variable 2\n",
       "y 1 z 2"},
      {"a comment right after the head closes the statement before it is attached",
       "if (a) // done;\nz = 2;",
       "  statement if (a)\n"
       "  comment  done;\n"
       "  variable z = 2\n"
       "    variable 2\n",
       "z 2"},
      {"a comment closes by its text without the markers", "if (a) x /*;*/\nz = 2;",
       "  statement if (a)\n"
       "    comment ;\n"
       "  variable z = 2\n"
       "    variable 2\n",
       "z 2"},
      {"a nested block's brace climbs to the root", "{ int t; } y = 1;\nif (a) {\n}",
       "  variable int t\n", "t"},
      {"switch is taken for a call", "switch (v) {\n x = 1;\n}\ny = 2;",
       "  variable switch(v)\n"
       "    variable v\n"
       "  variable x = 1\n"
       "    variable 1\n",
       "switch v x 1"},
      {"no definition below depth 0", "x = Foo::bar;",
       "  variable x = Foo::bar\n"
       "    variable Foo::bar\n",
       "x Foo::bar"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh document for each row: objects and tags of one snippet must not add to those of the
    // next.
    Probe d;
    // The path returned by write() is a temporary that lives to the end of the full expression, so
    // the pointer from c_str() is valid for the whole of analyze().
    d.analyze(dir.write("body.cxx", std::string("void A::f() {\n") + c.body + "\n}\n").c_str());
    EXPECT_EQ(std::string("function void  A::f()\n") + c.tree, outline(d.root));
    EXPECT_EQ(c.variables, variableNames(d));
    expectListsMatchTree(d);
  }
}

// Whole files: definitions, file-level comments, unbalanced braces and inputs that end early.
TEST(kroDocument, FileLevelRules) {
  // The rows on unfinished input show how little makes a function: "Foo::Foo" alone gives nothing,
  // while "Foo::Foo()" is enough, with no body behind it. A method needs its argument list in the
  // same way.
  struct Case {
    const char* name;
    const char* source;
    // The whole tree, function line included, unlike in BodyRules. An empty string means that
    // nothing was recognised, as for a definition inside a struct at file level.
    const char* tree;
  } cases[] = {
      {"comments follow the current object", "// top\nint A::f() {\n // inner\n}\n/*after*/\n",
       "comment  top\n"
       "function int  A::f()\n"
       "  comment  inner\n"
       "comment after\n"},
      {"return type from the two tokens before the definition",
       "const Foo& A::get() {\n}\nFoo * A::next() {\n}\n",
       "function const Foo & A::get()\n"
       "function Foo*  A::next()\n"},
      {"constructor with a list of initializers", "Foo::Foo() : count(0), size(1) {\n}\n",
       "function Foo::Foo() : count\n"
       "  variable size(1)\n"
       "    variable 1\n"},
      {"the brace after a constructor is counted",
       "Foo::Foo() {\n if (x) {\n }\n}\nint Foo::g() {\n}\n",
       "function Foo::Foo()\n"
       "  statement if (x)\n"
       "function int  Foo::g()\n"},
      {"destructor", "Foo::~Foo() {\n}\n", "function Foo::~Foo()\n"},
      {"a qualified return type is the return type",
       "std::string Foo::name() const {\n x = 1;\n}\n",
       "function std::string  Foo::name()\n"
       "  variable x = 1\n"
       "    variable 1\n"},
      {"a comment holding :: is a comment", "// see Foo::bar\nint A::f() {\n}\n",
       "comment  see Foo::bar\n"
       "function int  A::f()\n"},
      {"definitions in a namespace are found as at file level",
       "namespace ns {\nint A::f() {\n}\n}\n", "function int  A::f()\n"},
      {"nothing is recognised inside another block at file level",
       "struct S {\nint A::f() {\n}\n};\n", ""},
      {"surplus braces are ignored", "int A::f() {\n}\n}\n}\nint B::g() {\n}\n",
       "function int  A::f()\n"
       "function int  B::g()\n"},
      {"a brace too many first", "}\nint A::f() {\n}\n", "function int  A::f()\n"},
      {"a body left open at the end", "int A::f() {\n{\n{\nx = 1;\n",
       "function int  A::f()\n"
       "  variable x = 1\n"
       "    variable 1\n"},
      // Tokens with "::" that split into fewer than two fields: the missing fields are empty.
      {"no argument list, no definition", "Foo:: x\n", ""},
      {"method without class", "::open()\n", "function   open::()\n"},
      {"comment ending in ::", "// see std::\n", "comment  see std::\n"},
      {"no field at all: class and method both empty, so a constructor", ":: (a) : B\n",
       "function ::( a) : B\n"},
      // Input ending inside a rule: the rule goes on with the empty token. A name at the end
      // has no argument list, so it is no definition.
      {"end right after a definition", "int A::f", ""},
      {"end right after a constructor", "Foo::Foo", ""},
      {"end right after an argument list", "Foo::Foo()", "function Foo::Foo()\n"},
      {"end inside an initializer", "Foo::Foo() :", "function Foo::Foo() : \n"},
      {"end after else", "int A::f() {\nelse", "function int  A::f()\n  statement else\n"},
      {"end after do", "int A::f() {\ndo", "function int  A::f()\n  statement do\n"},
      {"end after a condition", "int A::f() {\nif (x)",
       "function int  A::f()\n  statement if (x)\n"},
      {"end inside a block comment", "/* open", "comment  op\n"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Probe d;
    d.analyze(dir.write("file.cxx", c.source).c_str());
    EXPECT_EQ(c.tree, outline(d.root));
    expectListsMatchTree(d);
  }
}

// Which definitions a file yields: a definition is a qualified name followed by its argument
// list at brace depth 0, and the braces around it must be counted as the compiler sees them.
// Most rows end with a definition that is found only when the depth is 0 again.
TEST(kroDocument, DefinitionRules) {
  // The braces of namespace and extern "C" blocks do not hide definitions, while those of other
  // blocks do. In the row with a struct inside a namespace, A::f within the struct is passed over,
  // but B::g after it is found although the namespace is still open.
  struct Case {
    const char* name;
    // In the row that opens a brace in both branches, the function brings the depth to 1 and the
    // conditional group to 2, as its branches are counted once. The two closing braces lead back
    // to 0 and B::g is found. Counting both branches would leave 1, and B::g would be missed.
    const char* source;
    // The name is reduced to its last two parts without template arguments: ns::A::f gives "A::f"
    // and A<B<int>>::g gives "A::g". A name with one part fills the class and leaves the method
    // empty, so ::f shows as "f::".
    const char* functions;  // "Class::name" of each function found, in order
  } cases[] = {
      // Only a name followed by its argument list is a definition.
      {"class head", "class A::B {\n std::vector<int> v;\n void g();\n};\nint A::f() {\n}\n",
       "A::f"},
      {"qualified namespace", "namespace a::b {\nint A::f() {\n}\n}\nint B::g() {\n}\n",
       "A::f B::g"},
      {"static member", "int Foo::total = 0;\nint A::f() {\n}\n", "A::f"},
      {"using declaration", "using A::B;\nint A::f() {\n}\n", "A::f"},
      {"assigned call", "int x = A::f(1);\nint y(A::g(2));\nint B::h() {\n}\n", "B::h"},
      {"returned call", "int A::f()\nreturn B::g(y);\n", "A::f"},
      {"group holding ::", "(A::f) (x)\nint B::g() {\n}\n", "B::g"},
      // Literals and comments are never definitions.
      {"line comment", "// see Foo::bar\n(x)\n", ""},
      {"block comment", "/* Foo::bar */ (x)\n", ""},
      {"string and character literals", "\"A::f\" (x)\n'::' (y)\n", ""},
      // Namespace and extern "C" blocks are transparent; other blocks are not.
      {"anonymous namespace", "namespace {\nint A::f() {\n}\n}\nint B::g() {\n}\n", "A::f B::g"},
      {"nested namespaces",
       "namespace a {\ninline namespace v1 {\nint A::f() {\n}\n}\n}\nint B::g() {\n}\n",
       "A::f B::g"},
      {"extern C", "extern \"C\" {\nint A::f() {\n}\n}\nextern \"C++\" {\nint B::g() {\n}\n}\n",
       "A::f B::g"},
      {"block in a namespace",
       "namespace a {\nstruct S {\nint A::f() {\n}\n};\nint B::g() {\n}\n}\n", "B::g"},
      // The depth never goes below 0.
      {"surplus braces", "}\n}\nint A::f() {\n}\n", "A::f"},
      // The branches of a conditional group are counted once.
      {"brace opened in both branches",
       "void A::f() {\n#if A\n if (x) {\n#else\n if (y) {\n#endif\n }\n}\nint B::g() {\n}\n",
       "A::f B::g"},
      {"definition in both branches",
       "#ifdef X\nvoid A::f(int a) {\n#elif Y\nvoid A::f(long a) {\n#else\nvoid A::f() "
       "{\n#endif\n}\n"
       "int B::g() {\n}\n",
       "A::f A::f A::f B::g"},
      {"nested groups",
       "#if A\n#ifndef B\n{\n#else\n{\n#endif\n#elif C\n{\n#else\n{\n#endif//x\n}\nint B::g() "
       "{\n}\n",
       "B::g"},
      {"group without a branch", "#if A\n{\n#endif\n}\nint B::g() {\n}\n", "B::g"},
      {"directive without a group", "#else\n#endif\n{\n}\nint B::g() {\n}\n", "B::g"},
      {"directives that open no group", "#include <a>\n#define X {\n}\nint B::g() {\n}\n", "B::g"},
      // Class and method are the last two parts, without template arguments.
      {"namespace qualified", "void ns::A::f() {\n}\n", "A::f"},
      {"template arguments", "template <class T> void A<T>::f() {\n}\nvoid A<B<int>>::g() {\n}\n",
       "A::f A::g"},
      {"operators", "bool A::operator<(A o) {\n}\nA& A<T>::operator<<(int) {\n}\n",
       "A::operator< A::operator<<"},
      {"call operator", "int A::operator()(int x) {\n}\n", "A::operator"},
      {"one part", "int ::f(int x) {\n}\n", "f::"},
      // A name that spaces cut is joined.
      {"space before ::", "int Foo ::Bar(int a) {\n}\n", "Foo::Bar"},
      {"space in template arguments", "template <class T, class U>\nvoid S<T, U>::f(int) {\n}\n",
       "S::f"},
      {"joined name after =", "const int n = std::numeric_limits<unsigned char>::max() + 1;\n", ""},
      // Explicit instantiations and macro bodies are no definitions.
      {"explicit instantiation", "template void A::f(int);\ntemplate A::A(int);\n", ""},
      {"function-like macro", "#define T(m) Log::Start(m)\nint A::f() {\n}\n", "A::f"},
      {"pasted name", "#define M(N) void A::Set##N(int) {}\nint B::g() {\n}\n", "B::g"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Probe d;
    d.analyze(dir.write("file.cxx", c.source).c_str());
    std::string found;
    // Joining the names in list order makes a missing, surplus or misplaced function change the
    // string, and a failure then shows the whole list at once.
    for (kroFunction* f : d.functions) {
      found +=
          (found.empty() ? "" : " ") + std::string(f->className.c_str()) + "::" + f->name.c_str();
    }
    EXPECT_EQ(c.functions, found);
    expectListsMatchTree(d);
  }
}

// A function records the line where its name begins: the return type may stand on the line
// before, a name cut by spaces or line breaks begins at its first piece, and what came before
// (comments, literals and groups over several lines, a NUL's cut piece) moves it on as far as
// its newlines go.
TEST(kroDocument, FunctionsRecordTheLineOfTheirName) {
  struct Case {
    const char* name;
    // A std::string and not a char pointer, because the NUL row contains a zero byte. That row
    // passes its length, 17 with the NUL included; built from the bare literal, the string would
    // stop after "x ".
    std::string source;
    const char* functions;  // "name@line" of each function found, in order
  } cases[] = {
      {"one per line", "int A::f() {}\nint A::g() {}\n", "f@1 g@2"},
      {"return type above", "/* a\n b */\nvoid\nA::f()\n{\n}\n", "f@4"},
      {"name cut by a line break", "int A\n::f() {\n}\n", "f@1"},
      {"template arguments cut", "void S<T,\n U>::f() {\n}\n", "f@1"},
      {"after a group and a literal", "x(a,\n b);\ns = \"p\\\nq\";\nA::A() : B(1) {\n}\n", "A@5"},
      {"after a NUL", std::string("x \0y\nA::~A() {\n}\n", 17), "~A@2"},
      {"inside a namespace", "namespace n {\n\nint A::f() {\n  if (x) {\n  }\n}\n}\n", "f@3"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Probe d;
    d.analyze(dir.write("file.cxx", c.source).c_str());
    std::string found;
    for (kroFunction* f : d.functions) {
      found +=
          (found.empty() ? "" : " ") + std::string(f->name.c_str()) + "@" + std::to_string(f->line);
    }
    EXPECT_EQ(c.functions, found);
  }
}

// A name joined from several tokens gives the same function, return type included, as the
// name written without spaces.
TEST(kroDocument, JoinedNameIsTheNameWithoutSpaces) {
  ScratchDir dir;
  // The spelling with spaces comes first, the one without second. The last pair has an
  // initializer, so that joining is tested for a constructor too.
  const char* const pairs[][2] = {
      {"const Foo& Foo ::Bar(int a) {\n}\n", "const Foo& Foo::Bar(int a) {\n}\n"},
      {"static void S<T, U>::f() {\n x = 1;\n}\n", "static void S<T,U>::f() {\n x = 1;\n}\n"},
      {"Foo ::Foo() : Base(1) {\n}\n", "Foo::Foo() : Base(1) {\n}\n"},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair[0]);
    Probe joined;
    joined.analyze(dir.write("joined.cxx", pair[0]).c_str());
    Probe whole;
    whole.analyze(dir.write("whole.cxx", pair[1]).c_str());
    // The two results are compared with each other instead of with fixed text, so the test does
    // not depend on how a function is printed.
    EXPECT_EQ(outline(whole.root), outline(joined.root));
    // Without this the test could pass for the wrong reason: two documents in which no function
    // was found would also have equal outlines.
    EXPECT_EQ(1u, joined.functions.size());
  }
}

TEST(kroDocument, ConstructorInitializerIsTheParentClass) {
  ScratchDir dir;
  // The sources differ by the space after the colon. With ":Base" the colon and the name are one
  // run of characters, and both forms must give the same parent class.
  for (const char* source :
       {"Foo::Foo(int a) : Base(a) {\n}\n", "Foo::Foo(int a) :Base(a) {\n}\n"}) {
    SCOPED_TRACE(source);
    Probe d;
    d.analyze(dir.write("ctor.cxx", source).c_str());
    ASSERT_EQ(1u, d.functions.size());
    kroFunction* f = d.functions[0];
    // Style 0 marks a constructor; the dumps below show 2 for an ordinary method.
    EXPECT_EQ(0, f->style);
    // An assertion that stops the test, because the lines after it read through this pointer.
    ASSERT_NE(nullptr, f->parentClass.get());
    EXPECT_STREQ("Base", f->parentClass->name.c_str());
    ASSERT_EQ(1, f->parentClass->numChildren());
    // The cast is unchecked. It relies on the initializer's arguments being stored as kroVariable
    // objects, like those of a call.
    EXPECT_STREQ("a", static_cast<kroVariable*>(f->parentClass->child(0))->name.c_str());
    EXPECT_EQ(nullptr, f->returnArg.get());
    EXPECT_STREQ("Base", d.getTag("parentname").c_str());
    // The initializer is held by parentClass and not among the function's children, so outline()
    // shows it as part of the function's own line and not as an object below it.
    EXPECT_EQ(0, f->numChildren());
  }
}

TEST(kroDocument, InputEndingInsideAConditionKeepsTheStatement) {
  ScratchDir dir;
  Probe d;
  d.analyze(dir.write("if.cxx", "int A::f() {\nif").c_str());
  // Stops the test if the list is empty, since indexing an empty vector below would be undefined
  // behaviour. The statement must be listed although the input ends before its condition.
  ASSERT_EQ(1u, d.statements.size());
  EXPECT_STREQ("if", d.statements[0]->name.c_str());
  EXPECT_EQ(d.statements[0], d.currObject);  // pending; nothing closed it
  expectListsMatchTree(d);
}

TEST(kroDocument, FileLevelCommentsSetTags) {
  // Comments are taken in file order and a later one replaces the value of an earlier one, so
  // revision ends as 1.2. Comments inside a function set nothing: the description within A::f is
  // absent from the result.
  struct Case {
    // A tag is a whole word with its colon attached, in any case: "Author: X" sets it, but
    // "author:Ann" and "author : Ann" do not. The first tag takes the rest of the comment, so
    // "author: A description: B" gives one value. Runs of spaces shrink to one, while a line break
    // inside the value stays.
    const char* source;
    const char* tags;
  } cases[] = {
      {"// author: Jane Roe", "author=[Jane Roe] category=[none]"},
      {"//author:   Jane   Roe", "author=[Jane Roe] category=[none]"},
      {"// Author: X", "author=[X] category=[none]"},
      {"// the author: X", "author=[X] category=[none]"},
      {"// author:", "author=[] category=[none]"},
      {"// author: A description: B", "author=[A description: B] category=[none]"},
      {"/* description: reads\n   files */", "description=[reads\n files] category=[none]"},
      {"/*\nauthor: X\n*/", "category=[none]"},
      {"// author:Ann\n// author : Ann", "category=[none]"},
      {"// revision: 1.1\n// revision: 1.2", "revision=[1.2] category=[none]"},
      {"// category: Tools", "category=[Tools]"},
      {"// see:x:  x:y : author: X", "author=[X] category=[none]"},
      {"// url:http://a author:", "author=[] category=[none]"},
      {"int A::f() {\n// description: Z\n}\n// author: Y\n", "author=[Y] category=[none]"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Probe d;
    d.analyze(dir.write("tags.cxx", c.source).c_str());
    EXPECT_EQ(c.tags, docTags(d));
  }
}

TEST(kroDocument, SmallFileAnalysis) {
  char saved[4096];
  ASSERT_NE(nullptr, getcwd(saved, sizeof saved));
  // The path is given relative to the data directory, so that the directory tag is "src" wherever
  // the tree is checked out. KRO_TESTDATA has to be a string literal, since it is joined with the
  // one after it at compile time.
  ASSERT_EQ(0, chdir(KRO_TESTDATA "/document"));
  Probe d;
  d.analyze("src/a.cxx");
  // Goes back before the results are checked, so that a failing check cannot leave later tests in
  // another directory.
  ASSERT_EQ(0, chdir(saved));

  EXPECT_EQ(
      "comment  author: Ann\n"
      "function int  A::f(int n)\n"
      "  variable int k\n"
      "  variable k = n\n"
      "    variable n\n"
      "  statement if (k)\n"
      "    variable g(k)\n"
      "      variable k\n",
      outline(d.root));
  EXPECT_EQ(readFile(KRO_TESTDATA "/document/a.dump"), dump(d));
  // Category, parentname, directory and filename are there even for an empty file; the fifth entry
  // is the author from the comment.
  EXPECT_EQ(5u, d.tagData.size());
  EXPECT_EQ("author=[Ann] category=[none]", docTags(d));
  EXPECT_STREQ("</a></b></u>none", d.getTag("parentname").c_str());
  EXPECT_STREQ("src", d.getTag("directory").c_str());
  EXPECT_STREQ("a", d.getTag("filename").c_str());
  // With balanced braces the end of the function makes the root current again.
  EXPECT_EQ(d.root, d.currObject);
}

TEST(kroDocument, ClassFileAnalysis) {
  Probe d;
  d.analyze(KRO_TESTDATA "/document/counter.cxx");
  // The expected tree and dump are kept in data files beside the source, so a deliberate change of
  // the printed form has to be made there as well.
  EXPECT_EQ(readFile(KRO_TESTDATA "/document/counter.tree"), outline(d.root));
  EXPECT_EQ(readFile(KRO_TESTDATA "/document/counter.dump"), dump(d));
  EXPECT_EQ("author=[Ann Example] description=[Counts events per] revision=[1.4] category=[Tools]",
            docTags(d));
  EXPECT_STREQ("Base", d.getTag("parentname").c_str());
  EXPECT_STREQ("counter", d.getTag("filename").c_str());
  EXPECT_STREQ(KRO_TESTDATA "/document", d.getTag("directory").c_str());
  expectListsMatchTree(d);
}

TEST(kroDocument, TraceAtLevelTwo) {
  char saved[4096];
  ASSERT_NE(nullptr, getcwd(saved, sizeof saved));
  // The first trace line repeats the path as it was given. Starting from the data directory keeps
  // it short and the expected text constant.
  ASSERT_EQ(0, chdir(KRO_TESTDATA "/document"));
  std::string trace;
  {
    // Has to come before the document, which takes its level on construction and would otherwise
    // stay silent.
    DebugLevel level("2");
    Probe d;
    testing::internal::CaptureStdout();
    d.analyze("src/a.cxx");
    trace = testing::internal::GetCapturedStdout();
  }
  ASSERT_EQ(0, chdir(saved));
  EXPECT_EQ(
      "kroDocument: opened src/a.cxx\n"
      "kroDocument: creating new C++ style comment\n"
      "kroDocument: creating new function: f\n"
      "kroFunction: creating new variable: n\n"
      "kroDocument: creating new variable of type identifier: int\n"
      "kroDocument: creating new variable of type assignment: =\n"
      "kroDocument: creating new statement: if\n"
      "kroStatement: creating new conditional: k\n"
      "kroDocument: creating new variable of type functioncall: g\n"
      "kroVariable: creating new variable: k\n",
      trace);
}

TEST(kroDocument, TraceLinesByLevel) {
  ScratchDir dir;
  std::string path = dir.write("t.cxx", "/* c */\nFoo::Foo() : Base(1) {\n f(); f(2);\n}\n");
  std::string missing = "/nonexistent-dir/m.cxx";
  struct Case {
    const char* level;
    std::string path;
    // For "f(); f(2);" the trace shows the reuse of a variable: the first call creates f, the
    // second sets the type of that same f again, and then the argument 2 is created. Level 1
    // prints nothing, so these lines begin at level 2.
    std::string trace;
  } cases[] = {
      {"2", path,
       "kroDocument: opened " + path +
           "\n"
           "kroDocument: creating new C style comment\n"
           "kroDocument: creating new function: Foo\n"
           "kroVariable: creating new variable: 1\n"
           "kroDocument: creating new variable of type functioncall: f\n"
           "kroDocument: setting variable to type functioncall: f\n"
           "kroVariable: creating new variable: 2\n"},
      {"1", path, ""},
      {"2", missing, "kroDocument: opened " + missing + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " at level " + c.level);
    DebugLevel level(c.level);
    Probe d;
    // The missing path causes an error message on stderr. It is captured and dropped, because the
    // comparison is about stdout alone.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    d.analyze(c.path.c_str());
    std::string trace = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.trace, trace);
  }
}

TEST(kroDocument, DumpsRepeatAndIgnoreTheDebugLevel) {
  ScratchDir dir;
  std::string path = dir.write("d.cxx", "int A::f() {\n// c\nwhile (x) y = -1;\n}\n");
  std::string quiet;
  {
    Probe d;
    d.analyze(path.c_str());
    quiet = dump(d);
    EXPECT_EQ(quiet, dump(d));  // the lists are not consumed
    testing::internal::CaptureStdout();
    // Called on their own and repeatedly, the parts of the dump print their heading and entries
    // afresh, with no dependence on print() having run.
    d.printComments();
    d.printComments();
    d.printFunctions();
    EXPECT_EQ(
        "COMMENTS:\nstyle(0)\n c\nCOMMENTS:\nstyle(0)\n c\n"
        "FUNCTIONS:\nname(f) class(A) style(2)\nint  A::f()\n",
        testing::internal::GetCapturedStdout());
  }
  // An entry is a line of attributes followed by the printed form. The assignment is listed before
  // its value, and -1 is a single name with its sign.
  EXPECT_EQ(
      "VARIABLES:\n"
      "name(y) type(assignment) style(0)\n"
      "y = -1\n"
      "name(-1) type(identifier) style(0)\n"
      "-1\n"
      "FUNCTIONS:\n"
      "name(f) class(A) style(2)\n"
      "int  A::f()\n"
      "STATEMENTS:\n"
      "name(while)\n"
      "while (x)\n"
      "COMMENTS:\n"
      "style(0)\n"
      " c\n",
      quiet);

  DebugLevel level("5");
  Probe loud;
  testing::internal::CaptureStdout();
  loud.analyze(path.c_str());
  // Closes the capture and drops the trace. It must be closed before dump() opens its own, and the
  // trace must not mix with the text compared below.
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(quiet, dump(loud));
}

// A run keeps every document after its page, so what releaseTree() lets go must be gone,
// the room of the four lists included; the tags stay.
TEST(kroDocument, ReleaseTreeLetsGoOfTheListsAndTheirRoom) {
  ScratchDir dir;
  Probe d(0);
  d.analyze(dir.write("r.cxx", "// author: me\nvoid A::f() {\n// c\nif (x) g(a, b);\n}\n").c_str());
  // The lists must hold something first; if they were empty from the start, the checks after the
  // release could pass without anything having been let go.
  ASSERT_FALSE(d.variables.empty());
  ASSERT_FALSE(d.functions.empty());
  ASSERT_FALSE(d.statements.empty());
  ASSERT_FALSE(d.comments.empty());
  d.releaseTree();
  EXPECT_EQ(0, d.root->numChildren());
  // The root outlives its children. currObject may have pointed to one of them, so it has to
  // return to the root and not be left dangling.
  EXPECT_EQ(d.root, d.currObject);
  // capacity() and not size(), because clear() empties a vector but keeps its storage. A list that
  // was merely cleared would pass a size check and still hold the memory.
  EXPECT_EQ(0u, d.variables.capacity());
  EXPECT_EQ(0u, d.functions.capacity());
  EXPECT_EQ(0u, d.statements.capacity());
  EXPECT_EQ(0u, d.comments.capacity());
  EXPECT_STREQ("r", d.getTag("filename").c_str());
  EXPECT_STREQ("me", d.getTag("author").c_str());
}

TEST(kroDocument, DumpWritesNegativeStylesAndEmbeddedNewlines) {
  Probe d;
  // Builds the objects by hand to get values chosen for the printing. The tree owns what
  // addChild() receives and the lists borrow it, so nothing is deleted here.
  kroVariable* v = new kroVariable;
  v->name = "v";
  v->type = "identifier";
  v->style = -3;
  d.root->addChild(v);
  d.addVariable(v);
  kroComment* c = new kroComment;
  c->data = "two\nlines";
  c->style = 1;
  d.root->addChild(c);
  d.comments.push_back(c);
  // The minus sign is kept, and a line break in a comment is written as it is, so an entry can
  // take more than two lines.
  EXPECT_EQ(
      "VARIABLES:\nname(v) type(identifier) style(-3)\nv\n"
      "FUNCTIONS:\nSTATEMENTS:\nCOMMENTS:\nstyle(1)\ntwo\nlines\n",
      dump(d));
}

// Hostile inputs: the analysis, the dumps and the teardown must get through them in time and
// memory linear in the input, without deep recursion.
TEST(kroDocument, DeeplyNestedStatements) {
  const int kDepth = 100000;
  std::string source = "void A::f() {\n";
  // The blocks are left open on purpose: the innermost statement is then still current at the end,
  // and the tree has its full depth when it is walked, dumped and destroyed.
  for (int i = 0; i < kDepth; ++i) source += "if (x) {\n";
  ScratchDir dir;
  std::string path = dir.write("deep.cxx", source);
  Probe d;
  d.analyze(path.c_str());
  ASSERT_EQ(static_cast<size_t>(kDepth), d.statements.size());
  EXPECT_EQ(d.statements.back(), d.currObject);
  int levels = 0;
  for (kroObject* o = d.statements.back(); o != d.root; o = o->parent()) ++levels;
  EXPECT_EQ(kDepth + 1, levels);  // every statement inside the one before, then the function

  testing::internal::CaptureStdout();
  d.print();
  std::string out = testing::internal::GetCapturedStdout();
  size_t lines = 0;
  for (char ch : out) lines += ch == '\n';
  // Four headings, two lines for the one function and two for each statement: 4 + 2 + 200000 =
  // 200006. The body holds conditions alone, so variables and comments add nothing.
  EXPECT_EQ(static_cast<size_t>(4 + 2 + 2 * kDepth), lines);
}

// A small deterministic generator, so that failures reproduce.
class Random {
 public:
  unsigned next() {
    // A linear congruential step. The arithmetic is unsigned, so overflow wraps as defined and
    // gives the same sequence on each run.
    state_ = state_ * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so they are dropped. With a
    // 32-bit unsigned the result is in the range 0 to 65535.
    return state_ >> 16;
  }

 private:
  unsigned state_ = 12345;
};

std::string randomBytes(Random& random, const std::string& alphabet, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    unsigned r = random.next();
    // An empty alphabet stands for all byte values, NUL included. Otherwise the remainder picks a
    // character; the slight preference for the first ones does not matter here.
    out += alphabet.empty() ? static_cast<char>(r & 0xff) : alphabet[r % alphabet.size()];
  }
  return out;
}

// Random pieces of code, braces mostly balanced, so that every rule keeps firing. A lone ")"
// makes the stream deliver an empty token; a lone "(" would swallow the rest of the file.
std::string randomCode(Random& random, int n) {
  static const char* const kPieces[] = {"int A::f(int a) ",
                                        "Foo::Foo() : Base(1) ",
                                        "Foo::~Foo() ",
                                        "std::string B::g() ",
                                        "{\n",
                                        "}\n",
                                        "}\n",
                                        "}\n",
                                        "if (x) ",
                                        "else ",
                                        "else if (a == b) ",
                                        "do ",
                                        "while (n > 0) ",
                                        "for (i = 0; i < n; i++) ",
                                        "x = 1;\n",
                                        "y += f(a, g(b));\n",
                                        "z -= q;\n",
                                        "int k;\n",
                                        "long n = 2;\n",
                                        "foo(); foo(3);\n",
                                        "// author: A;\n",
                                        "/* description: d */ ",
                                        "return x;\n",
                                        ";\n",
                                        "::\n",
                                        ") ",
                                        "\"text\" ",
                                        "'c' ",
                                        "=\n",
                                        "a::\n"};
  // Computed from the array, so a piece can be added without keeping a number in step. The closing
  // brace is listed three times against one opening brace, which makes it three times as likely to
  // be drawn. Adding or moving a piece changes the generated text for the same seed.
  const int kCount = sizeof kPieces / sizeof kPieces[0];
  std::string out;
  int depth = 0;
  // n counts draws and not pieces written, as a dropped brace uses up its turn.
  for (int i = 0; i < n; ++i) {
    std::string piece = kPieces[random.next() % kCount];
    // At depth 0 a drawn closing brace is dropped in about 49 of 50 cases; the rest pass, so that
    // surplus braces are tested too. The extra number is drawn only when the two tests before it
    // hold, so reordering the condition would change the generated text.
    if (piece == "}\n" && depth == 0 && random.next() % 50 != 0) continue;
    if (piece == "{\n") ++depth;
    if (piece == "}\n") --depth;
    out += piece;
  }
  return out;
}

TEST(kroDocument, ArbitraryInput) {
  // One generator feeds the three inputs. Braced initializers are evaluated from left to right, so
  // a row added in front changes the text of the rows after it.
  Random random;
  struct Case {
    const char* name;
    std::string source;
    size_t minObjects;  // the input must reach the analysis, not just stop the stream
  } cases[] = {
      {"all bytes", randomBytes(random, "", 200000), 0},
      {"ascii", randomBytes(random, "\x01\t\n\r !\"#&'()*+,-./09:;<=>?AZaz[\\]_{|}~", 200000), 0},
      {"code", randomCode(random, 50000), 2000},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Probe d;
    d.analyze(dir.write("input.cxx", c.source).c_str());
    // No expected tree exists for random input, but the agreement between tree and lists must hold
    // for whatever was recognised.
    expectListsMatchTree(d);
    // The two byte inputs may yield nothing, because an unclosed group can swallow the rest. The
    // generated code must give at least 2000 objects from its 50000 draws, which shows that the
    // rules did fire.
    EXPECT_LE(c.minObjects,
              d.variables.size() + d.functions.size() + d.statements.size() + d.comments.size());
    std::string out = dump(d);
    // Position 0 means that the dump begins with its first heading. The point of the step is that
    // dumping arbitrary objects finishes at all.
    EXPECT_EQ(0u, out.find("VARIABLES:\n"));
  }
}

}  // namespace
