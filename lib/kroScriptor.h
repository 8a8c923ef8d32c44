// kroScriptor is the project driver of a documentation run. analyze() scans one directory (and,
// when asked, its subdirectories) and makes a document for every entry whose name ends in
// ".cxx" or another extension added and that no exclude pattern leaves out (a file named in
// place of a directory is one such entry), keeping all documents of the run in one list
// ordered by their "filename" tag (names that compare equal stay in the order they were
// analyzed).
// report() then writes the index page, the class pages and the revisions page into the
// working directory or the output directory.
//
// Two things that lose a page are warned about on standard error and change nothing else:
// sources whose "filename" tags are equal, or equal to the name of a project page, share one
// page file (analyze() names them as it meets them), and a category that no directive of the
// index template lists gets neither a row nor a page (report() names its files).
//
// A run goes analysis -> model -> render -> emit. Each source's document is analyzed and its
// class page rendered right after, while the tree is warm; the tree then goes at once, so a
// run keeps the tags of its documents, not their trees. A page is a value (its bytes and what
// rendering it printed); report() emits the pages in the order of a run on one thread,
// through one kroPageSink. The page plan, made before any source is analyzed, knows every
// page file name of the run: a class page whose file no other page names is written as soon
// as it is rendered and its bytes let go, and report() only repeats in its place what that
// writing printed; the pages of names that clash are kept and written in their turn.
//
// With the index directive "search", the run also writes the data of the index page's search
// (kroSearchData) beside the index: every file with a class page, the categories the index
// heads, and the classes and functions of each file, kept from its tree as it is analyzed.
//
// Sources are analyzed on several threads (setJobs), yet a run prints exactly what a run on
// one thread prints: each document's trace lines and messages are held and written in
// listing order.
//
// The driver owns its documents. Derived drivers choose other template names and override
// createDocument() to make their own kind of document, given the run's debug level (debug);
// it is called on the analyzing threads.

#ifndef KRO_KROSCRIPTOR_H_
#define KRO_KROSCRIPTOR_H_

#include <time.h>

#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kroDocument.h"
#include "kroIndexPlan.h"
#include "kroPageSink.h"
#include "kroProgress.h"
#include "kroTrace.h"
#include "vqString.h"

class kroPageTemplate;

class kroScriptor {
 public:
  // debug is the debug level of the run, given to every document it makes. By default the
  // level KROSCRIPTOR_DEBUG sets now.
  explicit kroScriptor(int debug = kroTrace::debugLevel());
  virtual ~kroScriptor();

  kroScriptor(const kroScriptor&) = delete;
  kroScriptor& operator=(const kroScriptor&) = delete;

  // The factory for the documents of a scan, made with the run's debug level; the caller owns
  // the result.
  virtual kroDocument* createDocument();

  void setIndex(const vqString& file);
  // Documents created afterwards get this class-page template.
  void setTemplate(const vqString& file);
  void setRevisions(const vqString& file);

  // The settings of a scan; call them before analyze().
  // Recursive: analyze() also enters the subdirectories of each directory.
  void setRecursive(bool recursive) { recursive_ = recursive; }
  // Entries whose names end in extension (compared exactly, with case) are sources too,
  // besides those ending in ".cxx". REQUIRES: extension is not empty.
  void addExtension(const std::string& extension);
  // Sources and subdirectories whose paths below the directory argument ("a/b/x.cxx", "a/b")
  // match pattern, a shell glob as fnmatch() reads it without FNM_PATHNAME (so "*" matches
  // "/" too), are left out; a subdirectory left out is not entered.
  void addExclude(const std::string& pattern);
  // The pages go into directory, which is made, with its parents, when it is missing.
  // False when it cannot be made, after "ERROR: kroScriptor could not create directory
  // '<directory>'" and a line with the reason on standard error; failed() is then true.
  bool setOutputDirectory(const vqString& directory);
  // The number of threads that analyze sources: 1 analyzes them one after the other on the
  // calling thread. The default is the number of processors online. Whatever the number,
  // the run prints the same lines in the same order and writes the same pages.
  // REQUIRES: jobs >= 1.
  void setJobs(int jobs) { jobs_ = jobs; }
  // The number of processors online, at least 1.
  static int onlineProcessors();
  // While analyze(directories) and report() run, a line of standard error headed by program
  // shows how far they have got, when standard error is a terminal and the debug level is 0
  // (kroProgress); the report then ends with the summary line "<program>: N sources, P pages
  // written, U unchanged, R removed, W warnings in T s". program must outlive the driver.
  void showProgress(const char* program);

