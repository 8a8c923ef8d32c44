// kroFunction is the code object of one member-function definition, `Class::method(...)`.
// Its tree children are the elements of its body. It also owns, outside the tree, its return
// type, its arguments and, for a constructor with an initializer list, the first initializer
// (parentClass); their parent pointers stay null and tree walks never meet them.

#ifndef KRO_KROFUNCTION_H_
#define KRO_KROFUNCTION_H_

#include <memory>
#include <vector>

#include "kroVariable.h"

class kroFunction : public kroObject {
 public:
  // Values of style. Page outlines call a function of any other style a method as well.
  static constexpr int kConstructor = 0;
  static constexpr int kDestructor = 1;
  static constexpr int kMethod = 2;

  kroFunction();
  ~kroFunction() override;

  // Appends one argument variable per argument of the list token ("(" ... ")"). This parser
  // knows neither quotes nor nesting: any "," or ")" ends an argument. The last word becomes
  // the argument's name, the words before it its type; "*", "&" and "const" set its style.
  // debug is the debug level: above 1 each argument made is traced, above 4 each character.
  void parseArguments(const vqString& token, int debug);
  // Makes returnArg a new variable whose type and style come from parseType(token, lastToken).
  // Called at most once.
  void parseReturnArg(const vqString& token, const vqString& lastToken);

  // The signature: the return type when style is kMethod and returnArg is set,
  // Class::name(arguments), and " : " with the initializer when parentClass is set.
  void printTo(std::string* out) const override;

  vqString name;
  vqString className;
  int style;
  // The line of the source file where the definition's name begins (counted from 1); 0 when
  // not known. Bookkeeping for links to the source view: the analysis never reads it.
  int line = 0;
  std::unique_ptr<kroVariable> parentClass;
  std::unique_ptr<kroVariable> returnArg;
  std::vector<std::unique_ptr<kroVariable>> args;
};

#endif  // KRO_KROFUNCTION_H_
