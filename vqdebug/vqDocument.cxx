// author: the kroScriptor team
// description: The message page: messages, events, keys and debug flags of a node
// revision: 12/17/26 debug level passed in, read once per run
// category: Message tool

// How the Messages section is made.
//
// It combines two sources: the registrations in the constructors (addNetMessage,
// addNetMessageMap, dontSaveNetMessage) give each message's declared arguments, and each "=="
// test of the handler's message parameter gives a row, described from the handler code when
// that reads anything and from the registrations otherwise. vqArgumentDescriber puts both into
// words.
//
// The analysis makes trees of any depth (nested blocks, calls nested in one argument list),
// so the section walks keep their own stacks instead of recursing.

#include "vqDocument.h"

#include <cstdio>
#include <unordered_map>
#include <vector>

#include "kroComment.h"
#include "kroHtml.h"
#include "kroPageTemplate.h"
#include "kroStatement.h"
#include "kroTrace.h"
#include "vqArgumentDescriber.h"
#include "vqNameIndex.h"

namespace {

// The object as a variable, or null when it is another kind of code object.
kroVariable* asVariable(kroObject* object) {
  if (object == nullptr || object->kind() != kroObject::Kind::kVariable) return nullptr;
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
  if (before == nullptr || before->kind() != kroObject::Kind::kComment) return nullptr;
  return before;
}

void writeText(std::ostream& fout, const vqString& text) { fout.write(text.data(), text.length()); }

// The comment cell's content: the comment, emphasised, or nothing.
void writeCommentCell(std::ostream& fout, const char* open, const vqString* comment) {
  fout << open;
  if (comment != nullptr) {
    fout << "<em>";
    kroHtml::writeSanitized(fout, *comment);
    fout << "</em>";
  }
  fout << "</td></tr>\n";
}

// A row of the Messages, Events and Keys tables.
void writeRow(std::ostream& fout, const vqString& name, const vqString& second,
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

// True when no registration of message's next argument follows child i of parent: the
// argument registered there is the message's last.
bool lastArgument(kroObject* parent, int i, const vqString& message) {
  kroVariable* next = registrationCall(parent->child(i + 1), "addNetMessage", 3);
  return next == nullptr || argName(next, 0) != message;
}

}  // namespace

vqDocument::vqDocument(int debug) : kroDocument(debug), tableBegin(false) {
  templateFile = "vqClass.template";
  types.insert("vqString");
}

vqDocument::~vqDocument() = default;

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

vqString vqDocument::getString(kroVariable* variable) {
  if (names_ == nullptr) {
    names_.reset(new vqNameIndex(variables));
    folded_.resize(names_->groups());
  }
  vqString result;
  const vqNameIndex::Namesakes earlier = names_->namesakesBefore(variable);
  if (earlier.group >= 0) {
    Folded& folded = folded_[earlier.group];
    int from = 0;
    if (folded.count > 0 && folded.count <= earlier.count) {
      from = folded.count;
      result = *folded.text;
    }
    for (int k = from; k < earlier.count; ++k) foldElement(variables[earlier.places[k]], result);
    folded.count = earlier.count;
    if (folded.text == nullptr) {
      folded.text.reset(new vqString(result));
    } else {
      *folded.text = result;
    }
  }
  if (debug > 2) kroTrace::line("vqDocument: getString: ", result);
  return result;
}

void vqDocument::printBeginTableHTML(const vqString& title, std::ostream& fout) {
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

void vqDocument::printEndTableHTML(std::ostream& fout) {
  if (!tableBegin) return;
  fout << "</table>\n";
  tableBegin = false;
}

void vqDocument::printMessagesHTML(std::ostream& fout) {
  // Records are only looked up by name, never listed, so they need no order.
  struct NameHash {
    size_t operator()(const vqString& name) const { return vqNameIndex::hash(name); }
  };
  std::unordered_map<vqString, messageData_, NameHash> messages;
  vqArgumentDescriber describer(debug);

  // Pass 1: the registrations in the constructors.
  for (int f = 0; f < root->numChildren(); ++f) {
    kroObject* function = root->child(f);
    if (function->kind() != kroObject::Kind::kFunction ||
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
        if (debug > 2) kroTrace::line("vqDocument: ", call->print());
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
        if (currArguments.length() > 0) currArguments.append(", ");
        // A macro that names no known type adds nothing beyond the separator.
        const vqArgumentDescriber::ArgumentType* type =
            vqArgumentDescriber::registeredType(argName(call, 2));
        if (type != nullptr && type->namedValues) {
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
              if (debug > 2) {
                char label[32];
                snprintf(label, sizeof(label), "vqDocument[%d]: ", numOptions);
                kroTrace::line(label, call->print());
              }
            }
          }
          if (numOptions == 0) currOptions = type->words;
          describer.addSubstring(currArguments, currOptions, 0, grouped,
                                 type->optionalWhenLast && lastArgument(function, j, currMessage));
        } else if (type != nullptr) {
          vqArgumentDescriber::appendWords(
              *type, type->optionalWhenLast && lastArgument(function, j, currMessage),
              &currArguments);
        }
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
    if (object->kind() != kroObject::Kind::kFunction) continue;
    kroFunction* function = static_cast<kroFunction*>(object);
    if (function->name != "message" || function->args.empty()) continue;
    const vqString& message = function->args[0]->name;
    for (int k = 0; k < function->numChildren(); ++k) {
      kroObject* child = function->child(k);
      if (child->kind() != kroObject::Kind::kStatement) continue;
      kroStatement* statement = static_cast<kroStatement*>(child);
      for (const auto& condition : statement->args) {
        if (condition->test != "==" || condition->first.name != message) continue;
        const vqString& compared = condition->second.name;
        vqString string = describer.describe(statement, message);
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

void vqDocument::printEventsHTML(kroObject* object, std::ostream& fout) {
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
    if (debug > 1) kroTrace::line("vqDocument:: ", call->print());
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

void vqDocument::printKeysHTML(kroObject* object, std::ostream& fout) {
  for (const Registration& found : registrationsBelow(object)) {
    if (found.kind != Registration::kKey) continue;
    kroVariable* call = found.call;
    if (debug > 1) kroTrace::line("vqDocument:: ", call->print());
    vqString commentText;
    printBeginTableHTML("Keys", fout);
    writeRow(fout, argName(call, 0), argName(call, 2),
             rowComment(found.parent, found.index, &commentText));
  }
}

void vqDocument::printDebugsHTML(kroObject* object, std::ostream& fout) {
  for (const Registration& found : registrationsBelow(object)) {
    if (found.kind != Registration::kDebugFlag) continue;
    kroVariable* call = found.call;
    if (debug > 1) kroTrace::line("vqDocument:: ", call->print());
    vqString commentText;
    printBeginTableHTML("Debugs", fout);
    fout << "<tr><td align=\"left\" width=\"50%\"><b>";
    kroHtml::writeEscaped(fout, argName(call, 0));
    fout << "</b></td>\n";
    writeCommentCell(fout, "<td align=\"left\" width=\"50%\">",
                     rowComment(found.parent, found.index, &commentText));
  }
}

bool vqDocument::render(std::string* page) {
  registrationsOf_ = nullptr;  // each page walks the tree as it is now
  return renderPage(
      [this](const vqString& content, std::ostream& fout) {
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
        } else if (content.contains("\"baseclass\"")) {
          printBaseClassHTML(fout);
        } else if (content.contains("\"source\"")) {
          printSourceHTML(fout);
        }
      },
      page);
}
