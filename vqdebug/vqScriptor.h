// vqScriptor is the message tool's project driver: the project scan and pages of kroScriptor
// with the tool's own page templates ("vqIndex.template", "vqClass.template",
// "vqRevisions.template") and a vqDocument for every source file found, so that a project run
// writes a message page wherever the documentation generator writes a class page.
//
// Ownership is kroScriptor's: the driver owns every document it creates.

#ifndef VQ_VQSCRIPTOR_H_
#define VQ_VQSCRIPTOR_H_

#include "kroDocument.h"
#include "kroScriptor.h"
#include "kroTrace.h"

class vqScriptor : public kroScriptor {
 public:
  // debug is the debug level of the run, as for kroScriptor.
  explicit vqScriptor(int debug = kroTrace::debugLevel());
  ~vqScriptor() override;

  vqScriptor(const vqScriptor&) = delete;
  vqScriptor& operator=(const vqScriptor&) = delete;

  // A new vqDocument with the run's debug level; the caller owns it.
  kroDocument* createDocument() override;
};

#endif  // VQ_VQSCRIPTOR_H_
