// How the message recognition works.
//
// getMessageType walks the children of one object and describes the argument reads it finds
// below them, in source order. A read is a call on the handler's message parameter (say
// msg.boolArg); a loop around reads makes them "multiple"; a chain of if/elseif/else
// statements whose branches read different things becomes one group of alternatives joined by
// " | " (in parentheses when there are several, in brackets when an else branch that reads
// nothing and reports no error makes the whole group optional). A new "if" closes the pending
// group; so does any read outside it. Conditions that compare msg.stringArg with literals
// contribute the literals as named options.
//
// The Messages section combines two sources: the registrations in the constructors
// (addNetMessage, addNetMessageMap, dontSaveNetMessage) give each message's declared
// arguments, and each "==" test of the handler's message parameter gives a row, described
// from the handler code when that reads anything and from the registrations otherwise.
//
// The analysis makes trees of any depth (nested blocks, calls nested in one argument list),
// so getMessageType and the section walks keep their own stacks instead of recursing.

#include "vqDocument.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "kroComment.h"
#include "kroHtml.h"
#include "kroPageTemplate.h"
#include "kroStatement.h"
#include "kroTrace.h"

namespace {

// The object as a variable, or null when it is another kind of code object.
kroVariable* asVariable(kroObject* object) {
  if (object == nullptr || object->objectType() != "variable") return nullptr;
  return static_cast<kroVariable*>(object);
}

// The object as a call named name with numArgs arguments (any number when numArgs is -1),
// or null.
kroVariable* registrationCall(kroObject* object, const char* name, int numArgs) {
  kroVariable* call = asVariable(object);
  if (call == nullptr || call->type != "functioncall" || call->name != name) return nullptr;
  if (numArgs >= 0 && call->numChildren() != numArgs) return nullptr;
  return call;
}

// The name of argument i of a call; arguments are always variables.
const vqString& argName(kroVariable* call, int i) {
  return static_cast<kroVariable*>(call->child(i))->name;
}

// The child just before index i of parent when it is a comment, else null.
kroObject* commentBefore(kroObject* parent, int i) {
  kroObject* before = parent->child(i - 1);
  if (before == nullptr || before->objectType() != "comment") return nullptr;
  return before;
}

void writeText(std::ofstream& fout, const vqString& text) {
  fout.write(text.data(), text.length());
}

// The comment cell's content: the comment, emphasised, or nothing.
void writeCommentCell(std::ofstream& fout, const char* open, const vqString* comment) {
  fout << open;
  if (comment != nullptr) {
    fout << "<em>";
    kroHtml::writeSanitized(fout, *comment);
    fout << "</em>";
  }
  fout << "</td></tr>\n";
}

// A row of the Messages, Events and Keys tables.
void writeRow(std::ofstream& fout, const vqString& name, const vqString& second,
              const vqString* comment) {
  fout << "<tr><td align=\"left\" width=\"20%\"><b>";
  kroHtml::writeEscaped(fout, name);
  fout << "</b></td>\n<td align=\"left\" width=\"30%\">";
  kroHtml::writeEscaped(fout, second);
  fout << "</td>\n";
  writeCommentCell(fout, "<td align=\"left\" width=\"50%\">", comment);
}

// The comment of a row: the comment just before index i of parent, printed into storage.
const vqString* rowComment(kroObject* parent, int i, vqString* storage) {
  kroObject* comment = commentBefore(parent, i);
  if (comment == nullptr) return nullptr;
  *storage = comment->print();
  return storage;
}

// The words of text, separated by ", ", each without the "=" and what follows it.
vqString argumentWords(const vqString& text) {
  vqString out;
  int index = 0;
  while (auto word = std::unique_ptr<vqString>(text.nextToken(" ", &index))) {
    if (out.length() > 0) out.append(", ");
    int equals = word->find('=', 0);
    if (equals != vqString::npos) word->erase(equals, vqString::npos);
    out.append(*word);
  }
  return out;
}

// Calls visit(parent, i) for the i-th child of parent, for every object below top, each
// after everything below it: the rows of a subtree come before the row of its own root. The
// walk keeps its own stack, so trees of any depth are walked.
template <typename Visit>
void visitAfterSubtrees(kroObject* top, Visit visit) {
  struct Level {
    kroObject* object;
    int next;
  };
  std::vector<Level> stack{{top, 0}};
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.next < level.object->numChildren()) {
      kroObject* child = level.object->child(level.next++);
      stack.push_back({child, 0});
      continue;
    }
    stack.pop_back();
    if (!stack.empty()) visit(stack.back().object, stack.back().next - 1);
  }
}

