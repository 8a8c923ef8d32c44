// author: the kroScriptor team
// description: Describes the arguments a message handler reads
// revision: 12/16/26 documentation tags
// category: Message tool

// How a handler's reads become a description.
//
// describe() walks the children of one object and describes the argument reads it finds
// below them, in source order. A read is a call on the handler's message parameter (say
// msg.boolArg); a loop around reads makes them "multiple"; a chain of if/elseif/else
// statements whose branches read different things becomes one group of alternatives joined by
// " | " (in parentheses when there are several, in brackets when an else branch that reads
// nothing and reports no error makes the whole group optional). A new "if" closes the pending
// group; so does any read outside it. Conditions that compare msg.stringArg with literals
// contribute the literals as named options, and vector reads in a condition count as reads.
//
// The analysis makes trees of any depth (nested blocks, calls nested in one argument list),
// so the walk keeps its own stack of frames instead of recursing. The trace lines carry the
// label of the message page, whose recognition they show.

#include "vqArgumentDescriber.h"

#include <cstdio>

#include "kroStatement.h"
#include "kroTrace.h"
#include "kroVariable.h"

namespace {

using ArgumentType = vqArgumentDescriber::ArgumentType;

// Words that more than one type uses.
const char kBool[] = "bool";
const char kString[] = "string";
const char kThreeFloats[] = "three floats";

// The types that handlers read come first, in the order a call is tested against them.
const ArgumentType kArgumentTypes[] = {
    // macro, words, times, read, readInCondition, optionalWhenLast, namedValues
    {"VQ_NET_BOOL", kBool, 1, ".boolArg", false, true, false},
    {"VQ_NET_INT", "integer", 1, ".intArg", false, true, true},
    {"VQ_NET_FLOAT", "float", 1, ".floatArg", false, false, false},
    {"VQ_NET_STRING", kString, 1, ".stringArg", false, false, false},
    {"VQ_NET_VEC2", "two floats", 1, ".getVec2Args", true, false, false},
    {"VQ_NET_VEC3", kThreeFloats, 1, ".getVec3Args", true, false, false},
    {"VQ_NET_VEC4", "four floats", 1, ".getVec4Args", true, false, false},
    {"VQ_NET_BOOL_NEGATE", kBool, 1, nullptr, false, true, false},
    {"VQ_NET_STRING_ADD", kString, 1, nullptr, false, false, false},
    {"VQ_NET_STRING_DELETE", kString, 1, nullptr, false, false, false},
    {"VQ_NET_CLASS", "class", 1, nullptr, false, false, false},
    {"VQ_NET_NODE", "node", 1, nullptr, false, false, false},
    {"VQ_NET_FILE", "file", 1, nullptr, false, false, false},
    {"VQ_NET_VECTOR", "multiple floats", 1, nullptr, false, false, false},
    {"VQ_NET_COORD", kThreeFloats, 2, nullptr, false, false, false},
    {"VQ_NET_MATRIX", "sixteen floats", 1, nullptr, false, false, false},
};

// The words of the argument that the call `variable` reads from the message parameter, or
// the empty text for any other variable. In a condition only the reads that may stand there
// count.
const char* readWords(const kroVariable& variable, const vqString& message, bool inCondition) {
  if (!variable.name.beginsWith(message)) return "";
  for (const ArgumentType& type : kArgumentTypes) {
    if (type.read == nullptr || (inCondition && !type.readInCondition)) continue;
    if (variable.name.contains(type.read)) return type.words;
  }
  return "";
}

}  // namespace

const vqArgumentDescriber::ArgumentType* vqArgumentDescriber::registeredType(
    const vqString& macro) {
  for (const ArgumentType& type : kArgumentTypes) {
    if (macro == type.macro) return &type;
  }
  return nullptr;
}

void vqArgumentDescriber::appendWords(const ArgumentType& type, bool optional, vqString* out) {
  if (optional) out->append("[");
  for (int i = 0; i < type.times; ++i) {
    if (i > 0) out->append(", ");
    out->append(type.words);
  }
  if (optional) out->append("]");
}

