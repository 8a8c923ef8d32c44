// author: the kroScriptor team
// description: The document of one source file: analyzer, tag table, class page, dumps
// revision: 12/17/26 debug level passed in; class links; the functions kept for the search
// category: Analysis and class pages

// The analyzer makes one pass over the file's tokens. For each token it applies the first rule
// that fits, in this fixed order:
//   A  "Class::method" at brace depth 0, followed by its argument list: a member-function
//      definition (always under the root). Not after "=" or "return", and never a literal,
//      comment or group; the token after it is read ahead and given back. The class and
//      method are the last two parts of the name without template arguments, and a name that
//      spaces cut ("A ::f", "A<T, U>::f") is joined from the tokens before it;
//   B  "{" and C "}": track the brace depth; "}" also climbs to the parent of the current object.
//      The braces of namespace and extern "C" blocks are not counted (definitions inside them
//      are found as at file level), the depth never goes below 0, and the branches of an
//      #if ... #elif/#else ... #endif group are counted once: each later branch starts from
//      the depth at the #if, and after #endif the depth is the one at the end of the first;
//   D  "//..." and E "/*...*/": comments (file-level ones may carry a documentation tag);
//   F  at file level nothing else is looked at;
//   G  if/else/elseif/while/for/do: a statement, made current for its body;
//   H  "(...)": a call of the word before it;
//   I  a word after a type name: a declared variable;
//   J  a word after "=", "+=" or "-=": an assignment with that word as its value.
// After every rule but F, a token ending in ";" closes a pending brace-less statement (and
// with it every brace-less statement nested in it). Look-behind comes from the token stream's
// history (last(1) .. last(3)); nothing is buffered here, and no rule recurses, so memory and
// time stay linear in the size of the file whatever it holds.

#include "kroDocument.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "kroDocStream.h"
#include "kroHtml.h"
#include "kroListParser.h"
#include "kroPageBuffer.h"
#include "kroPageSink.h"
#include "kroPageTemplate.h"
#include "kroReader.h"
#include "kroScratch.h"
#include "kroSourceView.h"
#include "kroTrace.h"

kroDocument::kroDocument(int debug)
    : templateFile("kroClass.template"),
      root(new kroObject),
      currObject(root),
      debug(debug),
      failed_(false),
      indexPage_("kroIndex.html"),
      revisionsPage_("kroRevisions.html"),
      linkLines_(false) {
  types = {"int", "short", "long", "float", "double", "bool"};
  tags = {"author", "description", "revision", "category"};
  tagData["category"] = "none";
  tagData["parentname"] = kroPageTemplate::kNoBaseClass;
}

kroDocument::~kroDocument() {
  root->deleteAllChildren();
  delete root;
}

void kroDocument::setTemplate(const vqString& file) { templateFile = file; }

const vqString& kroDocument::getTag(const vqString& tagName) { return tagData[tagName]; }

