// kroVariable is the code object for what the analysis finds inside a function body that is
// not a statement or a comment: a declared variable, an identifier, a string literal, a
// function call with its arguments or an assignment with its value. It is also the building
// block of functions (arguments, return type, base-class initializer) and of conditions.
//
// `type` holds the kind ("identifier", "text", "functioncall", "assignment") or a declared
// type such as "int"; `style` is a modifier whose meaning depends on the type (the operator of
// an assignment, otherwise plain, pointer, reference or constant reference). The children, owned
// through kroObject, are the call's arguments or, for an assignment, the value as child 0.
//
// Names and argument lists are read into variables by kroListParser, which handles lists
// nested to any depth without deep recursion; printing does the same with an explicit stack.

#ifndef KRO_KROVARIABLE_H_
#define KRO_KROVARIABLE_H_

#include <string>

#include "kroObject.h"

class kroVariable : public kroObject {
 public:
  kroVariable();
  ~kroVariable() override;

  // Takes the declared type from token, using lastToken to tell "const" references and a
  // detached "*".
  void parseType(const vqString& token, const vqString& lastToken);

  // The variable as one line of source-like text.
  void printTo(std::string* out) const override;

  vqString name;
  vqString type;
  int style;
};

#endif  // KRO_KROVARIABLE_H_