// The state of describe() at one level of the tree: the walk over one object's children with
// the description built so far, and what is pending for the child being described below.
struct vqArgumentDescriber::Frame {
  // Makes the frame new for the walk over o's children; the strings keep their buffers.
  void reset(kroObject* o) {
    object = o;
    next = 0;
    string.clear();
    numStrings = 0;
    statementString.clear();
    numStatements = 0;
    grouped = false;
    optional = false;
    pending = kNone;
    child = nullptr;
    statementOptions.clear();
    numStatementOptions = 0;
    statementArgs.clear();
    numStatementArgs = 0;
    variableString.clear();
  }

  kroObject* object = nullptr;
  int next = 0;
  vqString string;  // the description so far, with numStrings items
  int numStrings = 0;
  vqString statementString;  // the pending group of alternatives
  int numStatements = 0;
  bool grouped = false;
  bool optional = false;

  enum Pending { kNone, kLoop, kStatement, kVariable };
  Pending pending = kNone;
  kroObject* child = nullptr;
  vqString statementOptions;
  int numStatementOptions = 0;
  vqString statementArgs;
  int numStatementArgs = 0;
  vqString variableString;
};

vqArgumentDescriber::vqArgumentDescriber(int debug) : debug_(debug) {}

vqArgumentDescriber::~vqArgumentDescriber() = default;

void vqArgumentDescriber::trace(const char* msg, const vqString& data, int level, int count) {
  if (debug_ <= level) return;
  vqString text(msg);
  if (count != 0) {
    char number[16];
    snprintf(number, sizeof(number), "[%d]", count);
    text.append(number);
  }
  text.append(": ");
  for (size_t i = 1; i < depth_; ++i) text.append(". . ");
  text.append(data);
  kroTrace::line("", text);
}

void vqArgumentDescriber::addSubstring(vqString& string, const vqString& substring, int count,
                                       bool grouped, bool optional) {
  if (count > 1) string.append(", ");
  if (grouped) {
    string.append(optional ? "[" : "(");
    string.append(substring);
    string.append(optional ? "]" : ")");
  } else if (optional) {
    string.append("[");
    string.append(substring);
    string.append("]");
  } else {
    string.append(substring);
  }
  if (debug_ > 3) {
    char head[80];
    snprintf(head, sizeof(head), "vqDocument:    addSubstring[%d,%d,%d]: ", count, grouped ? 1 : 0,
             optional ? 1 : 0);
    vqString text(head);
    for (size_t i = 1; i < depth_; ++i) text.append(". . ");
    text.append(string);
    kroTrace::line("", text);
  }
}