namespace {

bool isStatementKeyword(const vqString& token) {
  return token == "if" || token == "else" || token == "elseif" || token == "while" ||
         token == "for" || token == "do";
}

char lastChar(const vqString& s) { return s[s.length() - 1]; }

inline bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Where an operator's name begins in a qualified name: at an "operator" that follows a colon
// and does not begin a longer word; n when there is none.
int operatorStart(const char* text, int n) {
  for (int i = 1; i + 8 <= n; ++i) {
    if (text[i - 1] == ':' && strncmp(text + i, "operator", 8) == 0 && !isNameChar(text[i + 8])) {
      return i;
    }
  }
  return n;
}

// The number of "<" minus the number of ">" in the first n characters of text.
int angleBalance(const char* text, int n) {
  int balance = 0;
  for (int i = 0; i < n; ++i) {
    if (text[i] == '<') ++balance;
    if (text[i] == '>') --balance;
  }
  return balance;
}

// The most tokens before a definition token that can belong to its name: the return type
// comes from the two tokens before the name, and the history holds ten.
const int kMaxNameTokensBefore = 6;

// Words that may stand before a name that begins with "::" without being part of it.
bool isTypeOrSpecifier(const vqString& word) {
  static const char* const kWords[] = {"void",   "bool",    "char",      "short",  "int",
                                       "long",   "float",   "double",    "signed", "unsigned",
                                       "auto",   "const",   "volatile",  "static", "inline",
                                       "extern", "virtual", "constexpr", "friend", "typename"};
  for (const char* w : kWords) {
    if (word == w) return true;
  }
  return false;
}

// How many tokens before the token in hand (which contains "::") belong to its qualified name,
// which spaces may cut into pieces: "A ::f" (a name before a leading "::") and "A<T, U>::f"
// (template arguments whose "<" lies in an earlier token). 0 when the name cannot be completed.
int nameTokensBefore(kroDocStream& tokenStream, const vqString& token) {
  const char* text = token.data();
  int balance = angleBalance(text, operatorStart(text, token.length()));
  bool needName = text[0] == ':';
  int count = 0;
  while (balance < 0 || needName) {
    if (count == kMaxNameTokensBefore) return 0;
    const vqString& before = tokenStream.last(count + 1);
    const int n = before.length();
    if (n == 0 || before[0] == '(' || before[0] == '"' || before[0] == '\'' || before[0] == '/') {
      return 0;
    }
    if (needName &&
        ((!isNameChar(before[n - 1]) && before[n - 1] != '>') || isTypeOrSpecifier(before))) {
      return 0;
    }
    needName = false;
    balance += angleBalance(before.data(), n);
    ++count;
  }
  return balance == 0 ? count : 0;
}

// Whether token may name a definition by its look alone: it contains "::" and is no literal,
// comment or group. Every token at file level is asked, comments (often long) included, so
// the first character is looked at first and the search is for the colon.
bool mayNameDefinition(const vqString& token) {
  const char first = token[0];
  if (first == '"' || first == '\'' || first == '(') return false;
  if (first == '/' && (token[1] == '/' || token[1] == '*')) return false;
  const char* p = token.data();
  const char* const end = p + token.length();
  while ((p = static_cast<const char*>(memchr(p, ':', static_cast<size_t>(end - p)))) != nullptr) {
    if (++p < end && *p == ':') return true;
  }
  return false;
}

// Whether the token in hand at nestDepth 0 (mayNameDefinition holds) begins a member-function
// definition, whose name takes *nameTokens tokens before it as well: it must be followed by its
// argument list. Literals, comments and groups are no definitions, nor is a name that is
// assigned or returned, a name with "#" (a macro's body pastes it), an explicit instantiation
// ("template" right before the name or its return type) or the start of a function-like macro's
// body. The token after it is read ahead and left for the next read.
bool isDefinition(kroDocStream& tokenStream, const vqString& token, int* nameTokens) {
  if (token.find('#', 0) != vqString::npos) return false;
  const int k = nameTokensBefore(tokenStream, token);
  const vqString& before = tokenStream.last(k + 1);
  if (before == "=" || before == "return") return false;
  if (before == "template" || tokenStream.last(k + 2) == "template") return false;
  if (before[0] == '(' && tokenStream.last(k + 3) == "#define") return false;
  vqString after;
  if (!tokenStream.peek(after) || after[0] != '(') return false;
  *nameTokens = k;
  return true;
}

// Whether the "{" in hand opens a namespace or an extern "C" block.
bool opensNamespace(kroDocStream& tokenStream) {
  const vqString& before = tokenStream.last(1);
  const vqString& twoBefore = tokenStream.last(2);
  return before == "namespace" || twoBefore == "namespace" ||
         (twoBefore == "extern" && (before == "\"C\"" || before == "\"C++\""));
}

// The class and function names of a definition token: the last two fields between colons,
// after template argument lists are removed ("ns::A<T>::f" gives "A" and "f"). An operator's
// name is kept whole ("A::operator<"). With one field, it is the class name.
void definitionNames(const vqString& token, vqString* className, vqString* functionName) {
  const char* text = token.data();
  const int n = token.length();
  const int operatorAt = operatorStart(text, n);
  // The fields before the operator, without template arguments; the last two are kept.
  vqString fields[2];
  int count = 0;
  vqString field;
  int angles = 0;
  for (int i = 0; i <= operatorAt; ++i) {
    const char c = i < operatorAt ? text[i] : ':';
    if (c == '<') {
      ++angles;
    } else if (c == '>') {
      if (angles > 0) --angles;
    } else if (angles == 0) {
      if (c != ':') {
        field.append(c);
      } else if (field.length() > 0) {
        fields[0] = fields[1];
        fields[1] = field;
        ++count;
        field.clear();
      }
    }
  }
  if (operatorAt < n) {
    fields[0] = fields[1];
    fields[1].assign(token, operatorAt, vqString::npos);
    ++count;
  }
  if (count >= 2) {
    *className = fields[0];
    *functionName = fields[1];
  } else if (count == 1) {
    *className = fields[1];
  }
}

// The #if groups open at the token in hand, with the brace depth each branch starts from and
// the depth at the end of the group's first branch.
struct ConditionalGroup {
  int depthAtIf;
  int depthAfterFirst;
  bool inFirst;
};

// For a preprocessor directive of a conditional group (#if, #ifdef, #ifndef, #elif, #else,
// #endif; the name ends at the first character that cannot continue it): keeps the group
// stack and sets nestDepth as the branches require. Other tokens change nothing.
void conditionalDirective(const vqString& token, std::vector<ConditionalGroup>* groups,
                          int* nestDepth) {
  const char* name = token.data() + 1;
  int length = 0;
  while ((name[length] >= 'a' && name[length] <= 'z')) ++length;
  const char next = name[length];
  if ((next >= 'A' && next <= 'Z') || (next >= '0' && next <= '9') || next == '_') return;
  auto is = [name, length](const char* word) {
    return static_cast<int>(strlen(word)) == length && strncmp(name, word, length) == 0;
  };
  if (is("if") || is("ifdef") || is("ifndef")) {
    groups->push_back({*nestDepth, 0, true});
  } else if (groups->empty()) {
    return;
  } else if (is("elif") || is("elifdef") || is("elifndef") || is("else")) {
    ConditionalGroup& group = groups->back();
    if (group.inFirst) {
      group.depthAfterFirst = *nestDepth;
      group.inFirst = false;
    }
    *nestDepth = group.depthAtIf;
  } else if (is("endif")) {
    if (!groups->back().inFirst) *nestDepth = groups->back().depthAfterFirst;
    groups->pop_back();
  }
}

int lengthBit(const vqString& s) { return s.length() < 63 ? s.length() : 63; }

// Appends value in decimal, as "%d" writes it, to a vqString or a std::string. The outline
// numbers every comment, and formatted output costs far more than the digits.
template <typename Text>
void appendDecimal(Text* out, int value) {
  char digits[16];
  const std::to_chars_result r = std::to_chars(digits, digits + sizeof(digits), value);
  out->append(digits, static_cast<int>(r.ptr - digits));
}

}  // namespace