// The argument type that a read of the message parameter names, or the empty text for any
// other variable.
const char* readWord(kroVariable* variable, const vqString& message) {
  if (variable->type != "functioncall" || !variable->name.beginsWith(message)) return "";
  const vqString& name = variable->name;
  if (name.contains(".boolArg")) return "bool";
  if (name.contains(".intArg")) return "integer";
  if (name.contains(".floatArg")) return "float";
  if (name.contains(".stringArg")) return "string";
  if (name.contains(".getVec2Args")) return "two floats";
  if (name.contains(".getVec3Args")) return "three floats";
  if (name.contains(".getVec4Args")) return "four floats";
  return "";
}

}  // namespace

// The state of getMessageType at one level of the tree: the walk over one object's children
// with the description built so far, and what is pending for the child being described below.
struct vqDocument::DescribeFrame {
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

vqDocument::vqDocument() : tableBegin(false), debugEntry(0) {
  templateFile = "vqClass.template";
  types.insert("vqString");
}

vqDocument::~vqDocument() = default;

void vqDocument::debugPrint(const char* msg, const vqString& data, int level, int count) {
  if (debug <= level) return;
  vqString text(msg);
  if (count != 0) {
    char number[16];
    snprintf(number, sizeof(number), "[%d]", count);
    text.append(number);
  }
  text.append(": ");
  for (int i = 1; i < debugEntry; ++i) text.append(". . ");
  text.append(data);
  kroTrace::line("", text);
}

void vqDocument::addSubstring(vqString& string, const vqString& substring, int count,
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
  if (debug > 3) {
    char head[80];
    snprintf(head, sizeof(head), "vqDocument:    addSubstring[%d,%d,%d]: ", count,
             grouped ? 1 : 0, optional ? 1 : 0);
    vqString text(head);
    for (int i = 1; i < debugEntry; ++i) text.append(". . ");
    text.append(string);
    kroTrace::line("", text);
  }
}

vqString vqDocument::getMessageType(kroObject* object, const vqString& message) {
  // One frame per level of the walk; a child that needs its own description pushes a frame,
  // and the frame's result comes back to the parent as subString.
  // The frames in use are describeFrames_[0, depth); frames never move.
  size_t depth = 0;
  auto enter = [&](kroObject* o) {
    ++debugEntry;
    // The printed form is only made when it is traced: it costs a walk of o's arguments.
    if (debug > 2) debugPrint("vqDocument:  getMessageType[enter]", o->print(), 2, 0);
    if (depth == describeFrames_.size()) describeFrames_.emplace_back(new DescribeFrame);
    describeFrames_[depth++]->reset(o);
  };
  // Writes the pending group of alternatives into the frame's result.
  auto flush = [&](DescribeFrame& f) {
    addSubstring(f.string, f.statementString, f.numStrings, f.grouped, f.optional);
    f.statementString.clear();
    f.numStatements = 0;
    f.grouped = false;
    f.optional = false;
  };

  enter(object);
  vqString subString;
  for (;;) {
    DescribeFrame& f = *describeFrames_[depth - 1];
    if (f.pending == DescribeFrame::kLoop) {
      if (subString.length() > 0) {
        if (f.numStatements > 0) flush(f);
        ++f.numStrings;
        if (f.numStrings > 1) f.string.append(", ");
        f.string.append("multiple ");
        f.string.append(subString);
      }
    } else if (f.pending == DescribeFrame::kStatement) {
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
          if (f.numStatementOptions >= 2 &&
              (f.numStatementArgs >= 1 || subString.length() > 0)) {
            f.statementString.append("(");
            f.statementString.append(f.statementOptions);
            f.statementString.append(")");
          } else {
            f.statementString.append(f.statementOptions);
          }
          debugPrint("vqDocument:     statement[options]", f.statementString, 3, 0);
        }
        if (f.numStatementArgs > 0) {
          if (f.numStatementOptions > 0) f.statementString.append(", ");
          f.statementString.append(f.statementArgs);
          debugPrint("vqDocument:   statement[arguments]", f.statementString, 3, 0);
        }
        if (subString.length() > 0) {
          if (f.numStatementOptions > 0 || f.numStatementArgs > 0) {
            f.statementString.append(", ");
          }
          f.statementString.append(subString);
          debugPrint("vqDocument:   statement[substring]", f.statementString, 3, 0);
        }
        if (f.numStatements > 1 || (f.numStatementOptions > 1 && f.numStatementArgs == 0)) {
          f.grouped = true;
        }
      }
      // An else branch that reads nothing and reports no error makes the group optional.
      if (statement->name == "else" && subString.length() == 0) {
        f.optional = true;
        for (int c = 0; c < statement->numChildren(); ++c) {
          kroVariable* call = asVariable(statement->child(c));
          if (call != nullptr && call->type == "functioncall" &&
              call->name.beginsWith(message) && call->name.contains(".error")) {
            f.optional = false;
          }
        }
      }
    } else if (f.pending == DescribeFrame::kVariable) {
      if (f.variableString.length() > 0 || subString.length() > 0) {
        if (f.numStatements > 0) flush(f);
        ++f.numStrings;
        if (f.numStrings > 1) f.string.append(", ");
        f.string.append(f.variableString);
        if (subString.length() > 0) {
          if (f.variableString.length() > 0) f.string.append(", ");
          f.string.append(subString);
        }
        debugPrint("vqDocument:         variableString", f.variableString, 3, 0);
      }
    }
    f.pending = DescribeFrame::kNone;

