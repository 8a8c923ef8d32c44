#include "kroConditional.h"

kroConditional::kroConditional() : style(0) { setObjectType("conditional"); }

kroConditional::~kroConditional() {}

vqString kroConditional::print() {
  vqString s = first.print();
  if (test.length() > 0) {
    s += " ";
    s += test;
    s += " ";
    s += second.print();
  }
  switch (style) {
    case 1:
      s += " || ";
      break;
    case 2:
      s += " && ";
      break;
    case 3:
      s += "; ";
      break;
    default:
      break;
  }
  return s;
}