void kroDocument::analyze(const vqString& file) {
  kroDocStream tokenStream(file, debug);
  sourcePath_ = file;
  if (tokenStream.openFailed()) failed_ = true;
  if (debug > 1) kroTrace::line("kroDocument: opened ", file);

  // The file's name and directory. A path without "/" is all file name, with an empty
  // directory.
  int nestDepth = 0;
  int filenamePos = file.find_last_of("/", vqString::npos);
  vqString directory;
  if (filenamePos != vqString::npos) directory.assign(file, 0, filenamePos);
  tagData["directory"] = directory;
  tagData["filename"] = pageNameOf(file);

  // The lengths of the type names, one bit each (63 for any longer): a word of another
  // length is no type name, and most words are not, so the set is rarely searched.
  uint64_t typeLengths = 0;
  for (const vqString& type : types) typeLengths |= uint64_t(1) << lengthBit(type);

  // Namespace blocks open at file level; their braces are not counted in nestDepth.
  int openBlocks = 0;
  std::vector<ConditionalGroup> conditionals;
  kroStatement* beginStatement = nullptr;
  vqString token;
  while (tokenStream.next(token)) {
    // Every token passes the first tests, so they look at its first characters directly
    // (none of them is a letter, so ignoring case changes nothing).
    const char first = token[0];
    const bool single = token.length() == 1;
    // A directive changes the depth and then goes through the rules like any token.
    if (first == '#') conditionalDirective(token, &conditionals, &nestDepth);
    int nameTokens;
    if (nestDepth == 0 && mayNameDefinition(token) &&
        isDefinition(tokenStream, token, &nameTokens)) {
      analyzeDefinition(tokenStream, token, nameTokens);
    } else if (single && first == '{') {
      if (opensNamespace(tokenStream)) {
        ++openBlocks;
      } else {
        ++nestDepth;
      }
    } else if (single && first == '}') {
      if (nestDepth == 0 && openBlocks > 0) {
        --openBlocks;
      } else if (nestDepth > 0) {
        --nestDepth;
      }
      if (currObject != root) currObject = currObject->parent();
    } else if (first == '/' && (token[1] == '/' || token[1] == '*')) {
      analyzeComment(token);
    } else if (currObject == root) {
      continue;  // file level: no closing check either
    } else if (isStatementKeyword(token)) {
      analyzeStatement(tokenStream, token, &beginStatement);
    } else if (first == '(') {
      analyzeCall(tokenStream, token);
    } else {
      const vqString& before = tokenStream.last(1);
      if ((typeLengths >> lengthBit(before) & 1) != 0 && types.count(before) != 0) {
        analyzeDeclaration(tokenStream, token);
      } else if (before == "=" || before == "+=" || before == "-=") {
        analyzeAssignment(tokenStream, token);
      }
    }

    // A ";" ends the pending brace-less statement; the empty token never does.
    if (beginStatement != nullptr && token.length() > 0 && lastChar(token) == ';') {
      currObject = beginStatement->parent();
      beginStatement = nullptr;
    }
  }
}

void kroDocument::analyzeDefinition(kroDocStream& tokenStream, vqString& token, int nameTokens) {
  vqString className;
  vqString functionName;
  if (nameTokens == 0) {
    definitionNames(token, &className, &functionName);
  } else {
    // The pieces of a name that spaces cut, joined without them.
    vqString name;
    for (int i = nameTokens; i >= 1; --i) name.append(tokenStream.last(i));
    name.append(token);
    definitionNames(name, &className, &functionName);
  }

  kroFunction* function = new kroFunction;
  if (debug > 1) kroTrace::line("kroDocument: creating new function: ", functionName);
  function->name = functionName;
  function->className = className;
  function->line = tokenStream.lastLine(nameTokens);

  // The argument list, which isDefinition() saw.
  tokenStream.next(token);
  function->parseArguments(token, debug);

  if (functionName == className) {
    function->style = kroFunction::kConstructor;
    tokenStream.next(token);
    if (token.beginsWith(":")) {
      // The first initializer, written ": Base(...)" or ":Base(...)".
      if (token == ":") {
        tokenStream.next(token);
      } else {
        token.erase(0, 1);
      }
      function->parentClass = std::make_unique<kroVariable>();
      kroListParser::readName(function->parentClass.get(), token, debug);
      tagData["parentname"] = token;
      tokenStream.next(token);
      if (token.beginsWith("(")) {
        kroListParser::readList(function->parentClass.get(), token, debug);
      } else {
        tokenStream.pushback(token);
      }
    } else {
      tokenStream.pushback(token);
    }
  } else if (functionName.beginsWith("~")) {
    function->style = kroFunction::kDestructor;
  } else {
    // The two tokens before the definition's name give the return type.
    function->parseReturnArg(tokenStream.last(2 + nameTokens), tokenStream.last(3 + nameTokens));
    function->style = kroFunction::kMethod;
  }

  root->addChild(function);
  currObject = function;
  functions.push_back(function);
}

void kroDocument::analyzeComment(vqString& token) {
  kroComment* comment = new kroComment;
  if (token.beginsWith("//")) {
    token.erase(0, 2);
    if (debug > 1) kroTrace::line("kroDocument: creating new C++ style comment");
    comment->style = kroComment::kLineComment;
  } else {
    token.erase(0, 2);
    if (token.length() < 2) {
      token.clear();
    } else {
      token.erase(token.length() - 2, 2);
    }
    if (debug > 1) kroTrace::line("kroDocument: creating new C style comment");
    comment->style = kroComment::kBlockComment;
  }
  comment->data = token;
  currObject->addChild(comment);
  comments.push_back(comment);
  if (currObject == root) findTag(comment);
}

void kroDocument::analyzeStatement(kroDocStream& tokenStream, vqString& token,
                                   kroStatement** beginStatement) {
  kroStatement* statement = new kroStatement;
  if (debug > 1) kroTrace::line("kroDocument: creating new statement: ", token);
  if (token == "else") {
    tokenStream.next(token);
    if (token == "if") {
      statement->name = "elseif";
      tokenStream.next(token);
      statement->parseConditionals(token, debug);
      tokenStream.next(token);
    } else {
      statement->name = "else";
    }
  } else if (token == "do") {
    statement->name = token;
    tokenStream.next(token);
  } else {
    statement->name = token;
    tokenStream.next(token);
    statement->parseConditionals(token, debug);
    tokenStream.next(token);
  }

  // A body without braces ends at the next ";"; an outer pending statement keeps that role,
  // so one ";" closes all nested brace-less statements at once.
  if (token != "{" && *beginStatement == nullptr) *beginStatement = statement;
  tokenStream.pushback(token);

  currObject->addChild(statement);
  currObject = statement;
  statements.push_back(statement);
}

