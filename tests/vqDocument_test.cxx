/*
 * Runs small sources through a vqDocument and compares the reconstructed strings, the written
 * page, the trace output and the error messages with exact expected text. The fixture gives each
 * test its own working directory, where a source is written to node.cxx, analyze reads it and
 * report fills the template into node.html. Analysis has to come before report and before any
 * string reconstruction. A peer class opens the document's variable list, string reconstruction
 * and debug level to the tests. Small helpers assemble the expected headings and rows, so a change
 * of the page's markup is followed there and not in the case tables.
 */
#include "vqDocument.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "test_support.h"

// Reaches the analysis results and the string reconstruction, which are private or protected
// in the document.
class vqDocumentTestPeer {
 public:
  // The peer does not derive from the document, so it reaches non-public members only as a friend.
  // It must therefore keep its name and stay outside the unnamed namespace below, where it would
  // be a different class.
  static vqString getString(vqDocument& document, kroVariable* variable) {
    return document.getString(variable);
  }
  // Returned by reference, so that the tests see the document's own objects and can compare their
  // addresses. The reference is good only while the document lives.
  static const std::vector<kroVariable*>& variables(vqDocument& document) {
    return document.variables;
  }
  // Changes the level of an existing document. The tests call it after analyze, so that their
  // captured output holds no lines from the analysis.
  static void setDebug(vqDocument& document, int level) { document.debug = level; }
};

namespace {

// Each test runs in a fresh temporary working directory, since pages are written to the
// working directory, and with the debug level unset.
class VqDocumentTest : public ::testing::Test {
 protected:
  // The variable is cleared before a test body makes a document, since the level is read at
  // construction. A failed assertion here makes the framework skip the test body, so no test
  // writes into the directory the program was started from.
  void SetUp() override {
    unsetenv("KROSCRIPTOR_DEBUG");
    ASSERT_TRUE(dir_.enter());
  }

  // Writes source to node.cxx and analyzes it.
  void analyze(vqDocument& document, const std::string& source) {
    // The file name is fixed because the page takes its name from it: node.cxx gives node.html,
    // which page() reads back.
    writeFile("node.cxx", source);
    document.analyze("./node.cxx");
  }

  // The page written for source from a template holding text.
  std::string page(const std::string& templateText, const std::string& source) {
    // The template has to be in the working directory before report looks for it; vqClass.template
    // is the name found there without a call to setTemplate.
    writeFile("vqClass.template", templateText);
    vqDocument document;
    analyze(document, source);
    document.report();
    // A non-fatal check, so that the caller still compares the page and shows what was written.
    EXPECT_FALSE(document.failed());
    return readFile("node.html");
  }

