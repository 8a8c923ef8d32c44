// author: the kroScriptor team
// description: One comparison of a condition: two sides and a test
// revision: 12/16/26 documentation tags
// category: Code model

#include "kroConditional.h"

kroConditional::kroConditional() : kroObject(Kind::kConditional), style(0) {}

kroConditional::~kroConditional() {}

void kroConditional::printTo(std::string* out) const {
  first.printTo(out);
  if (test.length() > 0) {
    out->push_back(' ');
    out->append(test.data(), test.length());
    out->push_back(' ');
    second.printTo(out);
  }
  switch (style) {
    case 1:
      out->append(" || ");
      break;
    case 2:
      out->append(" && ");
      break;
    case 3:
      out->append("; ");
      break;
    default:
      break;
  }
}
