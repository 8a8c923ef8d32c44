// kroStatement is the code object of a control statement: its keyword ("if", "elseif", "else",
// "while", "for", "do") and its condition split into conditionals. The conditionals are owned
// by the statement but are not tree children; the tree children are the statement's body.

#ifndef KRO_KROSTATEMENT_H_
#define KRO_KROSTATEMENT_H_

#include <memory>
#include <vector>

#include "kroConditional.h"

class kroStatement : public kroObject {
 public:
  kroStatement();
  ~kroStatement() override;

  // Splits the condition token, "(" to its closing ")", into conditionals appended to args.
  // A text that ends before its ")" is scanned to its end and no further. debug is the debug
  // level: above 1 each conditional made is traced (and the variables of its sides), above 4
  // each character.
  void parseConditionals(const vqString& token, int debug);

  // The keyword, then " (" and the conditionals and ")" when there are any.
  void printTo(std::string* out) const override;

  vqString name;
  std::vector<std::unique_ptr<kroConditional>> args;
};

#endif  // KRO_KROSTATEMENT_H_
