// kroScriptor is the project driver of a documentation run. analyze() scans one directory and
// makes a document for every entry whose name ends in ".cxx", keeping all documents of the run
// in one list ordered by their "filename" tag (names that compare equal stay in the order they
// were analyzed). report() then writes the index page, the class pages and the revisions page
// into the working directory.
//
// Two things that lose a page are warned about on standard error and change nothing else:
// sources whose "filename" tags are equal, or equal to the name of a project page, share one
// page file (analyze() names them as it meets them), and a category that no directive of the
// index template lists gets neither a row nor a page (report() names its files).
//
// The driver owns its documents. Derived drivers choose other template names and override
// createDocument() to make their own kind of document.

#ifndef KRO_KROSCRIPTOR_H_
#define KRO_KROSCRIPTOR_H_

#include <set>
#include <string>
#include <unordered_map>
#include <memory>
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
  // cannot be opened is reported on standard error and skipped. A source whose page name
  // equals that of a source analyzed before it in this run, or the index or revisions page
  // name (compared exactly, as file names are), is warned about on standard error.
  void analyze(const vqString& directory);
  // Writes the index page, the class pages and the revisions page. An index directive whose
  // value is "*" lists the categories that no other directive of the index template names
  // (ignoring case; "none" excepted), each under a heading row, in the order of their first
  // documents. Without one, each category that no directive lists (other than "none") is
  // warned about on standard error once the index page is written.
  void report();

  // True when anything failed on the way: a directory, a source file or a template that could
  // not be opened, or a page that could not be written.
  bool failed() const;

 protected:
  vqString indexFile;
  vqString templateFile;
  vqString revisionsFile;
  std::vector<std::unique_ptr<kroDocument>> documents;
  int debug;
  bool failed_;

 private:
  // The documents of one category, in list order; name is the first one's "category" tag.
  struct Category {
    const vqString* name;
    std::vector<kroDocument*> documents;
  };
  // The categories other than "none" that named does not hold (both ignoring case), in the
  // order of their first documents.
  std::vector<Category> unlistedCategories(const std::set<vqString>& named);
  // Warns when document's page is already the page of an earlier source or a project page.
  void checkPageName(kroDocument* document, const vqString& path);

  // The documents in revision order, newest first.
  std::vector<kroDocument*> revisionOrder();
  // Writes the two row lines of a document on a project page: the file name (escaped) with
  // its link, and second, text from the document's tags, sanitized as comment text is.
  static void writeRow(std::ostream& page, kroDocument* document, const vqString& second);

  // The path of the first source analyzed for each page name, the name compared exactly.
  std::unordered_map<std::string, vqString> pageSources_;
};

#endif  // KRO_KROSCRIPTOR_H_