void kroDocument::analyzeCall(kroDocStream& tokenStream, const vqString& token) {
  const vqString& callee = tokenStream.last(1);
  if (!variables.empty() && variables.back()->name == callee) {
    // The word was already registered (an identifier, or a call without arguments, or an
    // assigned value): it becomes the call.
    kroVariable* variable = variables.back();
    if (variable->type == "identifier") variable->type = "functioncall";
    if (debug > 1) kroTrace::line("kroDocument: setting variable to type functioncall: ", callee);
    kroListParser::readList(variable, token, debug);
    return;
  }
  kroVariable* variable = new kroVariable;
  if (debug > 1) {
    kroTrace::line("kroDocument: creating new variable of type functioncall: ", callee);
  }
  kroListParser::readName(variable, callee, debug);
  variable->type = "functioncall";
  kroListParser::readList(variable, token, debug);
  currObject->addChild(variable);
  addVariable(variable);
}

void kroDocument::analyzeDeclaration(kroDocStream& tokenStream, const vqString& token) {
  kroVariable* variable = new kroVariable;
  if (debug > 1) {
    kroTrace::line("kroDocument: creating new variable of type identifier: ", tokenStream.last(1));
  }
  kroListParser::readName(variable, token, debug);
  variable->parseType(tokenStream.last(1), tokenStream.last(2));
  currObject->addChild(variable);
  addVariable(variable);
}

void kroDocument::analyzeAssignment(kroDocStream& tokenStream, const vqString& token) {
  const vqString& op = tokenStream.last(1);
  kroVariable* assignment = new kroVariable;
  if (debug > 1) kroTrace::line("kroDocument: creating new variable of type assignment: ", op);
  kroListParser::readName(assignment, tokenStream.last(2), debug);
  assignment->type = "assignment";
  kroVariable* value = new kroVariable;
  kroListParser::readName(value, token, debug);
  assignment->addChild(value);
  if (op == "+=") {
    assignment->style = 1;
  } else if (op == "-=") {
    assignment->style = 2;
  }
  currObject->addChild(assignment);
  addVariable(assignment);
}

void kroDocument::addVariable(kroVariable* variable) {
  // Pre-order walk with an explicit stack: argument lists may nest arbitrarily deep. The
  // stack keeps its room from call to call.
  kroScratch<std::vector<kroVariable*>> scratch;
  std::vector<kroVariable*>& pending = *scratch;
  pending.clear();
  pending.push_back(variable);
  while (!pending.empty()) {
    kroVariable* v = pending.back();
    pending.pop_back();
    variables.push_back(v);
    for (int i = v->numChildren() - 1; i >= 0; --i) {
      pending.push_back(static_cast<kroVariable*>(v->child(i)));
    }
  }
}

void kroDocument::findTag(kroComment* comment) {
  // Words are runs of characters between spaces. Only a word ending in ":" can name a tag, so
  // the others are passed over without being copied; most file-level comments are long prose.
  const vqString& data = comment->data;
  const char* text = data.data();
  const int n = data.length();
  int i = 0;
  for (;;) {
    // The next word that ends in ":" ends at a ":" followed by a space or by the end.
    const char* colon = text + i;
    for (;;) {
      colon = static_cast<const char*>(memchr(colon, ':', static_cast<size_t>(text + n - colon)));
      if (colon == nullptr) return;
      if (colon + 1 == text + n || colon[1] == ' ') break;
      ++colon;
    }
    i = static_cast<int>(colon - text) + 1;
    int start = i - 1;
    while (start > 0 && text[start - 1] != ' ') --start;
    vqString word;
    word.assign(data, start, i - 1 - start);  // the word without its ":"
    for (const vqString& t : tags) {
      if (t != word) continue;
      // The rest of the comment, its words joined by single spaces, is the tag's text.
      vqString tagString;
      vqString part;
      for (;;) {
        while (i < n && text[i] == ' ') ++i;
        if (i >= n) break;
        const int partStart = i;
        while (i < n && text[i] != ' ') ++i;
        part.assign(data, partStart, i - partStart);
        if (tagString.length() > 0) tagString.append(' ');
        tagString.append(part);
      }
      tagData[t] = tagString;
    }
  }
}

// Structure dumps. Each element gives a key line and its printed form; every line is flushed.

namespace {

void dumpLine(const vqString& text) { kroTrace::line("", text); }

}  // namespace

void kroDocument::print() {
  printVariables();
  printFunctions();
  printStatements();
  printComments();
}

void kroDocument::printVariables() {
  kroTrace::line("VARIABLES:");
  for (size_t i = 0; i < variables.size(); ++i) {
    kroVariable* v = variables[i];
    vqString key("name(");
    key.append(v->name).append(") type(").append(v->type).append(") style(");
    appendDecimal(&key, v->style);
    key.append(")");
    dumpLine(key);
    dumpLine(v->print());
  }
}

void kroDocument::printFunctions() {
  kroTrace::line("FUNCTIONS:");
  for (size_t i = 0; i < functions.size(); ++i) {
    kroFunction* f = functions[i];
    vqString key("name(");
    key.append(f->name).append(") class(").append(f->className).append(") style(");
    appendDecimal(&key, f->style);
    key.append(")");
    dumpLine(key);
    dumpLine(f->print());
  }
}

void kroDocument::printStatements() {
  kroTrace::line("STATEMENTS:");
  for (size_t i = 0; i < statements.size(); ++i) {
    kroStatement* s = statements[i];
    vqString key("name(");
    key.append(s->name).append(")");
    dumpLine(key);
    dumpLine(s->print());
  }
}