    if (f.next >= f.object->numChildren()) {
      if (f.numStatements > 0) {
        addSubstring(f.string, f.statementString, f.numStrings, f.grouped, f.optional);
      }
      debugPrint("vqDocument: getMessageType[return]", f.string, 2, 0);
      --debugEntry;
      subString = f.string;
      if (--depth == 0) return subString;
      continue;
    }

    kroObject* child = f.object->child(f.next++);
    f.child = child;
    if (child->objectType() == "statement") {
      kroStatement* statement = static_cast<kroStatement*>(child);
      if (statement->name == "for" || statement->name == "while" || statement->name == "do") {
        // A loop's own conditions are not examined.
        f.pending = DescribeFrame::kLoop;
        enter(child);
        continue;
      }
      // Named options: the literals that msg.stringArg is compared with.
      f.statementOptions.clear();
      f.numStatementOptions = 0;
      for (const auto& condition : statement->args) {
        const vqString& first = condition->first.name;
        if (first.beginsWith(message) && first.contains(".stringArg") &&
            condition->test == "==") {
          ++f.numStatementOptions;
          if (f.numStatementOptions > 1) f.statementOptions.append(" | ");
          f.statementOptions.append(condition->second.name);
          debugPrint("vqDocument:             options", f.statementOptions, 3,
                     f.numStatementOptions);
        }
      }
      // Vector arguments read in the condition itself.
      f.statementArgs.clear();
      f.numStatementArgs = 0;
      for (const auto& condition : statement->args) {
        const vqString& first = condition->first.name;
        if (!first.beginsWith(message)) continue;
        const char* word = nullptr;
        if (first.contains(".getVec2Args")) {
          word = "two floats";
        } else if (first.contains(".getVec3Args")) {
          word = "three floats";
        } else if (first.contains(".getVec4Args")) {
          word = "four floats";
        }
        if (word == nullptr) continue;
        ++f.numStatementArgs;
        if (f.numStatementArgs > 1) f.statementArgs.append(", ");
        f.statementArgs.append(word);
        debugPrint("vqDocument:           arguments", f.statementArgs, 3, f.numStatementArgs);
      }
      f.pending = DescribeFrame::kStatement;
      enter(child);
    } else if (child->objectType() == "variable") {
      kroVariable* variable = static_cast<kroVariable*>(child);
      f.variableString = readWord(variable, message);
      // Reads nested in the variable: a call as an assigned value or as an argument.
      f.pending = DescribeFrame::kVariable;
      enter(child);
    }
    // Comments and other kinds of object are passed over.
  }
}

