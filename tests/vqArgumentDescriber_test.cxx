/*
 * Checks how a vqArgumentDescriber turns the argument reads in a message handler into a short text
 * such as "(bool | integer), float", and what it prints while doing so. The Node helper wraps a
 * handler body in a full function, analyzes it through a scratch file and hands out the function
 * object. The tests pass that object to describe together with the parameter name msg, then
 * compare the returned text and, in the second test, the captured standard output.
 */
#include "vqArgumentDescriber.h"

#include <gtest/gtest.h>

#include <string>

#include "kroFunction.h"
#include "test_support.h"
#include "vqDocument.h"

namespace {

// A node source holding one message handler with body, analyzed as the message page analyzes
// it, with the debug level unset.
class Node : public vqDocument {
 public:
  // The scratch directory is a local, so the source file is gone once construction ends. What the
  // tests use afterwards is the tree held under root, which lives as long as this object.
  explicit Node(const std::string& body) {
    DebugLevel unset(nullptr);
    ScratchDir dir;
    analyze(dir.write("node.cxx", "void Node::message(vqNetMessage& msg)\n{\n" + body + "\n}\n")
                .c_str());
  }

  // The handler function, or null.
  kroObject* handler() const {
    for (int i = 0; i < root->numChildren(); ++i) {
      kroObject* child = root->child(i);
      // The type is tested before the cast because static_cast checks nothing at run time. Only
      // direct children of root are searched, and the first function named message is taken.
      if (child->objectType() == "function" &&
          static_cast<kroFunction*>(child)->name == "message") {
        return child;
      }
    }
    return nullptr;
  }
};

// Describes the reads of a handler from its source text. One describer describes every case,
// as the page has it describe every handler test: nothing of one walk may reach the next.
TEST(vqArgumentDescriber, DescribesHandlerReads) {
  // In the expected texts a comma separates reads in sequence, bars separate alternatives, round
  // brackets group them, square brackets mark a group as optional and "multiple" precedes the
  // reads of a loop. For example, an if reading a bool with an else reading an integer gives
  // "(bool | integer)", and a float read after both branches closes that group, giving "(bool |
  // integer), float".
  struct Case {
    const char* name;
    const char* body;
    const char* description;
  } cases[] = {
      {"nothing read", "x = 1;\nsetOn(flag);\nif (x) { y = 2; }", ""},
      {"reads in sequence", "a = msg.boolArg();\nb = msg.intArg();\nc = msg.floatArg();",
       "bool, integer, float"},
      {"reads of every kind",
       "s = msg.stringArg();\nmsg.getVec2Args(p);\nmsg.getVec3Args(q);\nmsg.getVec4Args(r);",
       "string, two floats, three floats, four floats"},
      {"names ignore case", "a = MSG.BOOLARG();", "bool"},
      {"other calls on msg", "msg.reply(1);\nn = other.intArg();", ""},
      {"read nested in a call argument", "setLevel(clamp(msg.floatArg()));", "float"},
      {"options from string tests",
       "if (msg.stringArg() == \"on\" || msg.stringArg() == \"off\") { flag = 1; }", "(on | off)"},
      {"one option", "if (msg.stringArg() == \"on\") { flag = 1; }", "on"},
      {"options with a vector condition",
       "if (msg.stringArg() == \"on\" || msg.stringArg() == \"off\" || msg.getVec3Args(v)) "
       "{ flag = 1; }",
       "(on | off), three floats"},
      {"options with a read in the branch",
       "if (msg.stringArg() == \"on\" || msg.stringArg() == \"off\") { n = msg.intArg(); }",
       "((on | off), integer)"},
      {"vector condition alone", "if (msg.getVec2Args(v)) { flag = 1; }", "two floats"},
      {"vector conditions in order", "if (msg.getVec4Args(a) && msg.getVec2Args(b)) { flag = 1; }",
       "four floats, two floats"},
      {"only vector reads count in a condition", "if (msg.intArg() > 3) { flag = 1; }", ""},
      {"two ifs", "if (x) { a = msg.boolArg(); }\nif (y) { b = msg.intArg(); }", "bool, integer"},
      {"if and else", "if (x) { a = msg.boolArg(); }\nelse { b = msg.intArg(); }",
       "(bool | integer)"},
      {"if, elseif, else",
       "if (x) { a = msg.boolArg(); }\nelse if (y) { b = msg.intArg(); }\n"
       "else { c = msg.floatArg(); }",
       "(bool | integer | float)"},
      {"elseif keeps the group open",
       "if (x) { a = msg.boolArg(); }\nelse if (y) { b = msg.intArg(); }\n"
       "else if (z) { c = msg.floatArg(); }",
       "(bool | integer | float)"},
      {"a read closes the group",
       "if (x) { a = msg.boolArg(); }\nelse { b = msg.intArg(); }\nc = msg.floatArg();",
       "(bool | integer), float"},
      {"a new if closes the group",
       "if (x) { a = msg.boolArg(); }\nelse { b = msg.intArg(); }\n"
       "if (y) { c = msg.floatArg(); }",
       "(bool | integer), float"},
      {"else reading nothing makes it optional",
       "if (x) { a = msg.floatArg(); }\nelse { reset(); }", "[float]"},
      {"optional group of alternatives",
       "if (x) { a = msg.boolArg(); }\nelse if (y) { b = msg.intArg(); }\nelse { reset(); }",
       "[bool | integer]"},
      {"error call in else keeps it required",
       "if (x) { a = msg.floatArg(); }\nelse { msg.error(\"bad value\"); }", "float"},
      {"for loop", "for (i = 0; i < n; i++) { v = msg.floatArg(); }", "multiple float"},
      {"while loop with two reads", "while (more) { a = msg.intArg(); b = msg.boolArg(); }",
       "multiple integer, bool"},
      {"loop closes the group",
       "if (x) { a = msg.boolArg(); }\nelse { b = msg.intArg(); }\n"
       "for (;;) { c = msg.floatArg(); }",
       "(bool | integer), multiple float"},
      {"nested statements", "if (x) { if (y) { a = msg.boolArg(); } else { b = msg.intArg(); } }",
       "(bool | integer)"},
  };
  vqArgumentDescriber describer(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node node(c.body);
    // A fatal check, since the next line passes the handler on and a null one would not be a
    // description failure but a broken case.
    ASSERT_NE(nullptr, node.handler());
    EXPECT_STREQ(c.description, describer.describe(node.handler(), "msg").c_str());
  }
}

// The trace of one small handler, whole, at the two levels that show recognition lines.
TEST(vqArgumentDescriber, TracesRecognition) {
  Node node(
      "if (msg.stringArg() == \"on\" || msg.stringArg() == \"off\") { flag = 1; }\n"
      "else { level = msg.intArg(); }");
  ASSERT_NE(nullptr, node.handler());
  // The second space before getMessageType makes up for "enter" being one letter shorter than
  // "return", so the two kinds of line align.
  const std::string enter = "vqDocument:  getMessageType[enter]: ";
  const std::string leave = "vqDocument: getMessageType[return]: ";
  // Nesting shows as one more ". . " for each step down, and a return line carries the text found
  // below that statement. The if returns nothing, because its branch reads nothing; its string
  // options appear only in the function's final line, joined there with the integer of the else.
  const std::string level3 = enter + "void  Node::message(vqNetMessage msg&)\n" + enter +
                             ". . if (msg.stringArg() == \"on\" || msg.stringArg() == \"off\")\n" +
                             enter + ". . . . flag = 1\n" + enter + ". . . . . . 1\n" + leave +
                             ". . . . . . \n" + leave + ". . . . \n" + leave + ". . \n" + enter +
                             ". . else\n" + enter + ". . . . level = msg.intArg()\n" + enter +
                             ". . . . . . msg.intArg()\n" + leave + ". . . . . . \n" + leave +
                             ". . . . integer\n" + leave + ". . integer\n" + leave +
                             "(on | off | integer)\n";
  // Level 4 keeps the level 3 lines in their order and puts the intermediate results between them.
  // The options grow from "on" to "on | off" before the if is entered, are taken over after it
  // returns, and are then extended by the else to "on | off | integer", which addSubstring puts in
  // brackets.
  const std::string level4 =
      enter + "void  Node::message(vqNetMessage msg&)\n" +
      "vqDocument:             options[1]: on\n"
      "vqDocument:             options[2]: on | off\n" +
      enter + ". . if (msg.stringArg() == \"on\" || msg.stringArg() == \"off\")\n" + enter +
      ". . . . flag = 1\n" + enter + ". . . . . . 1\n" + leave + ". . . . . . \n" + leave +
      ". . . . \n" + leave + ". . \n" + "vqDocument:     statement[options]: on | off\n" + enter +
      ". . else\n" + enter + ". . . . level = msg.intArg()\n" + enter +
      ". . . . . . msg.intArg()\n" + leave + ". . . . . . \n" +
      "vqDocument:         variableString: . . . . integer\n" + leave + ". . . . integer\n" +
      "vqDocument:         variableString: . . \n" + leave + ". . integer\n" +
      "vqDocument:   statement[substring]: on | off | integer\n"
      "vqDocument:    addSubstring[1,1,0]: (on | off | integer)\n" +
      leave + "(on | off | integer)\n";
  // Level 2 is the boundary case: one below the first level that prints, it must stay silent.
  struct Case {
    int level;
    std::string trace;
  } cases[] = {{2, ""}, {3, level3}, {4, level4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // The level is a constructor argument, so each case needs its own describer, while the
    // analyzed node is shared.
    vqArgumentDescriber describer(c.level);
    ::testing::internal::CaptureStdout();
    vqString description = describer.describe(node.handler(), "msg");
    EXPECT_EQ(c.trace, ::testing::internal::GetCapturedStdout());
    // Tracing must not change the result, so the same text is expected at the three levels.
    EXPECT_STREQ("(on | off | integer)", description.c_str());
  }
}

}  // namespace
