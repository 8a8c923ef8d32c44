// kroConditional is one simple comparison of a condition: a left side, an operator and a right
// side, plus the connective that joins it to the next comparison (style 0 none, 1 "||",
// 2 "&&", 3 ";"). Without an operator, `first` is the whole conditional. The two sides are
// variables held by value; they are not tree children.

#ifndef KRO_KROCONDITIONAL_H_
#define KRO_KROCONDITIONAL_H_

#include "kroVariable.h"

class kroConditional : public kroObject {
 public:
  kroConditional();
  ~kroConditional() override;

  // first, then " test second" when there is an operator, then the connective.
  void printTo(std::string* out) const override;

  kroVariable first;
  kroVariable second;
  vqString test;
  int style;
};

#endif  // KRO_KROCONDITIONAL_H_