void vqDocument::foldElement(kroVariable* element, vqString& result) {
  if (element->type == "assignment") {
    kroVariable* value = asVariable(element->child(0));
    if (value == nullptr) return;
    vqString piece;
    if (value->type == "text") {
      piece = value->name;
    } else if (value->type == "identifier") {
      bool bracket = result.length() > 0 && result[result.length() - 1] != ' ';
      if (bracket) piece.append("[");
      piece.append(value->name);
      if (bracket) piece.append("]");
    } else {
      piece = value->print();
    }
    if (element->style == 0) {
      result = piece;
    } else if (element->style == 1) {
      result.append(piece);
    }
  } else if (types.count(element->type) > 0) {
    result.clear();
    if (element->numChildren() == 1) {
      kroVariable* value = asVariable(element->child(0));
      if (value != nullptr) result = value->name;
    }
  }
}

namespace {

// FNV-1a over the bytes with A-Z taken as a-z: names that compare equal hash equal.
size_t foldedHash(const vqString& name) {
  size_t hash = 14695981039346656037ULL;
  const char* text = name.data();
  for (int i = 0; i < name.length(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    hash = (hash ^ c) * 1099511628211ULL;
  }
  return hash;
}

// The slot where the search for a variable's place starts: the high bits of a product mix
// the pointer's bits, and the low four are the same for every object.
size_t pointerSlot(const kroVariable* variable, size_t mask) {
  return ((reinterpret_cast<uintptr_t>(variable) >> 4) * 11400714819323198485ULL >> 32) & mask;
}

// A power of two at least twice n, so that runs of used slots stay short.
size_t tableSize(size_t n) {
  size_t size = 16;
  while (size < 2 * n) size *= 2;
  return size;
}

}  // namespace

int vqDocument::findGroup(const vqString& name, size_t hash) const {
  const size_t mask = groupSlots_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const int g = groupSlots_[slot];
    if (g < 0) return -1;
    const NameGroup& group = groups_[g];
    if (group.hash == hash && *group.name == name) return g;
  }
}

int vqDocument::findPosition(const kroVariable* variable) const {
  const size_t mask = positionSlots_.size() - 1;
  for (size_t slot = pointerSlot(variable, mask);; slot = (slot + 1) & mask) {
    const auto& entry = positionSlots_[slot];
    if (entry.first == nullptr) return -1;
    if (entry.first == variable) return entry.second;
  }
}

void vqDocument::indexVariables() {
  indexed_ = true;
  const int n = static_cast<int>(variables.size());
  groups_.clear();
  groupOfPosition_.assign(n, -1);
  groupSlots_.assign(tableSize(n), -1);
  positionSlots_.assign(tableSize(n), {nullptr, 0});
  const size_t groupMask = groupSlots_.size() - 1;
  const size_t positionMask = positionSlots_.size() - 1;
  // Until the places are laid out below, a group's `first` is the place of its first
  // element, whose name stands for the group's.
  for (int i = 0; i < n; ++i) {
    const vqString& name = variables[i]->name;
    const size_t hash = foldedHash(name);
    int g;
    for (size_t slot = hash & groupMask;; slot = (slot + 1) & groupMask) {
      g = groupSlots_[slot];
      if (g < 0) {
        g = static_cast<int>(groups_.size());
        groups_.emplace_back();
        groups_[g].hash = hash;
        groups_[g].name = &name;
        groups_[g].first = i;
        groupSlots_[slot] = g;
        break;
      }
      if (groups_[g].hash == hash && *groups_[g].name == name) break;
    }
    groupOfPosition_[i] = g;
    ++groups_[g].count;
    // A variable listed twice keeps its first place.
    for (size_t slot = pointerSlot(variables[i], positionMask);;
         slot = (slot + 1) & positionMask) {
      auto& entry = positionSlots_[slot];
      if (entry.first == variables[i]) break;
      if (entry.first == nullptr) {
        entry = {variables[i], i};
        break;
      }
    }
  }
  // Each group's places, in list order, one group after the other.
  int next = 0;
  for (NameGroup& group : groups_) {
    group.first = next;
    next += group.count;
    group.count = 0;
  }
  groupPositions_.assign(n, 0);
  for (int i = 0; i < n; ++i) {
    NameGroup& group = groups_[groupOfPosition_[i]];
    groupPositions_[group.first + group.count++] = i;
  }
}

