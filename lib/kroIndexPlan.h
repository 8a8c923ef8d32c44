// kroIndexPlan is what the index template of a run lists, read once before the analysis and
// shared by the page planner (which documents get a class page) and the report (what each
// directive writes).
//
// Index directives come in two namespaces, told apart by their meta name:
//   name="kroScriptor"        the content is a category name: the directive lists the
//                             documents of that category (names ignore case; "none" is the
//                             category of documents without one).
//   name="kroScriptor-index"  the content is a word of this program's own, so that no new
//                             word can ever be taken for a category, nor a category for one:
//                             "categories" lists every category that no category directive
//                             names, each under a heading row, in the order of their first
//                             documents; "folders" lists the documents that no other
//                             directive lists, by the folder of their page (pages sit in
//                             folders under -r), each folder under a heading row, in byte
//                             order of the folders; "search" lists no document but writes
//                             the script element that loads the search data, and has the
//                             run write that data (kroSearchData) beside the index. An
//                             unknown word lists nothing.
// The category "*" is the older spelling of "categories" and still works.

#ifndef KRO_KROINDEXPLAN_H_
#define KRO_KROINDEXPLAN_H_

#include <set>

#include "vqString.h"

class kroPageTemplate;

class kroIndexPlan {
 public:
  static const char kMetaName[];     // "\"kroScriptor\""
  static const char kOwnMetaName[];  // "\"kroScriptor-index\""

  enum Kind {
    kCategory,         // one category's documents
    kOtherCategories,  // every category no kCategory directive names
    kFolders,          // what no other directive lists, by folder
    kSearch,           // no documents: the search data and its script element
    kUnknown,          // a word of our own namespace that means nothing (yet)
  };
  // What the directive with content under metaName (one of the two above) lists; for
  // kCategory, *category receives the category.
  static Kind kindOf(const char* metaName, const vqString& content, vqString* category);

  // Reads the directives of the open template index (before any substitution). A plan that
  // read nothing gives no page to anything.
  void read(const kroPageTemplate& index);

  // The categories kCategory directives name, compared ignoring case.
  const std::set<vqString>& named() const { return named_; }
  // Whether a kSearch directive asks for the search data.
  bool searches() const { return searches_; }
  // Whether a directive other than kFolders lists the documents of category: one that names
  // it, or (for any category but "none") a kOtherCategories directive.
  bool listsCategory(const vqString& category) const;
  // Whether a document of category gets a class page: "none" always does (without a directive
  // that lists it, after the index), another category when a directive lists it.
  bool givesPage(const vqString& category) const;

 private:
  bool found_ = false;  // read() was called
  std::set<vqString> named_;
  bool listsOthers_ = false;   // a kOtherCategories directive lists every other category
  bool listsFolders_ = false;  // a kFolders directive lists what the others leave
  bool searches_ = false;      // a kSearch directive asks for the search data
};

#endif  // KRO_KROINDEXPLAN_H_
