#include "kroComment.h"

kroComment::kroComment() : style(0) { setObjectType("comment"); }

kroComment::~kroComment() {}

vqString kroComment::print() { return data; }