int vqDocument::groupFor(kroVariable* variable, int* end) {
  *end = static_cast<int>(variables.size());
  if (variables.empty()) return -1;
  if (!indexed_) indexVariables();
  const int at = findPosition(variable);
  if (at >= 0) {
    *end = at;
    return groupOfPosition_[at];
  }
  return findGroup(variable->name, foldedHash(variable->name));
}

vqString vqDocument::getString(kroVariable* variable) {
  vqString result;
  // The elements before the variable itself (all of them when it is not listed) that carry its
  // name, in list order.
  int end = 0;
  const int group = groupFor(variable, &end);
  if (group >= 0) {
    NameGroup& elements = groups_[group];
    const int* positions = groupPositions_.data() + elements.first;
    const int count =
        static_cast<int>(std::lower_bound(positions, positions + elements.count, end) - positions);
    int from = 0;
    if (elements.folded > 0 && elements.folded <= count) {
      from = elements.folded;
      result = *elements.text;
    }
    for (int k = from; k < count; ++k) foldElement(variables[positions[k]], result);
    elements.folded = count;
    if (elements.text == nullptr) {
      elements.text.reset(new vqString(result));
    } else {
      *elements.text = result;
    }
  }
  debugPrint("vqDocument: getString", result, 2, 0);
  return result;
}

void vqDocument::printBeginTableHTML(const vqString& title, std::ofstream& fout) {
  if (tableBegin) return;
  fout << "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\""
          " width=\"650\" height=\"50\" background=\"subheading.gif\">\n";
  fout << "<tr><td align=\"left\" width=\"100%\"><font face=\"courier new\" size=\"5\">"
          "&nbsp;&nbsp;&nbsp;&nbsp;<b>";
  writeText(fout, title);
  fout << "</b></font></td></tr>\n";
  fout << "</table>\n";
  fout << "<table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" width=\"80%\""
          "bordercolor=\"#000000\" bordercolordark=\"#FFFFFF\""
          "bordercolorlight=\"#000000\"><tr>\n";
  tableBegin = true;
}

void vqDocument::printEndTableHTML(std::ofstream& fout) {
  if (!tableBegin) return;
  fout << "</table>\n";
  tableBegin = false;
}