vqString vqArgumentDescriber::describe(kroObject* object, const vqString& message) {
  // One frame per level of the walk; a child that needs its own description pushes a frame,
  // and the frame's result comes back to the parent as subString.
  auto enter = [&](kroObject* o) {
    ++depth_;
    // The printed form is only made when it is traced: it costs a walk of o's arguments.
    if (debug_ > 2) trace("vqDocument:  getMessageType[enter]", o->print(), 2, 0);
    if (depth_ > frames_.size()) frames_.emplace_back(new Frame);
    frames_[depth_ - 1]->reset(o);
  };
  // Writes the pending group of alternatives into the frame's result.
  auto flush = [&](Frame& f) {
    addSubstring(f.string, f.statementString, f.numStrings, f.grouped, f.optional);
    f.statementString.clear();
    f.numStatements = 0;
    f.grouped = false;
    f.optional = false;
  };

  enter(object);
  vqString subString;
  for (;;) {
    Frame& f = *frames_[depth_ - 1];
    if (f.pending == Frame::kLoop) {
      if (subString.length() > 0) {
        if (f.numStatements > 0) flush(f);
        ++f.numStrings;
        if (f.numStrings > 1) f.string.append(", ");
        f.string.append("multiple ");
        f.string.append(subString);
      }
    } else if (f.pending == Frame::kStatement) {
      kroStatement* statement = static_cast<kroStatement*>(f.child);
      if (f.numStatementOptions > 0 || f.numStatementArgs > 0 || subString.length() > 0) {
        // The statement is one alternative of the pending group.
        if (statement->name == "if" && f.numStatements > 0) {
          if (f.numStatements > 1) f.grouped = true;
          flush(f);
        }
        ++f.numStatements;
        if (f.numStatements == 1) {
          ++f.numStrings;
        } else {
          f.statementString.append(" | ");
        }
        if (f.numStatementOptions > 0) {
          if (f.numStatementOptions >= 2 && (f.numStatementArgs >= 1 || subString.length() > 0)) {
            f.statementString.append("(");
            f.statementString.append(f.statementOptions);
            f.statementString.append(")");
          } else {
            f.statementString.append(f.statementOptions);
          }
          trace("vqDocument:     statement[options]", f.statementString, 3, 0);
        }
        if (f.numStatementArgs > 0) {
          if (f.numStatementOptions > 0) f.statementString.append(", ");
          f.statementString.append(f.statementArgs);
          trace("vqDocument:   statement[arguments]", f.statementString, 3, 0);
        }
        if (subString.length() > 0) {
          if (f.numStatementOptions > 0 || f.numStatementArgs > 0) {
            f.statementString.append(", ");
          }
          f.statementString.append(subString);
          trace("vqDocument:   statement[substring]", f.statementString, 3, 0);
        }
        if (f.numStatements > 1 || (f.numStatementOptions > 1 && f.numStatementArgs == 0)) {
          f.grouped = true;
        }
      }
      // An else branch that reads nothing and reports no error makes the group optional.
      if (statement->name == "else" && subString.length() == 0) {
        f.optional = true;
        for (int c = 0; c < statement->numChildren(); ++c) {
          kroObject* child = statement->child(c);
          if (child->kind() != kroObject::Kind::kVariable) continue;
          kroVariable* call = static_cast<kroVariable*>(child);
          if (call->type == "functioncall" && call->name.beginsWith(message) &&
              call->name.contains(".error")) {
            f.optional = false;
          }
        }
      }
    } else if (f.pending == Frame::kVariable) {
      if (f.variableString.length() > 0 || subString.length() > 0) {
        if (f.numStatements > 0) flush(f);
        ++f.numStrings;
        if (f.numStrings > 1) f.string.append(", ");
        f.string.append(f.variableString);
        if (subString.length() > 0) {
          if (f.variableString.length() > 0) f.string.append(", ");
          f.string.append(subString);
        }
        trace("vqDocument:         variableString", f.variableString, 3, 0);
      }
    }
    f.pending = Frame::kNone;

    if (f.next >= f.object->numChildren()) {
      if (f.numStatements > 0) {
        addSubstring(f.string, f.statementString, f.numStrings, f.grouped, f.optional);
      }
      trace("vqDocument: getMessageType[return]", f.string, 2, 0);
      subString = f.string;
      if (--depth_ == 0) return subString;
      continue;
    }

    kroObject* child = f.object->child(f.next++);
    f.child = child;
    if (child->kind() == kroObject::Kind::kStatement) {
      kroStatement* statement = static_cast<kroStatement*>(child);
      if (statement->name == "for" || statement->name == "while" || statement->name == "do") {
        // A loop's own conditions are not examined.
        f.pending = Frame::kLoop;
        enter(child);
        continue;
      }
      // Named options: the literals that msg.stringArg is compared with.
      f.statementOptions.clear();
      f.numStatementOptions = 0;
      for (const auto& condition : statement->args) {
        const vqString& first = condition->first.name;
        if (first.beginsWith(message) && first.contains(".stringArg") && condition->test == "==") {
          ++f.numStatementOptions;
          if (f.numStatementOptions > 1) f.statementOptions.append(" | ");
          f.statementOptions.append(condition->second.name);
          trace("vqDocument:             options", f.statementOptions, 3, f.numStatementOptions);
        }
      }
      // Vector arguments read in the condition itself.
      f.statementArgs.clear();
      f.numStatementArgs = 0;
      for (const auto& condition : statement->args) {
        const char* words = readWords(condition->first, message, true);
        if (words[0] == '\0') continue;
        ++f.numStatementArgs;
        if (f.numStatementArgs > 1) f.statementArgs.append(", ");
        f.statementArgs.append(words);
        trace("vqDocument:           arguments", f.statementArgs, 3, f.numStatementArgs);
      }
      f.pending = Frame::kStatement;
      enter(child);
    } else if (child->kind() == kroObject::Kind::kVariable) {
      kroVariable* variable = static_cast<kroVariable*>(child);
      f.variableString =
          variable->type == "functioncall" ? readWords(*variable, message, false) : "";
      // Reads nested in the variable: a call as an assigned value or as an argument.
      f.pending = Frame::kVariable;
      enter(child);
    }
    // Comments and other kinds of object are passed over.
  }
}
