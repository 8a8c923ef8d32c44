// kroDocument is the document of one C++ source file. analyze() reads the file's tokens once
// and builds a tree of code objects (functions, comments, statements, variables), four flat
// lists that borrow the same objects in the order they were found, and a tag table of
// documentation texts (author, description, revision, category, file name, directory, base
// class). Afterwards the document renders its class page (render, report), answers tag queries and
// can dump its lists as plain text.
//
// The document owns its tree and its tag table; the lists never own. Data members are
// protected so that a derived document (the message tool's) can read and extend them.

#ifndef KRO_KRODOCUMENT_H_
#define KRO_KRODOCUMENT_H_

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "kroComment.h"
#include "kroFunction.h"
#include "kroObject.h"
#include "kroPageTemplate.h"
#include "kroStatement.h"
#include "kroSymbolList.h"
#include "kroTrace.h"
#include "kroVariable.h"
#include "vqString.h"

class kroDocStream;
class kroPageSink;

class kroDocument {
 public:
  // debug is the debug level of the document's analysis and page: the traces it writes, and
  // the level its token stream and code objects are given. By default the level
  // KROSCRIPTOR_DEBUG sets now; a driver reads that once and gives it to every document.
  explicit kroDocument(int debug = kroTrace::debugLevel());
  virtual ~kroDocument();

  kroDocument(const kroDocument&) = delete;
  kroDocument& operator=(const kroDocument&) = delete;

  // Name of the class-page template; the project driver sets it before analyze().
  void setTemplate(const vqString& file);
  // The directory report() writes the page into; empty (the default) is the working
  // directory.
  void setOutputDirectory(const vqString& directory) { outputDirectory_ = directory; }

  // Reads the source file at path file and fills the tree, the lists and the tag table.
  // Called once per document. A file that cannot be opened is reported on standard error and
  // leaves an empty tree. file normally holds at least one "/".
  void analyze(const vqString& file);

  // The text of tag tagName (names ignore case). An absent name gets an empty entry, which is
  // returned; the reference stays valid as long as the document.
  const vqString& getTag(const vqString& tagName);

  // Renders the class page from the class-page template into *page, without touching any
  // file. False, after the trace line "kroDocument: class template not found", when the
  // template is missing (failed() is then true). A derived document renders its own kind of
  // page. When the template shows the source ("source" directive), the outline and the
  // listing link functions to their lines, and the listing and the source link class names
  // before "::" to the pages of those classes (setClassPages).
  virtual bool render(std::string* page);
  // Writes the class page: render(), then writePage().
  virtual void report();
  // Makes the file pagePath() hold page, through sink; false, after the page error message,
  // when it cannot be written (failed() is then true).
  bool writePage(kroPageSink& sink, const std::string& page);
  // Lets go of the tree, the four lists (the dumps then show empty lists) and the analyzer's
  // word sets, keeping the tags: a run need not keep a document's tree once its page is
  // rendered.
  void releaseTree();
  // Keeps the class, name and line of every function of the tree in symbols(), for the
  // index page's search; the lines only when the last rendering linked to them (the page
  // has a source view), 0 otherwise. Call it after render() and before releaseTree().
  void keepSymbols();
  // What keepSymbols() kept; empty before it is called.
  const kroSymbolList& symbols() const { return symbols_; }

  // The name of the page of the source file at path, without directory and ".html": the
  // file's name without its directory and its last extension.
  static vqString pageNameOf(const vqString& path);
  // The path of a page named name in directory (empty: the working directory).
  static vqString pagePathOf(const vqString& directory, const vqString& name);
  // The header: the comments that precede everything else at file level.
  void printHeaderHTML(std::ostream& fout);
  // The listing of object's children as indented pseudo-code, recursively.
  void printHTML(kroObject* object, std::ostream& fout);
  // The numbered outline of the comments inside functions, with level as number prefix.
  void printCommentsHTML(kroObject* object, const vqString& level, std::ostream& fout);
  // The source view of the analyzed file (kroSourceView), read again from its path now: the
  // text is held only while it is written. A file that can no longer be read as a regular
  // file gives an empty view; the analysis has reported it already.
  void printSourceHTML(std::ostream& fout);

  // Plain-text dumps of the four lists on standard output; print() writes all four.
  void print();
  void printVariables();
  void printFunctions();
  void printStatements();
  void printComments();

