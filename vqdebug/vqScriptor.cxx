#include "vqScriptor.h"

#include "vqDocument.h"

vqScriptor::vqScriptor() {
  setIndex("vqIndex.template");
  setTemplate("vqClass.template");
  setRevisions("vqRevisions.template");
}

vqScriptor::~vqScriptor() = default;

kroDocument* vqScriptor::createDocument() { return new vqDocument; }