  // The framework builds a new fixture object for each test, so this member is made anew each
  // time, and its destructor leaves and removes the directory after the test has ended.
  ScratchDir dir_;
};

// The parameter is named msg, and the bodies in the case tables test and read that name; changing
// it here would turn their tests into tests of some other variable.
std::string handler(const std::string& body) {
  return "void Node::message(vqNetMessage& msg)\n{\n" + body + "\n}\n";
}

// Holds the registration calls, such as addNetMessage, while handler() holds the tests of the
// message. The tables join both into one source, the constructor first.
std::string constructor(const std::string& body) { return "Node::Node()\n{\n" + body + "\n}\n"; }

// Reconstructs string variables from their declarations and assignments.
TEST_F(VqDocumentTest, ReconstructsStringsFromAssignments) {
  // The text is what the variable holds where use(ev) is called. In the first case "lamp" is
  // extended to "lampSwitched" and the identifier suffix, whose value is unknown, is added as
  // "[suffix]". The brackets appear only when it directly follows other text: after "lamp " it
  // gives "lamp suffix", and at the start it stands bare.
  struct Case {
    const char* name;
    const char* body;
    const char* text;
  } cases[] = {
      {"declared with a value, extended by literal and identifier",
       "vqString ev(\"lamp\");\nev += \"Switched\";\nev += suffix;\nuse(ev);",
       "lampSwitched[suffix]"},
      {"identifier after a space is not bracketed",
       "vqString ev = \"lamp \";\nev += suffix;\nuse(ev);", "lamp suffix"},
      {"identifier first is not bracketed", "ev = suffix;\nev += \"s\";\nuse(ev);", "suffixs"},
      {"assignment replaces", "ev = \"a\";\nev += \"b\";\nev = \"c\";\nuse(ev);", "c"},
      {"other values print themselves", "ev = \"a\";\nev += f(x);\nuse(ev);", "af(x)"},
      {"minus-assignment changes nothing", "ev = \"a\";\nev -= \"b\";\nuse(ev);", "a"},
      {"declaration empties", "ev = \"a\";\nvqString ev;\nuse(ev);", ""},
      {"later assignments do not count", "ev = \"a\";\nuse(ev);\nev = \"b\";", "a"},
      {"other names do not count", "ev = \"a\";\nother = \"b\";\nuse(ev);", "a"},
      {"nothing assigned", "use(ev);", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vqDocument document;
    analyze(document, handler(c.body));
    // The argument of the call use(ev), which the analysis lists right after the call.
    kroVariable* argument = nullptr;
    const std::vector<kroVariable*>& variables = vqDocumentTestPeer::variables(document);
    // Written as i + 1 < size so that the element after a match exists and an empty list does not
    // make an unsigned size minus one wrap around.
    for (size_t i = 0; i + 1 < variables.size(); ++i) {
      if (variables[i]->name == "use") argument = variables[i + 1];
    }
    // Fatal, because getString is given this pointer next.
    ASSERT_NE(nullptr, argument);
    EXPECT_STREQ(c.text, vqDocumentTestPeer::getString(document, argument).c_str());
  }
}

// Reconstructions of one name at several places, asked in any order: each sees exactly the
// assignments before its place (names ignoring case), and an argument the list does not hold
// sees all of them.
TEST_F(VqDocumentTest, ReconstructsOneNameAtSeveralPlaces) {
  // The text of ev is "a" at the first use, "ab" at the second, since EV counts as the same name,
  // and "abc" once the last line has run.
  vqDocument document;
  analyze(document, handler("ev = \"a\";\nuse(ev);\nEV += \"b\";\nuse(ev);\nfoo();\n"
                            "foo(ev);\nev += \"c\";"));
  const std::vector<kroVariable*>& variables = vqDocumentTestPeer::variables(document);
  std::vector<kroVariable*> uses;
  kroVariable* unlisted = nullptr;
  for (size_t i = 0; i + 1 < variables.size(); ++i) {
    if (variables[i]->name == "use") uses.push_back(variables[i + 1]);
    // The call foo(ev) is told from foo() by its one child. Its argument is reached through the
    // call itself, because the list does not hold it.
    if (variables[i]->name == "foo" && variables[i]->numChildren() == 1) {
      unlisted = static_cast<kroVariable*>(variables[i]->child(0));
    }
  }
  ASSERT_EQ(2u, uses.size());
  ASSERT_NE(nullptr, unlisted);
  // Confirms the premise of the third question below: if the analysis listed this argument, that
  // question would only repeat the ordinary case.
  ASSERT_EQ(variables.end(), std::find(variables.begin(), variables.end(), unlisted));
  // The later place is asked first and both places are asked again at the end, so an answer kept
  // from one question and wrongly reused for another place would show.
  struct {
    kroVariable* argument;
    const char* text;
  } asks[] = {{uses[1], "ab"}, {uses[0], "a"}, {unlisted, "abc"}, {uses[1], "ab"}, {uses[0], "a"}};
  for (size_t i = 0; i < sizeof(asks) / sizeof(asks[0]); ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(asks[i].text, vqDocumentTestPeer::getString(document, asks[i].argument).c_str());
  }
}

// Many names asked for, in turn and again: the answers do not depend on how many names were
// asked for before.
TEST_F(VqDocumentTest, ReconstructsManyNames) {
  std::string body;
  // For k = 3 this writes v3 = "t3", then use(v3), then v3 += "x". The expected answer is "t3" and
  // not "t3x", because the extension comes after the use.
  for (int k = 0; k < 12; ++k) {
    const std::string v = "v" + std::to_string(k), t = "t" + std::to_string(k);
    body += v + " = \"" + t + "\";\nuse(" + v + ");\n" + v + " += \"x\";\n";
  }
  vqDocument document;
  analyze(document, handler(body));
  const std::vector<kroVariable*>& variables = vqDocumentTestPeer::variables(document);
  std::vector<kroVariable*> uses;
  for (size_t i = 0; i + 1 < variables.size(); ++i) {
    if (variables[i]->name == "use") uses.push_back(variables[i + 1]);
  }
  // Guards the indexing below, which reaches uses[11].
  ASSERT_EQ(12u, uses.size());
  // After one pass over the twelve names, 0, 8 and 11 are asked again, so that answers given both
  // early and late are requested a second time with the other names in between.
  for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 8, 11}) {
    SCOPED_TRACE(k);
    EXPECT_EQ("t" + std::to_string(k), vqDocumentTestPeer::getString(document, uses[k]).c_str());
  }
}

