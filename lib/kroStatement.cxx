// author: the kroScriptor team
// description: Control statements and the conditions they test
// revision: 12/17/26 debug level passed in, read once per run
// category: Code model

// parseConditionals scans the condition once, left to right, with no recursion. Each
// conditional collects characters until "&&", "||" or ";" outside quotes, or until the ")"
// that closes the condition. Parentheses are counted only to know where the condition ends;
// an operator character ("=", "!", "<", ">" except in "->") outside quotes moves what was
// collected into the left side and starts the right side. A "(" that opens a conditional's
// text starts a group: the group's own parentheses, and anything past its closing ")" at the
// lower depth, are not collected, so "((a == b))" compares a with b. Spaces are never
// collected, not even inside quotes.
//
// Every read is bounded by the length of the token: a condition that never closes (unbalanced
// quotes or parentheses, a trailing backslash) ends at the end of the text, and the unfinished
// conditional keeps what it collected, as if the text had closed there.

#include "kroStatement.h"

#include "kroListParser.h"
#include "kroTrace.h"

namespace {

const char kNewCharacter[] = "kroStatement: new character: ";
const char kNewConditional[] = "kroStatement: creating new conditional: ";

}  // namespace

kroStatement::kroStatement() : kroObject(Kind::kStatement) {}

kroStatement::~kroStatement() {}

void kroStatement::parseConditionals(const vqString& token, int debug) {
  const int length = token.length();
  // Every read below is at a position inside the text (the loops test it first), so the
  // characters are read from the buffer directly.
  const char* const t = token.data();
  const bool traceChars = debug > 4;
  int i = 1;  // position 0 holds the opening parenthesis
  for (;;) {
    while (i < length && (t[i] == ' ' || t[i] == '\t')) ++i;
    if (i >= length || t[i] == ')') return;

    args.push_back(std::make_unique<kroConditional>());
    kroConditional* cond = args.back().get();
    vqString collected;
    int depth = 0;
    int groupDepth = 0;
    bool dquote = false;
    bool squote = false;

    while (i < length && (depth > 0 || dquote || squote || t[i] != ')')) {
      char c = t[i];
      if (c == '\\') {
        // The escaped character that follows skips the quote and parenthesis rules.
        if (dquote || squote) collected.append(c);
        if (traceChars) kroTrace::lineChar(kNewCharacter, c);
        if (++i >= length) break;
        c = t[i];
      } else if (c == '"' && !squote && t[i - 1] != '\\') {
        dquote = !dquote;
      } else if (c == '\'' && !dquote) {
        squote = !squote;
      } else if (c == '(' && !dquote && !squote) {
        ++depth;
      } else if (c == ')' && !dquote && !squote) {
        --depth;
      }

      if (!dquote && !squote &&
          (c == '=' || c == '!' || c == '<' || (c == '>' && t[i - 1] != '-'))) {
        kroListParser::readName(&cond->first, collected, debug);
        collected.clear();
        cond->test.append(c);
        if (i + 1 < length && t[i + 1] == '=') {
          if (traceChars) kroTrace::lineChar(kNewCharacter, c);
          ++i;
          c = '=';
          cond->test.append(c);
        }
      } else if (c == '(' && collected.length() == 0) {
        groupDepth = depth;
      } else if (c != ' ' && depth >= groupDepth) {
        collected.append(c);
      }

      if (traceChars) kroTrace::lineChar(kNewCharacter, c);
      ++i;
      if (i < length && !dquote && !squote && (t[i] == '&' || t[i] == '|' || t[i] == ';')) break;
    }

    if (cond->test.length() == 0)
      kroListParser::readName(&cond->first, collected, debug);
    else
      kroListParser::readName(&cond->second, collected, debug);

    const char next = i < length ? t[i] : '\0';
    if (next == '|') {
      cond->style = 1;
      i += 2;
    } else if (next == '&') {
      cond->style = 2;
      i += 2;
    } else if (next == ';') {
      cond->style = 3;
      i += 1;
    } else {
      cond->style = 0;
    }

    if (debug > 1) kroTrace::line(kNewConditional, cond->print());
  }
}

void kroStatement::printTo(std::string* out) const {
  out->append(name.data(), name.length());
  if (!args.empty()) {
    out->append(" (");
    for (const std::unique_ptr<kroConditional>& c : args) c->printTo(out);
    out->append(")");
  }
}
