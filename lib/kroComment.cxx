#include "kroComment.h"

kroComment::kroComment() : style(kLineComment) { setObjectType("comment"); }

kroComment::~kroComment() {}

void kroComment::printTo(std::string* out) const { out->append(data.data(), data.length()); }
