/*
 * Checks how argument text becomes the args of a kroFunction and how print() joins those args with
 * the class name, result and initializer into one signature. The table tests build a fresh
 * kroFunction for each row, feed it through parseArguments and, where the row asks for it,
 * parseReturnArg and kroListParser, then compare the printed text exactly, blanks included. The
 * second argument of parseArguments is a debug level: 0 where the parsed result matters, higher
 * where the captured stdout is itself under test.
 */
#include "kroFunction.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "kroListParser.h"

namespace {

// Built from pointer and length, so a NUL byte inside the text would take part in the comparison
// instead of ending it.
std::string str(const vqString& s) { return std::string(s.data(), s.length()); }

// Each argument as name|type|style=printed form, separated by "; ".
std::string dumpArgs(const kroFunction& f) {
  std::string out;
  for (size_t k = 0; k < f.args.size(); ++k) {
    const kroVariable* a = f.args[k].get();
    if (k > 0) out += "; ";
    // In the expected texts style is 0 for a plain argument, 1 with a star, 2 with an ampersand
    // and 3 for const with an ampersand.
    out +=
        str(a->name) + "|" + str(a->type) + "|" + std::to_string(a->style) + "=" + str(a->print());
  }
  return out;
}

TEST(kroFunction, NewFunction) {
  kroFunction f;
  EXPECT_STREQ("function", f.objectType().c_str());
  EXPECT_EQ(kroFunction::kConstructor, f.style);
  EXPECT_EQ(nullptr, f.parentClass.get());
  EXPECT_EQ(nullptr, f.returnArg.get());
  EXPECT_TRUE(f.args.empty());
}

// The last word before a comma or the first ")" is the name and the word before it the type; a
// lone word is a name with an empty type, as in "(void)". So "(int a = f(1, 2))" splits at the
// inner comma: the first argument has name "f(1" and type "=", the second has the name "2". A
// blank ends a word, which is why "a ," leaves "a" as the type and the name empty.
TEST(kroFunction, ParseArgumentsSplitsWords) {
  struct {
    const char* what;
    const char* token;
    const char* args;
  } cases[] = {
      {"four kinds", "(const vqString& token, int* n, char *s, Foo f)",
       "token|vqString|3=const vqString token&; n|int|1=int* n; s|char|1=char* s; "
       "f|Foo|0=Foo f"},
      {"void", "(void)", "void||0= void"},
      {"no quotes or nesting", "(int a = f(1, 2))", "f(1|=|0== f(1; 2||0= 2"},
      {"blank before a comma", "(int a , int b)", "|a|0=a ; b|int|0=int b"},
      {"const ignores case", "(CONST Foo& f)", "f|Foo|3=const Foo f&"},
      {"star after const wins", "(const char *p)", "p|char|1=char* p"},
      {"detached ampersand", "(Foo & f)", "f|Foo|2=Foo f&"},
      {"two blanks", "(int  a)", "a|int|0=int a"},
      {"tab stays in the word", "(int\ta)", "int\ta||0= int\ta"},
      {"empty list", "()", ""},
      {"blank list", "( )", ""},
      {"comma before the end", "(int a,)", "a|int|0=int a"},
      // Texts that end before their ")": read to the end, the cut-off argument kept.
      {"cut off in a name", "(int a", "a|int|0=int a"},
      {"cut off in a type", "(int a, int", "a|int|0=int a; int||0= int"},
      {"cut off after a comma", "(int a, ", "a|int|0=int a"},
      {"only the bracket", "(", ""},
      {"empty text", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kroFunction f;
    f.parseArguments(c.token, 0);
    EXPECT_EQ(c.args, dumpArgs(f));
    EXPECT_EQ(0, f.numChildren());  // arguments are not in the tree
    for (const auto& a : f.args) EXPECT_EQ(nullptr, a->parent());
  }
}

// Style 2 is a method, 0 a constructor and 1 a destructor. A result has no name, so its printed
// form "int " keeps the blank meant to precede one, and the separator adds another: "int
// Foo::get". For a reference the ampersand follows that blank, giving "Foo & Foo::self".
TEST(kroFunction, PrintsTheSignature) {
  struct {
    const char* what;
    int style;
    const char* name;
    const char* returnType;  // with the token before it, for parseReturnArg
    // The token before returnType, empty when there is none: "*" after "Foo" gives "Foo*", and
    // "Foo&" after "const" gives a const reference.
    const char* returnLast;
    const char* arguments;
    const char* parent;  // initializer named by kroListParser::readName, when set
    const char* printed;
  } cases[] = {
      {"method", 2, "get", "int", "", "(int a)", nullptr, "int  Foo::get(int a)"},
      {"pointer result", 2, "next", "Foo*", "", "()", nullptr, "Foo*  Foo::next()"},
      {"detached star", 2, "next", "*", "Foo", "()", nullptr, "Foo*  Foo::next()"},
      {"reference result", 2, "self", "Foo&", "", "()", nullptr, "Foo & Foo::self()"},
      {"const reference", 2, "self", "Foo&", "const", "()", nullptr, "const Foo & Foo::self()"},
      {"void argument", 2, "bar", "void", "", "(void)", nullptr, "void  Foo::bar( void)"},
      {"several arguments", 2, "set", "void", "", "(int a, char *s, const Foo& f)", nullptr,
       "void  Foo::set(int a, char* s, const Foo f&)"},
      {"constructor", 0, "Foo", nullptr, nullptr, "()", nullptr, "Foo::Foo()"},
      {"destructor", 1, "~Foo", nullptr, nullptr, "()", nullptr, "Foo::~Foo()"},
      {"constructor ignores a return type", 0, "Foo", "int", "", "()", nullptr, "Foo::Foo()"},
      {"destructor ignores a return type", 1, "~Foo", "int", "", "()", nullptr, "Foo::~Foo()"},
      {"initializer", 0, "Foo", nullptr, nullptr, "(int a)", "Base", "Foo::Foo(int a) : Base"},
      {"initializer call", 0, "Foo", nullptr, nullptr, "(int a)", "Base(a, 1)",
       "Foo::Foo(int a) : Base(a, 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kroFunction f;
    f.className = "Foo";
    f.name = c.name;
    f.style = c.style;
    f.parseArguments(c.arguments, 0);
    // A null returnType leaves returnArg unset, as in a new function; the rows that do set one on
    // a constructor or destructor show that print() leaves it out.
    if (c.returnType != nullptr) f.parseReturnArg(c.returnType, c.returnLast);
    if (c.parent != nullptr) {
      // parentClass starts out null, so it must exist before readName gets the raw pointer; the
      // function keeps ownership.
      f.parentClass = std::make_unique<kroVariable>();
      kroListParser::readName(f.parentClass.get(), c.parent, 0);
    }
    EXPECT_EQ(c.printed, str(f.print()));
  }
}

// An argument list read by readList becomes a child of the initializer and is not printed, whereas
// readName given "Base(a, 1)" as one text prints it whole.
TEST(kroFunction, IdentifierInitializerPrintsBareName) {
  kroFunction f;
  f.className = "Foo";
  f.name = "Foo";
  f.parentClass = std::make_unique<kroVariable>();
  kroListParser::readName(f.parentClass.get(), "Base", 0);
  kroListParser::readList(f.parentClass.get(), "(a)", 0);
  EXPECT_EQ(1, f.parentClass->numChildren());
  EXPECT_STREQ("Foo::Foo() : Base", f.print().c_str());
}

// Runs parseArguments on token at the given debug level and returns what it wrote.
std::string traceOf(int level, const char* token) {
  kroFunction f;
  // Capture has to start before the parse and lasts until GetCapturedStdout, which also restores
  // stdout for the next call.
  testing::internal::CaptureStdout();
  f.parseArguments(token, level);
  return testing::internal::GetCapturedStdout();
}

TEST(kroFunction, TraceLines) {
  EXPECT_EQ(
      "kroFunction: creating new variable: a\n"
      "kroFunction: creating new variable: p\n",
      traceOf(2, "(int a, *p)"));
  // Level 5 adds a line per character to those of level 2. The variable line for "a" comes before
  // the line of the comma that ends it, and the brackets get no line.
  EXPECT_EQ(
      "kroFunction: new character: i\n"
      "kroFunction: new character: n\n"
      "kroFunction: new character: t\n"
      "kroFunction: new character:  \n"
      "kroFunction: new character: a\n"
      "kroFunction: creating new variable: a\n"
      "kroFunction: new character: ,\n"
      "kroFunction: new character:  \n"
      "kroFunction: new character: *\n"
      "kroFunction: new character: p\n"
      "kroFunction: creating new variable: p\n",
      traceOf(5, "(int a, *p)"));
  EXPECT_EQ("", traceOf(1, "(int a, *p)"));
}

}  // namespace