void kroDocument::printComments() {
  kroTrace::line("COMMENTS:");
  for (size_t i = 0; i < comments.size(); ++i) {
    kroComment* c = comments[i];
    vqString key("style(");
    appendDecimal(&key, c->style);
    key.append(")");
    dumpLine(key);
    dumpLine(c->print());
  }
}

namespace {

const char kClassTemplateNotFound[] = "kroDocument: class template not found";
// The writer named in page errors and the meta name of the class template's directives.
const char kPageWriter[] = "kroDocument";
const char kPageMeta[] = "\"kroDocument\"";
// The content word of the directive that inserts the source view.
const char kSourceDirective[] = "\"source\"";

using Kind = kroObject::Kind;

bool isType(kroObject* object, Kind kind) { return object->kind() == kind; }

bool isLineComment(kroObject* object) {
  return isType(object, Kind::kComment) &&
         static_cast<kroComment*>(object)->style == kroComment::kLineComment;
}

// Puts object's printed text into out, without making a string of it: the listing prints
// every element.
void printInto(kroObject* object, std::string* out) {
  out->clear();
  object->printTo(out);
}

// The generators write many small pieces; each call of a stream's output operations costs
// far more than copying the piece. PageText puts the pieces straight into the page's buffer
// (kroPageBuffer), escaping or sanitizing them in place there. A stream with another buffer
// (a caller's own file stream) gets the pieces gathered in a string and written in blocks.
class PageText {
 public:
  explicit PageText(std::ostream& page) : page_(page), buffer_(kroPageBuffer::of(page)) {}
  ~PageText() { flush(); }
  PageText(const PageText&) = delete;
  PageText& operator=(const PageText&) = delete;

  // A C string up to its terminator, as operator<< writes it.
  PageText& operator<<(const char* s) { return write(s, static_cast<int>(strlen(s))); }
  // Every byte of s, as operator<< writes a vqString.
  PageText& operator<<(const vqString& s) { return write(s.data(), s.length()); }
  PageText& write(const char* s, int n) {
    if (buffer_ != nullptr) {
      buffer_->append(s, static_cast<size_t>(n));
      return *this;
    }
    text_.append(s, static_cast<size_t>(n));
    return spill();
  }
  // Text from code: every markup character escaped.
  PageText& escaped(const vqString& s) {
    return converted(s.data(), s.length(), &kroHtml::escapeInto);
  }
  PageText& escaped(const std::string& s) {
    return converted(s.data(), static_cast<int>(s.size()), &kroHtml::escapeInto);
  }
  PageText& escaped(const char* s, int n) { return converted(s, n, &kroHtml::escapeInto); }
  // Text from a comment: allowed markup stays, everything else is escaped.
  PageText& sanitized(const vqString& s) {
    return converted(s.data(), s.length(), &kroHtml::sanitizeInto);
  }
  // One line of a run of line comments, which together are one text: what the line leaves
  // open stays in open for the lines after it, and closed() ends the run.
  PageText& sanitizedLine(const vqString& s, kroHtml::OpenElements* open) {
    char* room = reserve(static_cast<size_t>(s.length()) * kroHtml::kMaxGrowth);
    return commit(room, kroHtml::sanitizePieceInto(room, s.data(), s.length(), open));
  }
  // The closing tags of what a run of line comments left open; nothing when it left none.
  PageText& closed(kroHtml::OpenElements* open) {
    if (open->depth == 0) return *this;
    char* room = reserve(kroHtml::kMaxClosing);
    return commit(room, kroHtml::closeInto(room, open));
  }

 private:
  static const size_t kBlock = 16 * 1024;
  typedef char* (*Convert)(char* out, const char* text, int n);

  // Writes the converted form of the n bytes at s, converted in one piece, so that a tag of a
  // comment stays whole however long the text.
  PageText& converted(const char* s, int n, Convert convert) {
    char* room = reserve(static_cast<size_t>(n) * kroHtml::kMaxGrowth);
    return commit(room, convert(room, s, n));
  }
  // Room for most bytes, then the bytes written there up to end kept.
  char* reserve(size_t most) {
    if (buffer_ != nullptr) return buffer_->room(most);
    const size_t start = text_.size();
    text_.resize(start + most);
    return &text_[0] + start;
  }
  PageText& commit(char* room, char* end) {
    if (buffer_ != nullptr) {
      buffer_->commit(static_cast<size_t>(end - room));
      return *this;
    }
    text_.resize(static_cast<size_t>(end - &text_[0]));
    return spill();
  }

  PageText& spill() {
    if (text_.size() >= kBlock) flush();
    return *this;
  }
  void flush() {
    if (text_.empty()) return;
    page_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

  std::ostream& page_;
  kroPageBuffer* const buffer_;
  std::string text_;
};

// Opens a link to line line of the page's source view: «<a href="#L12">».
void writeLineLink(PageText& fout, int line) {
  std::string href("<a href=\"#");
  kroSourceView::appendLineId(&href, line);
  href.append("\">");
  fout.write(href.data(), static_cast<int>(href.size()));
}

inline bool isNameByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c >= 0x80;
}

// Text from code, escaped, with each name right before "::" (outside literals) that linker
// has a page for written as a link to it («<a href="vtkMath.html">vtkMath</a>::Dot(a, b)»).
// href is room for one link target.
void writeLinked(PageText& fout, const std::string& text, const kroSourceView::Linker& linker,
                 std::string* href) {
  // Most lines name no scope at all: they are escaped whole, without looking at each name.
  if (text.find("::") == std::string::npos) {
    fout.escaped(text);
    return;
  }
  const char* const b = text.data();
  const size_t n = text.size();
  size_t plain = 0;  // the text from here on is not written yet
  size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(b[i]);
    if (c == '"' || c == '\'') {
      // A literal's text is no code: skip to its closing quote.
      for (++i; i < n && b[i] != static_cast<char>(c); ++i) {
        if (b[i] == '\\') ++i;
      }
      ++i;
      continue;
    }
    if (!isNameByte(c) || (c >= '0' && c <= '9')) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < n && isNameByte(static_cast<unsigned char>(b[i]))) ++i;
    if (i + 1 >= n || b[i] != ':' || b[i + 1] != ':') continue;
    href->clear();
    if (!linker.appendHref(b + start, i - start, href)) continue;
    fout.escaped(b + plain, static_cast<int>(start - plain)) << "<a href=\"";
    fout.write(href->data(), static_cast<int>(href->size())) << "\">";
    fout.escaped(b + start, static_cast<int>(i - start)) << "</a>";
    plain = i;
  }
  fout.escaped(b + plain, static_cast<int>(n - plain));
}