void vqDocument::printMessagesHTML(std::ofstream& fout) {
  // Records are only looked up by name, never listed, so they need no order.
  struct NameHash {
    size_t operator()(const vqString& name) const { return foldedHash(name); }
  };
  std::unordered_map<vqString, messageData_, NameHash> messages;

  // Pass 1: the registrations in the constructors.
  for (int f = 0; f < root->numChildren(); ++f) {
    kroObject* function = root->child(f);
    if (function->objectType() != "function" ||
        static_cast<kroFunction*>(function)->style != kroFunction::kConstructor) {
      continue;
    }
    vqString currMessage;
    vqString currArguments;
    vqString currComment;
    messageData_* record = nullptr;  // the record of currMessage; elements never move
    for (int j = 0; j < function->numChildren(); ++j) {
      kroObject* child = function->child(j);
      if (kroVariable* call = registrationCall(child, "addNetMessage", 3)) {
        if (debug > 2) debugPrint("vqDocument", call->print(), 2, 0);
        if (argName(call, 0) != currMessage) {
          if (currMessage.length() > 0) {
            record->args = currArguments;
            record->comment = currComment;
          }
          kroObject* comment = commentBefore(function, j);
          currComment = comment != nullptr ? comment->print() : vqString();
          currMessage = argName(call, 0);
          currArguments.clear();
          record = &messages[currMessage];
          record->args.clear();
          record->comment.clear();
          record->print = true;
        }
        const vqString& argType = argName(call, 2);
        if (currArguments.length() > 0) currArguments.append(", ");
        if (argType == "VQ_NET_INT") {
          vqString currOptions;
          int numOptions = 0;
          bool grouped = false;
          while (kroVariable* map =
                     registrationCall(function->child(j + 1), "addNetMessageMap", -1)) {
            ++j;
            if (map->numChildren() == 3 && argName(map, 0) == currMessage) {
              if (numOptions > 0) {
                grouped = true;
                currOptions.append(" | ");
              }
              currOptions.append(argName(map, 1));
              ++numOptions;
              if (debug > 2) debugPrint("vqDocument", call->print(), 2, numOptions);
            }
          }
          // The last argument of a message may be left out when it is an integer.
          kroVariable* next = registrationCall(function->child(j + 1), "addNetMessage", 3);
          bool optional = next == nullptr || argName(next, 0) != currMessage;
          if (numOptions == 0) currOptions = "integer";
          addSubstring(currArguments, currOptions, 0, grouped, optional);
        } else if (argType == "VQ_NET_BOOL" || argType == "VQ_NET_BOOL_NEGATE") {
          kroVariable* next = registrationCall(function->child(j + 1), "addNetMessage", 3);
          bool optional = next == nullptr || argName(next, 0) != currMessage;
          currArguments.append(optional ? "[bool]" : "bool");
        } else if (argType == "VQ_NET_FLOAT") {
          currArguments.append("float");
        } else if (argType == "VQ_NET_CLASS") {
          currArguments.append("class");
        } else if (argType == "VQ_NET_NODE") {
          currArguments.append("node");
        } else if (argType == "VQ_NET_FILE") {
          currArguments.append("file");
        } else if (argType == "VQ_NET_STRING" || argType == "VQ_NET_STRING_ADD" ||
                   argType == "VQ_NET_STRING_DELETE") {
          currArguments.append("string");
        } else if (argType == "VQ_NET_VEC2") {
          currArguments.append("two floats");
        } else if (argType == "VQ_NET_VEC3") {
          currArguments.append("three floats");
        } else if (argType == "VQ_NET_VEC4") {
          currArguments.append("four floats");
        } else if (argType == "VQ_NET_VECTOR") {
          currArguments.append("multiple floats");
        } else if (argType == "VQ_NET_COORD") {
          currArguments.append("three floats, three floats");
        } else if (argType == "VQ_NET_MATRIX") {
          currArguments.append("sixteen floats");
        }
        // Any other macro adds nothing beyond the separator.
      } else if (kroVariable* dont = registrationCall(child, "dontSaveNetMessage", 1)) {
        if (commentBefore(function, j) != nullptr) {
          auto record = messages.find(argName(dont, 0));
          if (record != messages.end()) record->second.print = false;
        }
      }
    }
    if (currMessage.length() > 0) {
      record->args = currArguments;
      record->comment = currComment;
    }
  }

  // Pass 2: one row per "==" test of the handler's message parameter.
  for (int f = 0; f < root->numChildren(); ++f) {
    kroObject* object = root->child(f);
    if (object->objectType() != "function") continue;
    kroFunction* function = static_cast<kroFunction*>(object);
    if (function->name != "message" || function->args.empty()) continue;
    const vqString& message = function->args[0]->name;
    for (int k = 0; k < function->numChildren(); ++k) {
      kroObject* child = function->child(k);
      if (child->objectType() != "statement") continue;
      kroStatement* statement = static_cast<kroStatement*>(child);
      for (const auto& condition : statement->args) {
        if (condition->test != "==" || condition->first.name != message) continue;
        const vqString& compared = condition->second.name;
        vqString string = getMessageType(statement, message);
        auto record = messages.find(compared);
        vqString commentText;
        if (string.length() > 0 || record == messages.end()) {
          if (debug > 1) {
            vqString text("vqDocument: message[");
            text.append(compared);
            text.append("]: ");
            text.append(string);
            kroTrace::line("", text);
          }
          printBeginTableHTML("Messages", fout);
          writeRow(fout, compared, string, rowComment(function, k, &commentText));
        } else if (record->second.print) {
          if (debug > 1) {
            vqString text("vqDocument: netMessage[");
            text.append(compared);
            text.append("]: ");
            text.append(record->second.args);
            kroTrace::line("", text);
          }
          const vqString* comment = rowComment(function, k, &commentText);
          if (comment == nullptr && record->second.comment.length() > 0) {
            comment = &record->second.comment;
          }
          printBeginTableHTML("Messages", fout);
          writeRow(fout, compared, record->second.args, comment);
        }
      }
    }
  }
}