  // True when something this document was asked to do failed: the source file could not be
  // opened, the page template was not found, or the page could not be written. The run goes
  // on; the programs use it for their exit status.
  bool failed() const { return failed_; }

  // The path of the page report() writes: pageName() followed by ".html", after the output
  // directory and a "/" when an output directory is set.
  vqString pagePath();
  // The page's path below the output directory, without ".html": the "filename" tag unless
  // the driver named the page otherwise (pages in folders, "a/b/x"). The folders are made
  // when the page is written.
  vqString pageName();
  void setPageName(const vqString& name) { pageName_ = name; }
  // The class pages of a run by the name of the class each documents (its file's name), as
  // paths below the output directory without ".html": the base-class directive links to the
  // page of the base class when the run has one. Set by the driver before the page renders;
  // must outlive the rendering. Without it the base class is plain text.
  typedef std::map<std::string, vqString, std::less<>> ClassPages;
  void setClassPages(const ClassPages* pages) { classPages_ = pages; }
  // The file names of the project pages the class page links to, at the top of the output
  // directory (default "kroIndex.html" and "kroRevisions.html").
  void setProjectPages(const vqString& indexPage, const vqString& revisionsPage);

 protected:
  // Appends variable and then, depth first, all its descendants to `variables`.
  void addVariable(kroVariable* variable);
  // Reads at most one documentation tag from a file-level comment into tagData.
  void findTag(kroComment* comment);
  // Replaces the &name; placeholders of one template line by their tag texts, and && by &.
  void replaceTags(vqString& data);
  // Sets the link placeholders' tags from pageName() and the project pages.
  void setLinkTags();
  // What the "baseclass" directive writes: the base class as a link to its page when the run
  // has one, as text otherwise, and nothing for a class without one.
  void printBaseClassHTML(std::ostream& out);
  // Renders the page from templateFile with tag substitution into *page (the link
  // placeholders &pagepath;, &rootpath;, &indexhref; and &revisionshref; among the tags);
  // onDirective
  // writes what the content word of a "kroDocument" directive asks for, right after the
  // directive line. A missing template is reported and recorded in failed(), and gives false.
  bool renderPage(const kroPageTemplate::DirectiveHandler& onDirective, std::string* page);

  vqString templateFile;
  kroObject* root;
  kroObject* currObject;
  std::vector<kroVariable*> variables;
  std::vector<kroFunction*> functions;
  std::vector<kroStatement*> statements;
  std::vector<kroComment*> comments;
  std::set<vqString> types;
  std::set<vqString> tags;
  std::map<vqString, vqString> tagData;
  int debug;
  bool failed_;
  vqString outputDirectory_;
  vqString pageName_;  // empty: the "filename" tag
  const ClassPages* classPages_ = nullptr;
  vqString indexPage_;
  vqString revisionsPage_;
  vqString sourcePath_;  // the path analyze() read
  // While true, the listing's function lines and the outline's function entries link to the
  // line of the source view where each function's name begins ("#L12"). Rendering sets it to
  // whether the page's template has a "source" directive, so that no link points at an
  // anchor the page lacks. Then too, with the class pages of the run set, a name right before
  // "::" in the listing and the source view (a definition's class, a qualified call) links to
  // the page of that class (not to the page itself).
  bool linkLines_;
  class ClassLinker;
  // While a page renders with linkLines_ and the class pages set: the links of class names.
  std::unique_ptr<ClassLinker> classLinker_;
  kroSymbolList symbols_;

 private:
  // The analyzer's rules, one per kind of element; each works on the token in hand and may
  // read further tokens. token is left as the rule's last token, for the closing ";" check.
  // nameTokens: how many tokens before token belong to the definition's name.
  void analyzeDefinition(kroDocStream& tokenStream, vqString& token, int nameTokens);
  void analyzeComment(vqString& token);
  void analyzeStatement(kroDocStream& tokenStream, vqString& token, kroStatement** beginStatement);
  void analyzeCall(kroDocStream& tokenStream, const vqString& token);
  void analyzeDeclaration(kroDocStream& tokenStream, const vqString& token);
  void analyzeAssignment(kroDocStream& tokenStream, const vqString& token);
};

#endif  // KRO_KRODOCUMENT_H_