// Appends the href of the page named target (a path below the output directory without
// ".html") as seen from a page up folders below the top: up, then target, escaped for an
// attribute value, and ".html". A target that would read as a URL scheme gets "./".
void appendPageHref(const std::string& up, const vqString& target, std::string* href) {
  href->append(up);
  if (up.empty() && kroHtml::beginsWithScheme(target.data(), target.length())) href->append("./");
  kroHtml::appendAttribute(href, target.data(), target.length(), false);
  href->append(".html");
}

// "../" for each folder above the page named name.
std::string upFrom(const vqString& name) {
  std::string up;
  for (int i = 0; i < name.length(); ++i) {
    if (name[i] == '/') up += "../";
  }
  return up;
}

}  // namespace

// Links the names of the classes the run documents to their pages, as seen from this page; the
// page's own class is not linked, since that link would go nowhere.
class kroDocument::ClassLinker : public kroSourceView::Linker {
 public:
  ClassLinker(const ClassPages& pages, const vqString& self)
      : pages_(pages), self_(self), up_(upFrom(self)) {}
  bool appendHref(const char* name, size_t length, std::string* href) const override {
    const auto page = pages_.find(std::string_view(name, length));
    if (page == pages_.end() || page->second == self_) return false;
    appendPageHref(up_, page->second, href);
    return true;
  }

 private:
  const ClassPages& pages_;
  const vqString self_;
  const std::string up_;
};

void kroDocument::replaceTags(vqString& data) { kroPageTemplate::replaceTags(data, tagData); }

void kroDocument::setProjectPages(const vqString& indexPage, const vqString& revisionsPage) {
  indexPage_ = indexPage;
  revisionsPage_ = revisionsPage;
}

vqString kroDocument::pageName() { return pageName_.length() > 0 ? pageName_ : getTag("filename"); }

void kroDocument::printBaseClassHTML(std::ostream& out) {
  const vqString& base = getTag("parentname");
  if (base.length() == 0 || base == kroPageTemplate::kNoBaseClass) return;
  std::string name;
  kroHtml::appendAttribute(&name, base.data(), base.length(), false);
  const auto page = classPages_ != nullptr
                        ? classPages_->find(std::string_view(base.data(), base.length()))
                        : ClassPages::const_iterator();
  if (classPages_ == nullptr || page == classPages_->end()) {
    out << "<span class=\"name\">" << name << "</span>\n";
    return;
  }
  // From this page's folder up to the output directory, then down to the base class's page.
  std::string href;
  appendPageHref(upFrom(pageName()), page->second, &href);
  out << "<a href=\"" << href << "\">" << name << "</a>\n";
}

void kroDocument::setLinkTags() {
  const vqString name = pageName();
  // From the page's folder up to the output directory: "../" per folder, or "./" at the
  // top, so that the placeholder is never empty (an empty tag text is not substituted).
  vqString up(upFrom(name).c_str());
  vqString& pagePath = tagData["pagepath"];
  pagePath = name;
  pagePath.append(".html");
  vqString& indexHref = tagData["indexhref"];
  indexHref = up;
  indexHref.append(indexPage_);
  vqString& revisionsHref = tagData["revisionshref"];
  revisionsHref = up;
  revisionsHref.append(revisionsPage_);
  if (up.length() == 0) up = "./";
  tagData["rootpath"] = up;
}

bool kroDocument::renderPage(const kroPageTemplate::DirectiveHandler& onDirective,
                             std::string* page) {
  setLinkTags();
  kroPageTemplate tpl(templateFile);
  if (!tpl.open()) {
    kroTrace::line(kClassTemplateNotFound);
    failed_ = true;
    return false;
  }
  // The outline and the listing come before the source view in a page, so whether their
  // functions may link to its lines is settled from all the directives beforehand.
  linkLines_ = false;
  for (const vqString& content : tpl.directiveContents(kPageMeta)) {
    if (content.contains(kSourceDirective)) linkLines_ = true;
  }
  if (linkLines_ && classPages_ != nullptr)
    classLinker_.reset(new ClassLinker(*classPages_, pageName()));
  const bool rendered = tpl.render(kPageMeta, &tagData, onDirective, page);
  classLinker_.reset();
  return rendered;
}

vqString kroDocument::pagePath() { return pagePathOf(outputDirectory_, pageName()); }

bool kroDocument::render(std::string* page) {
  return renderPage(
      [this](const vqString& content, std::ostream& out) {
        if (content.contains("\"header\"")) {
          printHeaderHTML(out);
        } else if (content.contains("\"print\"")) {
          printHTML(root, out);
        } else if (content.contains("\"comments\"")) {
          printCommentsHTML(root, vqString(), out);
        } else if (content.contains("\"baseclass\"")) {
          printBaseClassHTML(out);
        } else if (content.contains(kSourceDirective)) {
          printSourceHTML(out);
        }
      },
      page);
}

void kroDocument::report() {
  std::string page;
  kroPageSink sink;
  if (render(&page)) writePage(sink, page);
}