  // Analyzes every entry of directory whose name ends in a source extension, in listing
  // order, as a document of the path: directory, a "/" unless it ends in one, the entry's
  // name. When recursive, then each subdirectory the same way (depth first, in byte order of
  // the names), except those whose names begin with "." and links to directories. A
  // directory that cannot be opened is reported on standard error and skipped; one that
  // gives no source at all is warned about there. A regular file given instead of a
  // directory is the one source of its own directory, whatever its name ends in: analyzed
  // under the path as given ("./" and the name for a bare name), left out when an exclude
  // pattern matches its name. A source whose page equals that of a source analyzed before it
  // in this run, or the index or revisions page (compared exactly, as file names are), is
  // warned about on standard error.
  void analyze(const vqString& directory);
  // analyze() of each directory in order; with a progress line, their sources are counted
  // first by a listing of their own.
  void analyze(const std::vector<std::string>& directories);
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
  // A source found by a listing, with the messages of the listing written before it was
  // found. unique: its page may be written right after its analysis, since no other page of
  // the run has its file name (nor one that differs only in case).
  struct Source {
    vqString path;
    kroTrace::Capture before;
    bool unique = false;
    vqString page;  // under -r, the page's path below the output directory, without ".html"
  };
  // A document's class page, rendered right after its analysis: its bytes until they are
  // written, and what rendering and an early write printed, to be repeated where the report
  // writes the page.
  struct Page {
    bool rendered = false;  // rendering was tried
    bool made = false;      // the template was found: bytes is the page
    bool written = false;   // written already; bytes let go
    bool failed = false;    // a write failed and said so
    std::string bytes;
    kroTrace::Capture rendering;  // what rendering printed
    kroTrace::Capture writing;    // what the early write printed
  };
  // Lists the directories, then analyzes the sources of each in turn and merges their
  // documents into the list.
  void analyzeAll(const std::vector<vqString>& directories);
  // Orders the list by file name, the documents from firstNew on being new: stable, so that
  // equal names stay in the order they were analyzed.
  void mergeByName(size_t firstNew);
  // Reads the index template into indexPlan_.
  void planIndex();
  // Names the pages of a recursive run after the sources' paths below their directory
  // arguments, so that no two sources share a page.
  void namePagesInFolders(std::vector<Source>& sources);
  // Fills classPages_ from the documents and the new sources, for links to base classes.
  void planClassPages(const std::vector<Source>& sources);
  // Marks the sources whose page file no other page of the run names as unique.
  void planPages(std::vector<Source>& sources);
  // Takes back the bytes of a page written early from its file, so that it can be written
  // again in its turn.
  static void readBack(const vqString& path, Page* page);
  // A new document of source, analyzed, with its class page rendered into *page when the
  // index lists its category, and written when the source is unique; its tree is let go.
  std::unique_ptr<kroDocument> analyzeSource(const Source& source, Page* page);
  // Adds the analyzed document of path and its page to the list, after the checks of its
  // page name.
  void addDocument(const vqString& path, std::unique_ptr<kroDocument> document, Page page);
  // Analyzes sources[begin, end) on jobs_ threads and adds their documents in order, each
  // after the output the one-thread order puts before it.
  void analyzeInParallel(std::vector<Source>& sources, size_t begin, size_t end);
  // Writes the heading row of a category listed by the "categories" directive, with its
  // anchors.
  void writeCategoryHeading(std::ostream& out, const Category& category);
  // Writes the rows of one index directive into out and appends the documents they list.
  void listIndexSection(const char* metaName, const vqString& content, std::ostream& out,
                        std::vector<kroDocument*>* listed, bool* catchAll);
  // Writes document's class page in its turn (or repeats what its early writing printed).
  void emitClassPage(kroDocument* document);
  // Reads the record of the pages the previous run into the output directory made, removes
  // those this run did not make, and records this run's pages.
  void keepRecord();
  enum RecordState { kNoRecord, kForeignRecord, kRecordRead };
  static RecordState readRecord(const std::string& path, std::vector<std::string>* pages);
  // Whether page is a path a record may hold: plain names below the output directory,
  // ending in ".html", or the name of a search data file at its top.
  static bool isRecordablePage(const std::string& page);
  // Removes the file or link page below folder, and the folders that leaves empty.
  void removePage(const std::string& folder, const std::string& page);
  // Writes the rows of the folders directive: the documents no other directive lists, those
  // at the top first, then those of each folder under a heading row.
  void listFolders(std::ostream& out, std::vector<kroDocument*>* listed);
  // Writes a project page named after templateName; false (and failed()) when it could not.
  bool writeProjectPage(const vqString& templateName, const std::string& page);
  // Warns when document's page is already the page of an earlier source or a project page.
  void checkPageName(kroDocument* document, const vqString& path);
  // Lists directory as analyze() describes and calls onSource with the path of each source
  // entry. reportErrors: a directory that cannot be opened is reported (and failed() set).
  // True when directory is a directory and could be listed.
  bool scan(const vqString& directory, bool reportErrors,
            const std::function<void(const vqString& path)>& onSource);
  bool isSource(const char* name) const;
  // Whether an exclude pattern matches relative, a path below a directory argument.
  bool isExcluded(const char* relative) const;
  // The path of the page made from a template of that name.
  vqString projectPage(const vqString& templateName) const;

