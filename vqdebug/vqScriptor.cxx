// author: the kroScriptor team
// description: Project driver that writes message pages for whole directories
// revision: 12/17/26 debug level passed in, read once per run
// category: Message tool

#include "vqScriptor.h"

#include "vqDocument.h"

vqScriptor::vqScriptor(int debug) : kroScriptor(debug) {
  setIndex("vqIndex.template");
  setTemplate("vqClass.template");
  setRevisions("vqRevisions.template");
}

vqScriptor::~vqScriptor() = default;

kroDocument* vqScriptor::createDocument() { return new vqDocument(debug); }
