// kroComment is the code object of one comment: its text without the comment markers and the
// kind of comment it was (style, one of the two constants below; set by the analyzer, not read
// here). It prints as its text, unchanged.

#ifndef KRO_KROCOMMENT_H_
#define KRO_KROCOMMENT_H_

#include "kroObject.h"

class kroComment : public kroObject {
 public:
  // Values of style. Any style other than kLineComment is read as a block comment.
  static constexpr int kLineComment = 0;   // "// ..."
  static constexpr int kBlockComment = 1;  // "/* ... */"

  kroComment();
  ~kroComment() override;

  void printTo(std::string* out) const override;

  vqString data;
  int style;
};

#endif  // KRO_KROCOMMENT_H_