  // The documents in revision order, newest first.
  std::vector<kroDocument*> revisionOrder();
  // Writes the two row lines of a document on a project page: the file name (escaped) with
  // the link to its page, and second, text from the document's tags, sanitized as comment
  // text is.
  static void writeRow(std::ostream& page, kroDocument* document, const vqString& second);

  // The path of the first source analyzed for each page, the path compared exactly.
  std::unordered_map<std::string, vqString> pageSources_;
  bool recursive_ = false;
  int jobs_;
  kroIndexPlan indexPlan_;
  // The class pages of the run by class name; read by the analyzing threads, written only
  // before they start.
  kroDocument::ClassPages classPages_;
  kroPageSink sink_;  // every page of the run goes through it
  // The pages this report made, by their paths below the output directory, and the pages
  // of an earlier run it removed.
  std::set<std::string> made_;
  int removed_ = 0;
  int warnings_ = 0;  // warnings written, for the summary
  // With a progress line: the program that names the summary, and when the run started.
  const char* summaryProgram_ = nullptr;
  struct timespec started_ = {0, 0};
  // Writes the summary line when a progress line showed.
  void writeSummary();
  // Writes the search data of the files whose class pages this report made.
  void writeSearchData();
  // The categories the index heads, in its order, and the index among them of each listed
  // document's category; kept for the search data.
  std::vector<std::string> headedCategories_;
  std::unordered_map<const kroDocument*, int> headedCategory_;
  // The rendered class pages, by document.
  std::unordered_map<const kroDocument*, Page> pages_;
  // The documents whose page the progress line has counted, and those emitted.
  std::unordered_set<const kroDocument*> paged_;
  std::unordered_set<const kroDocument*> emitted_;
  std::vector<std::string> extensions_;  // ".cxx", then those added
  std::vector<std::string> excludes_;    // the patterns of addExclude, in order
  vqString outputDirectory_;
  std::unique_ptr<kroProgress> progress_;  // null when no line shows
};

#endif  // KRO_KROSCRIPTOR_H_
