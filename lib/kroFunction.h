// kroFunction is the code object of one member-function definition, `Class::method(...)`.
// Its tree children are the elements of its body. It also owns, outside the tree, its return
// type, its arguments and, for a constructor with an initializer list, the first initializer
// (parentClass); their parent pointers stay null and tree walks never meet them.
//
// style: 0 constructor, 1 destructor, 2 any other method.

#ifndef KRO_KROFUNCTION_H_
#define KRO_KROFUNCTION_H_

#include <vector>

#include "kroVariable.h"

class kroFunction : public kroObject {
 public:
  kroFunction();
  ~kroFunction() override;

  // Appends one argument variable per argument of the list token ("(" ... ")"). This parser
  // knows neither quotes nor nesting: any "," or ")" ends an argument. The last word becomes
  // the argument's name, the words before it its type; "*", "&" and "const" set its style.
  void parseArguments(const vqString& token);
  // Makes returnArg a new variable whose type and style come from parseType(token, lastToken).
  // Called at most once.
  void parseReturnArg(const vqString& token, const vqString& lastToken);

  // The signature: return type (methods only), Class::name(arguments), and " : " with the
  // initializer when parentClass is set. REQUIRES: returnArg is set when style is 2.
  vqString print() override;

  vqString name;
  vqString className;
  int style;
  kroVariable* parentClass;
  kroVariable* returnArg;
  std::vector<kroVariable*> args;
};

#endif  // KRO_KROFUNCTION_H_
