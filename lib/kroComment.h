// kroComment is the code object of one comment: its text without the comment markers and the
// kind of comment it was (style 0 for a line comment, 1 for a block comment; set by the
// analyzer, not read here). It prints as its text, unchanged.

#ifndef KRO_KROCOMMENT_H_
#define KRO_KROCOMMENT_H_

#include "kroObject.h"

class kroComment : public kroObject {
 public:
  kroComment();
  ~kroComment() override;

  vqString print() override;

  vqString data;
  int style;
};

#endif  // KRO_KROCOMMENT_H_
