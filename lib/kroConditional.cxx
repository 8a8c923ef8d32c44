#include "kroConditional.h"

kroConditional::kroConditional() : style(0) { setObjectType("conditional"); }

kroConditional::~kroConditional() {}

vqString kroConditional::print() {
  std::string out;
  printTo(&out);
  vqString s;
  s.append(out.data(), static_cast<int>(out.size()));  // NUL bytes included
  return s;
}

void kroConditional::printTo(std::string* out) {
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