bool kroDocument::writePage(kroPageSink& sink, const std::string& page) {
  const bool inFolder = pageName_.find('/', 0) != vqString::npos;
  if (sink.write(pagePath(), page, kPageWriter, inFolder)) return true;
  failed_ = true;
  return false;
}

void kroDocument::keepSymbols() {
  symbols_.clear();
  for (const kroFunction* function : functions) {
    symbols_.add(std::string_view(function->className.data(), function->className.length()),
                 std::string_view(function->name.data(), function->name.length()),
                 linkLines_ ? function->line : 0);
  }
  symbols_.shrink();
}

void kroDocument::releaseTree() {
  // The lists' room goes with them: a run keeps every document, and clear() alone would keep
  // room for every element each document ever had.
  std::vector<kroVariable*>().swap(variables);
  std::vector<kroFunction*>().swap(functions);
  std::vector<kroStatement*>().swap(statements);
  std::vector<kroComment*>().swap(comments);
  // The analyzer's word sets go too: nothing reads them after the analysis.
  std::set<vqString>().swap(types);
  std::set<vqString>().swap(tags);
  currObject = root;
  root->deleteAllChildren();
}

vqString kroDocument::pageNameOf(const vqString& path) {
  const int slash = path.find_last_of("/", vqString::npos);
  vqString name;
  if (slash == vqString::npos) {
    name = path;
  } else {
    name.assign(path, slash + 1, vqString::npos);
  }
  const int dot = name.find_last_of(".", vqString::npos);
  if (dot != vqString::npos) name.erase(dot, vqString::npos);
  return name;
}

vqString kroDocument::pagePathOf(const vqString& directory, const vqString& name) {
  vqString path(directory);
  if (path.length() > 0 && path[path.length() - 1] != '/') path.append('/');
  path.append(name);
  path.append(".html");
  return path;
}

void kroDocument::printSourceHTML(std::ostream& page) {
  std::string text;
  kroReader::readFile(sourcePath_.c_str(), &text);
  kroSourceView::write(page, text.data(), text.size(), kroSourceView::kColourLimit,
                       linkLines_ ? classLinker_.get() : nullptr);
}

void kroDocument::printHeaderHTML(std::ostream& page) {
  PageText fout(page);
  std::string line;
  // Consecutive line comments are one text, written line by line: markup may open on one
  // line and close on a later one, and what is left open is closed after the last line.
  kroHtml::OpenElements open;
  auto closeOpen = [&fout, &open]() {
    if (open.depth > 0) fout.closed(&open) << "\n";
  };
  for (int i = 0; i < root->numChildren() && isType(root->child(i), Kind::kComment); ++i) {
    kroComment* comment = static_cast<kroComment*>(root->child(i));
    const vqString& text = comment->data;
    if (comment->style != kroComment::kLineComment) {
      closeOpen();
      fout << "<pre>";
      fout.sanitized(text) << "</pre><br>\n";
    } else {
      // A line that ends in markup («<h1>Reader</h1>») needs no line break of its own; one
      // that ends in an escaped «>» («vector&lt;int&gt;») does.
      line.resize(static_cast<size_t>(text.length()) * kroHtml::kMaxGrowth);
      char* const begin = line.empty() ? nullptr : &line[0];
      line.resize(static_cast<size_t>(
          kroHtml::sanitizePieceInto(begin, text.data(), text.length(), &open) - begin));
      fout.write(line.data(), static_cast<int>(line.size()));
      fout << (!line.empty() && line.back() == '>' ? "\n" : "<br>\n");
    }
  }
  closeOpen();
}

// The listing walks the tree with an explicit stack, so that nesting depth never becomes
// machine-stack depth. Each level opens its braces before its first child and closes them
// after its last one.
void kroDocument::printHTML(kroObject* object, std::ostream& page) {
  PageText fout(page);
  struct Level {
    kroObject* object;
    int next;
    bool blockquoted;
  };
  std::vector<Level> stack;
  std::string printed;
  std::string href;
  const ClassLinker* linker = linkLines_ ? classLinker_.get() : nullptr;
  kroHtml::OpenElements run;  // what the current run of line comments left open
  stack.push_back({object, 0, false});
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.next >= level.object->numChildren()) {
      fout.closed(&run);
      if (level.blockquoted) fout << "}<br>\n</blockquote>\n";
      stack.pop_back();
      continue;
    }
    kroObject* child = level.object->child(level.next++);
    if (!isLineComment(child)) fout.closed(&run);
    if (!level.blockquoted) {
      fout << "<blockquote>\n{<br>\n";
      level.blockquoted = true;
    }
    if (isType(child, Kind::kVariable)) {
      printInto(child, &printed);
      if (linker != nullptr) {
        writeLinked(fout, printed, *linker, &href);
      } else {
        fout.escaped(printed);
      }
      fout << ";<br>\n";
    } else if (isType(child, Kind::kComment)) {
      kroComment* comment = static_cast<kroComment*>(child);
      if (comment->style != kroComment::kLineComment) {
        fout << "<pre>/*";
        fout.sanitized(comment->data) << "*/</pre><br>\n";
      } else {
        fout << "//";
        fout.sanitizedLine(comment->data, &run) << "<br>\n";
      }
    } else if (isType(child, Kind::kFunction) || isType(child, Kind::kStatement)) {
      printInto(child, &printed);
      const int line =
          isType(child, Kind::kFunction) && linkLines_ ? static_cast<kroFunction*>(child)->line : 0;
      if (line > 0) {
        // The whole line already links to the source; a link cannot hold another.
        writeLineLink(fout, line);
        fout.escaped(printed) << "</a><br>\n";
      } else {
        if (linker != nullptr) {
          writeLinked(fout, printed, *linker, &href);
        } else {
          fout.escaped(printed);
        }
        fout << "<br>\n";
      }
      stack.push_back({child, 0, false});  // invalidates `level`
    }
  }
}

