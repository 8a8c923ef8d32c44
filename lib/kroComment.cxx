// author: the kroScriptor team
// description: A comment of the source, line or block
// revision: 12/16/26 documentation tags
// category: Code model

#include "kroComment.h"

kroComment::kroComment() : kroObject(Kind::kComment), style(kLineComment) {}

kroComment::~kroComment() {}

void kroComment::printTo(std::string* out) const { out->append(data.data(), data.length()); }