const std::vector<vqDocument::Registration>& vqDocument::registrationsBelow(kroObject* object) {
  if (registrationsOf_ == object) return registrations_;
  registrationsOf_ = object;
  registrations_.clear();
  visitAfterSubtrees(object, [this](kroObject* parent, int i) {
    kroVariable* call = asVariable(parent->child(i));
    if (call == nullptr || call->type != "functioncall") return;
    Registration::Kind kind;
    if (call->name == "eventOccurred" && call->numChildren() >= 1) {
      kind = Registration::kEvent;
    } else if (call->name == "addNetKey" && call->numChildren() == 3) {
      kind = Registration::kKey;
    } else if (call->name == "debugFlag" && call->numChildren() == 2) {
      kind = Registration::kDebugFlag;
    } else {
      return;
    }
    registrations_.push_back({kind, call, parent, i});
  });
  return registrations_;
}

void vqDocument::printEventsHTML(kroObject* object, std::ofstream& fout) {
  // A literal is shown as it stands; a string variable as the text it was built up to.
  auto text = [this](kroVariable* argument) {
    if (argument->type == "text") return argument->name;
    vqString built = getString(argument);
    return built.length() > 0 ? built : argument->name;
  };
  for (const Registration& found : registrationsBelow(object)) {
    if (found.kind != Registration::kEvent) continue;
    kroVariable* call = found.call;
    kroObject* parent = found.parent;
    const int i = found.index;
    if (debug > 1) debugPrint("vqDocument:", call->print(), 1, 0);
    vqString name = text(static_cast<kroVariable*>(call->child(0)));
    vqString second;
    if (call->numChildren() > 1) {
      second = argumentWords(text(static_cast<kroVariable*>(call->child(1))));
    }
    vqString commentText;
    printBeginTableHTML("Events", fout);
    writeRow(fout, name, second, rowComment(parent, i, &commentText));
  }
}

void vqDocument::printKeysHTML(kroObject* object, std::ofstream& fout) {
  for (const Registration& found : registrationsBelow(object)) {
    if (found.kind != Registration::kKey) continue;
    kroVariable* call = found.call;
    if (debug > 1) debugPrint("vqDocument:", call->print(), 1, 0);
    vqString commentText;
    printBeginTableHTML("Keys", fout);
    writeRow(fout, argName(call, 0), argName(call, 2),
             rowComment(found.parent, found.index, &commentText));
  }
}

void vqDocument::printDebugsHTML(kroObject* object, std::ofstream& fout) {
  for (const Registration& found : registrationsBelow(object)) {
    if (found.kind != Registration::kDebugFlag) continue;
    kroVariable* call = found.call;
    if (debug > 1) debugPrint("vqDocument:", call->print(), 1, 0);
    vqString commentText;
    printBeginTableHTML("Debugs", fout);
    fout << "<tr><td align=\"left\" width=\"50%\"><b>";
    kroHtml::writeEscaped(fout, argName(call, 0));
    fout << "</b></td>\n";
    writeCommentCell(fout, "<td align=\"left\" width=\"50%\">",
                     rowComment(found.parent, found.index, &commentText));
  }
}

void vqDocument::report() {
  registrationsOf_ = nullptr;  // each page walks the tree as it is now
  writePage([this](const vqString& content, std::ofstream& fout) {
    if (content.contains("\"header\"")) {
      printHeaderHTML(fout);
    } else if (content.contains("\"messages\"")) {
      printMessagesHTML(fout);
      printEndTableHTML(fout);
    } else if (content.contains("\"events\"")) {
      printEventsHTML(root, fout);
      printEndTableHTML(fout);
    } else if (content.contains("\"keys\"")) {
      printKeysHTML(root, fout);
      printEndTableHTML(fout);
    } else if (content.contains("\"debugs\"")) {
      printDebugsHTML(root, fout);
      printEndTableHTML(fout);
    } else if (content.contains("\"print\"")) {
      printHTML(root, fout);
    } else if (content.contains("\"comments\"")) {
      printCommentsHTML(root, vqString(), fout);
    }
  });
}