TEST_F(VqDocumentTest, TracesStringReconstruction) {
  vqDocument document;
  analyze(document, handler("ev = \"a\";\nuse(ev);"));
  const std::vector<kroVariable*>& variables = vqDocumentTestPeer::variables(document);
  ASSERT_FALSE(variables.empty());
  // Level 2 must print nothing and level 3 one line with the finished text. One analyzed document
  // serves both, as only its level changes.
  struct Case {
    int level;
    const char* trace;
  } cases[] = {{2, ""}, {3, "vqDocument: getString: a\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    vqDocumentTestPeer::setDebug(document, c.level);
    ::testing::internal::CaptureStdout();
    // The last listed variable is the argument of use(ev), because an argument is listed right
    // after its call. The returned text is dropped, since only the trace is checked.
    vqDocumentTestPeer::getString(document, variables.back());
    EXPECT_EQ(c.trace, ::testing::internal::GetCapturedStdout());
  }
}

// --- The page ---

const char kMessagesDirective[] = "<meta name=\"kroDocument\" content=\"messages\">";

// Opens two tables but closes only the first, which holds the title; the rows go into the second,
// and kEnd closes it. Pages are compared byte for byte, so the spacing inside the tags counts too.
std::string heading(const std::string& title) {
  return "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"650\" height=\"50\" "
         "background=\"subheading.gif\">\n"
         "<tr><td align=\"left\" width=\"100%\"><font face=\"courier new\" size=\"5\">"
         "&nbsp;&nbsp;&nbsp;&nbsp;<b>" +
         title +
         "</b></font></td></tr>\n"
         "</table>\n"
         "<table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" width=\"80%\""
         "bordercolor=\"#000000\" bordercolordark=\"#FFFFFF\"bordercolorlight=\"#000000\">"
         "<tr>\n";
}

// A row with three cells; comment null for an empty comment cell.
std::string row(const std::string& name, const std::string& second, const char* comment) {
  // Nothing is escaped here. Callers pass the cells in the form the page must show, so a test of
  // escaping spells out the entities itself.
  std::string text = "<tr><td align=\"left\" width=\"20%\"><b>" + name + "</b></td>\n" +
                     "<td align=\"left\" width=\"30%\">" + second + "</td>\n" +
                     "<td align=\"left\" width=\"50%\">";
  // Comment texts in the tables begin with a blank, because the page keeps whatever follows the
  // two slashes in the source.
  if (comment != nullptr) text += std::string("<em>") + comment + "</em>";
  return text + "</td></tr>\n";
}

// Debug flags have no description column, so this row has two cells of half the width each.
std::string debugRow(const std::string& name, const char* comment) {
  std::string text = "<tr><td align=\"left\" width=\"50%\"><b>" + name + "</b></td>\n" +
                     "<td align=\"left\" width=\"50%\">";
  if (comment != nullptr) text += std::string("<em>") + comment + "</em>";
  return text + "</td></tr>\n";
}

// Closes the table that heading() left open; a section with rows needs both.
const std::string kEnd = "</table>\n";

// Rows follow the order of the name tests in the handler, not that of the registrations. Reads
// found in the handler win over a registered description. For comments the one at the handler's
// test wins, and the one at the registration fills in when the test has none.
TEST_F(VqDocumentTest, WritesMessagesSection) {
  // The expected brackets follow one pattern: a last registered argument of type bool or integer
  // is shown as optional, a float or vector is not. So two bools give "bool, [bool]", while an
  // integer with the names a and b followed by a float gives "(a | b), float". With the integer
  // last, the names stand in the square brackets alone, as "[a | b]".
  struct Case {
    const char* name;
    // Order within the source matters. In the case that registers again, "a" first gets two bools,
    // and its second registration at index 0 discards both, leaving "two floats". A
    // dontSaveNetMessage placed before the registration leaves the row in place.
    std::string source;
    // Empty when no row is expected: the heading and the closing tag are then left out as well,
    // not just the rows.
    std::string section;
  } cases[] = {
      {"no handler test writes nothing",
       constructor("addNetMessage(\"setOn\", 0, VQ_NET_BOOL);") + handler("x = 1;"), ""},
      {"message function without parameters writes nothing",
       constructor("addNetMessage(\"setOn\", 0, VQ_NET_BOOL);") +
           "void Node::message()\n{\nif (msg == \"setOn\") { }\n}\n",
       ""},
      {"only == tests of the message parameter count",
       handler("if (msg != \"a\") { }\nif (other == \"b\") { }\nif (msg) { }"), ""},
      {"two bools, the last optional",
       constructor("addNetMessage(\"setOn\", 0, VQ_NET_BOOL);\n"
                   "addNetMessage(\"setOn\", 1, VQ_NET_BOOL);") +
           handler("if (msg == \"setOn\") { }"),
       heading("Messages") + row("setOn", "bool, [bool]", nullptr) + kEnd},
      {"named values, then float",
       constructor("addNetMessage(\"mode\", 0, VQ_NET_INT);\n"
                   "addNetMessageMap(\"mode\", \"a\", 0);\n"
                   "addNetMessageMap(\"other\", \"z\", 0);\n"
                   "addNetMessageMap(\"mode\", \"b\", 1);\n"
                   "addNetMessage(\"mode\", 1, VQ_NET_FLOAT);") +
           handler("if (msg == \"mode\") { }"),
       heading("Messages") + row("mode", "(a | b), float", nullptr) + kEnd},
      {"named values last, one value, plain integer",
       constructor("addNetMessage(\"mode\", 0, VQ_NET_INT);\n"
                   "addNetMessageMap(\"mode\", \"a\", 0);\n"
                   "addNetMessageMap(\"mode\", \"b\", 1);\n"
                   "addNetMessage(\"one\", 0, VQ_NET_INT);\n"
                   "addNetMessageMap(\"one\", \"a\", 0);\n"
                   "addNetMessage(\"one\", 1, VQ_NET_FLOAT);\n"
                   "addNetMessage(\"count\", 0, VQ_NET_INT);\n"
                   "addNetMessage(\"count\", 1, VQ_NET_INT);") +
           handler("if (msg == \"mode\") { }\nif (msg == \"one\") { }\n"
                   "if (msg == \"count\") { }"),
       heading("Messages") + row("mode", "[a | b]", nullptr) + row("one", "a, float", nullptr) +
           row("count", "integer, [integer]", nullptr) + kEnd},
      {"every argument type",
       constructor("addNetMessage(\"all\", 0, VQ_NET_FLOAT);\n"
                   "addNetMessage(\"all\", 1, VQ_NET_VEC3);\n"
                   "addNetMessage(\"all\", 2, VQ_NET_CLASS);\n"
                   "addNetMessage(\"all\", 3, VQ_NET_NODE);\n"
                   "addNetMessage(\"all\", 4, VQ_NET_FILE);\n"
                   "addNetMessage(\"all\", 5, VQ_NET_STRING);\n"
                   "addNetMessage(\"all\", 6, VQ_NET_STRING_ADD);\n"
                   "addNetMessage(\"all\", 7, VQ_NET_STRING_DELETE);\n"
                   "addNetMessage(\"all\", 8, VQ_NET_VEC2);\n"
                   "addNetMessage(\"all\", 9, VQ_NET_VEC4);\n"
                   "addNetMessage(\"all\", 10, VQ_NET_VECTOR);\n"
                   "addNetMessage(\"all\", 11, VQ_NET_COORD);\n"
                   "addNetMessage(\"all\", 12, VQ_NET_MATRIX);\n"
                   "addNetMessage(\"all\", 13, VQ_NET_BOOL);\n"
                   "addNetMessage(\"all\", 14, VQ_NET_BOOL_NEGATE);") +
           handler("if (msg == \"all\") { }"),
       heading("Messages") +
           row("all",
               "float, three floats, class, node, file, string, string, string, two floats, "
               "four floats, multiple floats, three floats, three floats, sixteen floats, "
               "bool, [bool]",
               nullptr) +
           kEnd},
      {"unknown macro adds only its separator",
       constructor("addNetMessage(\"odd\", 0, VQ_NET_FLOAT);\n"
                   "addNetMessage(\"odd\", 1, VQ_NET_SOMETHING);\n"
                   "addNetMessage(\"odd\", 2, VQ_NET_BOOL);") +
           handler("if (msg == \"odd\") { }"),
       heading("Messages") + row("odd", "float, , [bool]", nullptr) + kEnd},
      {"handler reads win over registrations",
       constructor("addNetMessage(\"level\", 0, VQ_NET_BOOL);") +
           handler("if (msg == \"level\") { v = msg.floatArg(); }"),
       heading("Messages") + row("level", "float", nullptr) + kEnd},
      {"unregistered message reading nothing", handler("if (msg == \"ping\") { pong(); }"),
       heading("Messages") + row("ping", "", nullptr) + kEnd},
      {"comments of the test and of the registration",
       constructor("// turns it on\naddNetMessage(\"setOn\", 0, VQ_NET_BOOL);\n"
                   "// sets the level\naddNetMessage(\"level\", 0, VQ_NET_FLOAT);") +
           handler("if (msg == \"setOn\") { }\n// from the handler\n"
                   "else if (msg == \"level\") { }"),
       heading("Messages") + row("setOn", "[bool]", " turns it on") +
           row("level", "float", " from the handler") + kEnd},
      {"comment cells are sanitized",
       constructor("// <b>on</b> or off, see <a@b.c>\naddNetMessage(\"setOn\", 0, VQ_NET_BOOL);") +
           handler("if (msg == \"setOn\") { }\n// a && b <script>x()</script>\n"
                   "else if (msg == \"level\") { }"),
       heading("Messages") + row("setOn", "[bool]", " <b>on</b> or off, see &lt;a@b.c&gt;") +
           row("level", "", " a &amp;&amp; b &lt;script&gt;x()&lt;/script&gt;") + kEnd},
      {"one row per tested name",
       handler("// either\nif (msg == \"a\" || msg == \"b\") { n = msg.intArg(); }"),
       heading("Messages") + row("a", "integer", " either") + row("b", "integer", " either") +
           kEnd},
      {"dontSaveNetMessage needs a comment and applies to registered descriptions only",
       constructor("addNetMessage(\"hidden\", 0, VQ_NET_BOOL);\n"
                   "addNetMessage(\"shown\", 0, VQ_NET_FLOAT);\n"
                   "addNetMessage(\"read\", 0, VQ_NET_BOOL);\n"
                   "// not saved\ndontSaveNetMessage(\"hidden\");\n"
                   "dontSaveNetMessage(\"shown\");\n"
                   "// not saved either\ndontSaveNetMessage(\"read\");") +
           handler("if (msg == \"hidden\") { }\nif (msg == \"shown\") { }\n"
                   "if (msg == \"read\") { n = msg.intArg(); }"),
       heading("Messages") + row("shown", "float", nullptr) + row("read", "integer", nullptr) +
           kEnd},
      {"dontSave before registering has no effect; registering again replaces",
       constructor("// too early\ndontSaveNetMessage(\"c\");\n"
                   "addNetMessage(\"c\", 0, VQ_NET_FLOAT);\n"
                   "addNetMessage(\"a\", 0, VQ_NET_BOOL);\n"
                   "addNetMessage(\"a\", 1, VQ_NET_BOOL);\n"
                   "addNetMessage(\"b\", 0, VQ_NET_FLOAT);\n"
                   "addNetMessage(\"a\", 0, VQ_NET_VEC2);") +
           handler("if (msg == \"c\") { }\nif (msg == \"a\") { }\nif (msg == \"b\") { }"),
       heading("Messages") + row("c", "float", nullptr) + row("a", "two floats", nullptr) +
           row("b", "float", nullptr) + kEnd},
      {"names and descriptions are escaped, comments are not",
       handler("// <i>raw</i>\nif (msg == \"a<b\") {\n"
               "if (msg.stringArg() == \"x&y\" || msg.stringArg() == \"\\\"q\\\"\") { } }"),
       heading("Messages") + row("a&lt;b", "(x&amp;y | \\&quot;q\\&quot;)", " <i>raw</i>") + kEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The directive itself stays on the page, with its section after it. The line break is
    // expected although the template text ends without one.
    EXPECT_EQ(std::string(kMessagesDirective) + "\n" + c.section,
              page(kMessagesDirective, c.source));
  }
}

// The first case pins the least number of arguments: eventOccurred without any, addNetKey with two
// and debugFlag with one produce no rows.
TEST_F(VqDocumentTest, WritesEventsKeysAndDebugsSections) {
  const std::string templateText =
      "<meta name=\"kroDocument\" content=\"events\">\n"
      "<meta name=\"kroDocument\" content=\"keys\">\n"
      "<meta name=\"kroDocument\" content=\"debugs\">";
  struct Case {
    const char* name;
    std::string source;
    // The second cell of an event lists the words of its argument text without their values, so
    // "x=1 y=2" gives "x, y" and "a  b=" gives "a, b". A variable that was never assigned is shown
    // by its own name, as with unknown and other.
    std::string events, keys, debugs;
  } cases[] = {
      {"none", handler("eventOccurred();\naddNetKey(\"k\", T);\ndebugFlag(\"f\");"), "", "", ""},
      {"literal names and argument words",
       handler("// raised when done\neventOccurred(\"done\");\n"
               "eventOccurred(\"moved\", \"x=1 y=2\");\n"
               "eventOccurred(\"named\", \"a  b=\");"),
       heading("Events") + row("done", "", " raised when done") + row("moved", "x, y", nullptr) +
           row("named", "a, b", nullptr) + kEnd,
       "", ""},
      {"names built from string variables",
       handler("vqString ev(\"lamp\");\nev += \"Switched\";\n"
               "vqString args = \"state=\";\nargs += \"1 time=0\";\n"
               "eventOccurred(ev, args);\neventOccurred(unknown, other);"),
       heading("Events") + row("lampSwitched", "state, time", nullptr) +
           row("unknown", "other", nullptr) + kEnd,
       "", ""},
      {"rows of nested code in order",
       handler("eventOccurred(\"first\");\nif (x) {\n// inner\neventOccurred(\"<in>\"); }\n"
               "addNetKey(\"on\", VQ_KEY_BOOL, \"a & b\");\n"
               "// the flag\ndebugFlag(\"trace\", false);\ndebugFlag(\"plain\", 0);"),
       heading("Events") + row("first", "", nullptr) + row("&lt;in&gt;", "", " inner") + kEnd,
       heading("Keys") + row("on", "a &amp; b", nullptr) + kEnd,
       heading("Debugs") + debugRow("trace", " the flag") + debugRow("plain", nullptr) + kEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The three directives are expected in any case; a section without rows adds nothing after its
    // own.
    EXPECT_EQ("<meta name=\"kroDocument\" content=\"events\">\n" + c.events +
                  "<meta name=\"kroDocument\" content=\"keys\">\n" + c.keys +
                  "<meta name=\"kroDocument\" content=\"debugs\">\n" + c.debugs,
              page(templateText, c.source));
  }
}

// Writing a section must not use up the collected data, so the second directive yields the same
// table as the first.
TEST_F(VqDocumentTest, RepeatedDirectiveRepeatsSection) {
  std::string source = handler("debugFlag(\"f\", 0);");
  std::string section = heading("Debugs") + debugRow("f", nullptr) + kEnd;
  std::string line = "<meta name=\"kroDocument\" content=\"debugs\">";
  EXPECT_EQ(line + "\n" + section + line + "\n" + section, page(line + "\n" + line, source));
}

// The trace lines of the page, at the levels that show them.
TEST_F(VqDocumentTest, TracesPage) {
  writeFile("vqClass.template",
            "<meta name=\"kroDocument\" content=\"messages\">\n"
            "<meta name=\"kroDocument\" content=\"events\">\n"
            "<meta name=\"kroDocument\" content=\"keys\">");
  // The message mode is described by its registrations, go has neither registrations nor reads,
  // and ev is never assigned, which gives the empty texts in the traces.
  std::string source =
      constructor(
          "addNetMessage(\"mode\", 0, VQ_NET_INT);\n"
          "addNetMessageMap(\"mode\", \"a\", 0);\n"
          "addNetMessageMap(\"mode\", \"b\", 1);\n"
          "addNetKey(\"k\", VQ_KEY_BOOL, \"key\");") +
      handler("if (msg == \"mode\") { }\nif (msg == \"go\") { eventOccurred(ev); }");
  const std::string level2 =
      "vqDocument: netMessage[mode]: [a | b]\n"
      "vqDocument: message[go]: \n"
      "vqDocument:: eventOccurred(ev)\n"
      "vqDocument:: addNetKey(\"k\", VQ_KEY_BOOL, \"key\")\n";
  // Contains the level 2 lines in the same order. For mode the handler walk comes first and
  // returns nothing, and only then is the registered description "[a | b]" used. For go the walk
  // goes down through the call to its argument ev.
  const std::string level3 =
      "vqDocument: addNetMessage(\"mode\", 0, VQ_NET_INT)\n"
      "vqDocument[1]: addNetMessage(\"mode\", 0, VQ_NET_INT)\n"
      "vqDocument[2]: addNetMessage(\"mode\", 0, VQ_NET_INT)\n"
      "vqDocument:  getMessageType[enter]: if (msg == \"mode\")\n"
      "vqDocument: getMessageType[return]: \n"
      "vqDocument: netMessage[mode]: [a | b]\n"
      "vqDocument:  getMessageType[enter]: if (msg == \"go\")\n"
      "vqDocument:  getMessageType[enter]: . . eventOccurred(ev)\n"
      "vqDocument:  getMessageType[enter]: . . . . ev\n"
      "vqDocument: getMessageType[return]: . . . . \n"
      "vqDocument: getMessageType[return]: . . \n"
      "vqDocument: getMessageType[return]: \n"
      "vqDocument: message[go]: \n"
      "vqDocument:: eventOccurred(ev)\n"
      "vqDocument: getString: \n"
      "vqDocument:: addNetKey(\"k\", VQ_KEY_BOOL, \"key\")\n";
  struct Case {
    int level;
    std::string trace;
  } cases[] = {{1, ""}, {2, level2}, {3, level3}};
  // Each level gets a newly analyzed document, so the traces cannot depend on an earlier report.
  // The level is raised between analysis and report, which keeps the expected text to the report's
  // own lines.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    vqDocument document;
    analyze(document, source);
    vqDocumentTestPeer::setDebug(document, c.level);
    ::testing::internal::CaptureStdout();
    document.report();
    EXPECT_EQ(c.trace, ::testing::internal::GetCapturedStdout());
  }
}

// Sources can nest blocks and calls to any depth; the walks must not run out of stack.
TEST_F(VqDocumentTest, DeepTreesAreWalked) {
  // Large enough that a walk using one stack frame or more for each level would be likely to
  // overflow a usual stack.
  const int depth = 100000;
  std::string source = "void Node::message(vqNetMessage& msg)\n{\nif (msg == \"deep\") {\n";
  for (int i = 0; i < depth; ++i) source += "if (x) {\n";
  // The float read, the event and the flag sit inside the innermost block, and the bool read
  // inside the innermost call. The expected "float, bool" therefore appears only if both kinds of
  // nesting are walked to the bottom.
  source += "v = msg.floatArg();\neventOccurred(\"e\");\ndebugFlag(\"d\", 0);\nw = ";
  for (int i = 0; i < depth; ++i) source += "f(";
  source += "msg.boolArg()";
  // The parentheses close the f calls. The braces close the nested ifs plus two more blocks: the
  // if on msg and the function body.
  source += std::string(depth, ')') + ";\n" + std::string(depth + 2, '}') + "\n";
  std::string templateText =
      "<meta name=\"kroDocument\" content=\"messages\">\n"
      "<meta name=\"kroDocument\" content=\"events\">\n"
      "<meta name=\"kroDocument\" content=\"debugs\">";
  EXPECT_EQ("<meta name=\"kroDocument\" content=\"messages\">\n" + heading("Messages") +
                row("deep", "float, bool", nullptr) + kEnd +
                "<meta name=\"kroDocument\" content=\"events\">\n" + heading("Events") +
                row("e", "", nullptr) + kEnd + "<meta name=\"kroDocument\" content=\"debugs\">\n" +
                heading("Debugs") + debugRow("d", nullptr) + kEnd,
            page(templateText, source));
}

TEST_F(VqDocumentTest, MissingTemplateFails) {
  vqDocument document;
  // A name that no directory of the lookup holds: the default one may be installed, or be
  // beside the test in the build tree.
  document.setTemplate("absent.template");
  analyze(document, handler("debugFlag(\"f\", 0);"));
  ::testing::internal::CaptureStdout();
  document.report();
  EXPECT_EQ("kroDocument: class template not found\n", ::testing::internal::GetCapturedStdout());
  EXPECT_TRUE(document.failed());
  // The lookup has to fail before the page is opened, so that no empty or partial page is left
  // behind.
  EXPECT_NE(0, access("node.html", F_OK));
}

TEST_F(VqDocumentTest, UnwritablePageFails) {
  // With a template in place, the lookup succeeds and the failure can come only from opening the
  // page.
  writeFile("vqClass.template", "<html>\n");
  ASSERT_EQ(0, mkdir("node.html", 0755));  // a directory cannot be opened as the page
  vqDocument document;
  analyze(document, handler(""));
  ::testing::internal::CaptureStderr();
  document.report();
  // This error goes to standard error, unlike the missing template, which is reported on standard
  // output. The second line is the path followed by the system's own text for the failed open, so
  // its wording comes from the C library.
  EXPECT_EQ("ERROR: kroDocument could not create page 'node.html'\nnode.html: Is a directory\n",
            ::testing::internal::GetCapturedStderr());
  EXPECT_TRUE(document.failed());
}

}  // namespace