// The outline numbers comments by nesting: a comment's number is its level, ".", and its count
// among the comments of its parent; a statement passes "level.count so far" down. The levels
// of all entries on the stack are pieces of one buffer (`number`): an entry's level is
// number[levelStart, levelStart + levelLength), and a child's level starts where its parent's
// starts (it extends it) or right after it (an empty level). Entries only ever rewrite the
// buffer behind their own level, so deep nesting costs no copies of long numbers.
//
// A number of more than kOutlineParts parts is written short, so that a page stays linear in
// its source however deep the nesting: its first kOutlineParts / 2 parts, ".[", the count of
// parts left out, "].", and its last kOutlineParts / 2 parts («1.0.0.[2].0.0.2» for
// «1.0.0.0.0.0.0.2» if kOutlineParts were 6). The count tells the levels apart.
namespace {

const int kOutlineParts = 100;

// Writes the number of parts parts held by the n bytes at text, short when it has too many.
void writeOutlineNumber(PageText& fout, const char* text, int n, int parts) {
  if (parts <= kOutlineParts) {
    fout.write(text, n);
    return;
  }
  const int kept = kOutlineParts / 2;
  int head = 0;
  for (int dots = 0; dots < kept; ++head) {
    if (text[head] == '.') ++dots;
  }
  int tail = n;
  for (int dots = 0; dots < kept; --tail) {
    if (text[tail - 1] == '.') ++dots;
  }
  std::string left;
  appendDecimal(&left, parts - 2 * kept);
  fout.write(text, head);
  fout << "[";
  fout.write(left.data(), static_cast<int>(left.size()));
  fout << "]";
  fout.write(text + tail, n - tail);
}

}  // namespace

void kroDocument::printCommentsHTML(kroObject* object, const vqString& level, std::ostream& page) {
  PageText fout(page);
  struct Level {
    kroObject* object;
    int next;
    int levelStart;
    int levelLength;
    int levelParts;     // parts of the level: 0 when it is empty
    int comments;       // comments seen so far at this level
    int newLevelCount;  // the count in the current newLevel; -1 while newLevel is empty
    bool blockquoted;
  };
  // A std::string grows geometrically; a vqString grows by a fixed step, and every step
  // would copy the whole buffer (a megabyte or more at deep nesting) where realloc cannot
  // extend it in place.
  std::string number(level.data(), level.length());
  int rootParts = level.length() > 0 ? 1 : 0;
  for (int i = 0; i < level.length(); ++i) rootParts += level[i] == '.' ? 1 : 0;
  // Rewrites the buffer behind an entry's level to hold its newLevel: level, ".", count.
  auto setNewLevel = [&number](const Level& at, int count) {
    const size_t end = at.levelStart + at.levelLength;
    if (end < number.size()) number.resize(end);
    if (at.levelLength > 0) number.push_back('.');
    appendDecimal(&number, count);
  };
  auto writeNewLevel = [&number, &fout](const Level& at) {
    writeOutlineNumber(fout, number.data() + at.levelStart,
                       static_cast<int>(number.size()) - at.levelStart, at.levelParts + 1);
  };
  std::vector<Level> stack;
  kroHtml::OpenElements run;  // what the current run of line comments left open
  stack.push_back({object, 0, 0, level.length(), rootParts, 0, -1, false});
  while (!stack.empty()) {
    Level& at = stack.back();
    if (at.next >= at.object->numChildren()) {
      fout.closed(&run);
      if (at.blockquoted) fout << "</blockquote>\n";
      stack.pop_back();
      continue;
    }
    kroObject* child = at.object->child(at.next++);
    if (!isLineComment(child)) fout.closed(&run);
    if (isType(child, Kind::kComment) && at.object != root) {
      if (!at.blockquoted) {
        fout << "<blockquote>\n";
        at.blockquoted = true;
      }
      at.newLevelCount = ++at.comments;
      setNewLevel(at, at.newLevelCount);
      kroComment* comment = static_cast<kroComment*>(child);
      writeNewLevel(at);
      const bool block = comment->style != kroComment::kLineComment;
      if (block) {
        fout << "\n<pre>";
        fout.sanitized(comment->data) << "</pre><br>\n";
      } else {
        fout << " ";
        fout.sanitizedLine(comment->data, &run) << "<br>\n";
      }
    } else if (isType(child, Kind::kFunction)) {
      if (!at.blockquoted) {
        fout << "<blockquote>\n";
        at.blockquoted = true;
      }
      kroFunction* function = static_cast<kroFunction*>(child);
      fout << (function->style == kroFunction::kConstructor  ? "<p>constructor "
               : function->style == kroFunction::kDestructor ? "<p>destructor "
                                                             : "<p>method ");
      const int line = linkLines_ ? function->line : 0;
      if (line > 0) writeLineLink(fout, line);
      fout << "<b>";
      fout.escaped(function->name) << (line > 0 ? "</b></a></p>\n" : "</b></p>\n");
      // The function's comments are numbered below the current newLevel (empty at file level).
      Level inner = {child, 0, at.levelStart + at.levelLength, 0, 0, 0, -1, false};
      if (at.newLevelCount >= 0) {
        setNewLevel(at, at.newLevelCount);
        inner.levelStart = at.levelStart;
        inner.levelLength = static_cast<int>(number.size()) - at.levelStart;
        inner.levelParts = at.levelParts + 1;
      }
      stack.push_back(inner);  // invalidates `at`
    } else if (isType(child, Kind::kStatement)) {
      at.newLevelCount = at.comments;
      setNewLevel(at, at.newLevelCount);
      Level inner = {child,
                     0,
                     at.levelStart,
                     static_cast<int>(number.size()) - at.levelStart,
                     at.levelParts + 1,
                     0,
                     -1,
                     false};
      stack.push_back(inner);  // invalidates `at`
    }
  }
}
