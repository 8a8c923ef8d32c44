// kroScriptor is the project driver of a documentation run. analyze() scans one directory and
// makes a document for every entry whose name ends in ".cxx", keeping all documents of the run
// in one list ordered by their "filename" tag (names that compare equal stay in the order they
// were analyzed). report() then writes the index page, the class pages and the revisions page
// into the working directory.
//
// The driver owns its documents. Derived drivers choose other template names and override
// createDocument() to make their own kind of document.

#ifndef KRO_KROSCRIPTOR_H_
#define KRO_KROSCRIPTOR_H_

#include <vector>

#include "kroDocument.h"
#include "vqString.h"

class kroScriptor {
 public:
  kroScriptor();
  virtual ~kroScriptor();

  kroScriptor(const kroScriptor&) = delete;
  kroScriptor& operator=(const kroScriptor&) = delete;

  // The factory for the documents of a scan; the caller owns the result.
  virtual kroDocument* createDocument();

  void setIndex(const vqString& file);
  // Documents created afterwards get this class-page template.
  void setTemplate(const vqString& file);
  void setRevisions(const vqString& file);

  // Analyzes every "*.cxx" entry of directory (not its subdirectories). A directory that
  // cannot be opened is reported on standard error and skipped.
  void analyze(const vqString& directory);
  // Writes the index page, the class pages and the revisions page.
  void report();

  // True when anything failed on the way: a directory, a source file or a template that could
  // not be opened, or a page that could not be written.
  bool failed() const;

 protected:
  vqString indexFile;
  vqString templateFile;
  vqString revisionsFile;
  std::vector<kroDocument*> documents;
  int debug;
  bool failed_;

 private:
  // The documents in revision order, newest first.
  std::vector<kroDocument*> revisionOrder();
  // Writes the two row lines of a document on a project page; second is the second cell.
  static void writeRow(std::ostream& page, kroDocument* document, const vqString& second);
};

#endif  // KRO_KROSCRIPTOR_H_
