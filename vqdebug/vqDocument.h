// vqDocument is the message tool's document of one node source file. It analyzes the file
// like any kroDocument and then writes a page that documents what the node offers over the
// network: the messages it registers and handles (with a description of their arguments in
// words, such as "bool, (on | off)"), the events it raises, the keys it registers and the
// debug flags it declares. The page also offers every directive of the class page.
//
// The recognition reads only the tree, the variables list and the type names that analyze()
// built; it never reads the source again. Every name comparison ignores letter case, as
// vqString does. vqArgumentDescriber puts the arguments into words; vqNameIndex finds the
// assignments behind the text of a string variable.
//
// The debug level only adds trace lines: no step of the page, here or in the two helpers,
// takes another path when traced, so there is no traced twin to keep equal to a fast one.
//
// Ownership is that of kroDocument: the document owns its tree; the working strings and the
// message records of a report live only for that report.

#ifndef VQ_VQDOCUMENT_H_
#define VQ_VQDOCUMENT_H_

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "kroDocument.h"
#include "kroObject.h"
#include "kroTrace.h"
#include "kroVariable.h"
#include "vqString.h"

class vqNameIndex;

class vqDocument : public kroDocument {
 public:
  // Takes "vqClass.template" as page template and knows "vqString" as a type name, so that
  // declarations of the framework's strings become declared variables. debug is the debug
  // level, as for kroDocument.
  explicit vqDocument(int debug = kroTrace::debugLevel());
  ~vqDocument() override;

  // Renders the message page from the page template (report() writes it, named after the
  // "filename" tag). A template that cannot be found makes failed() true.
  // REQUIRES: analyze() has run.
  bool render(std::string* page) override;

 private:
  // Lets the unit tests reach the analysis and the string reconstruction.
  friend class vqDocumentTestPeer;

  // What the constructor of the node registered for one network message.
  struct messageData_ {
    vqString args;     // argument description built from the registrations
    vqString comment;  // printed comment just before the first registration, or empty
    bool print;        // false when the message is not to get a row of its own
  };

  // The text the variable of variable's name holds at variable's place in the source, as
  // far as the earlier assignments and declarations in `variables` show.
  vqString getString(kroVariable* variable);
  // One step of getString: how element, the next variable of the name, changes the text.
  void foldElement(kroVariable* element, vqString& result);

  // The four sections of the page. A section writes its heading before its first row only;
  // the caller closes the table.
  void printMessagesHTML(std::ostream& fout);
  void printEventsHTML(kroObject* object, std::ostream& fout);
  void printKeysHTML(kroObject* object, std::ostream& fout);
  void printDebugsHTML(kroObject* object, std::ostream& fout);
  void printBeginTableHTML(const vqString& title, std::ostream& fout);

  // A call that the events, keys or debug-flags section lists: child `index` of `parent`.
  struct Registration {
    enum Kind { kEvent, kKey, kDebugFlag };
    Kind kind;
    kroVariable* call;
    kroObject* parent;
    int index;
  };
  // The calls of the three sections below object, each after everything below it, as the
  // sections list them. One walk finds them for all three sections and every directive; the
  // tree does not change once analyzed. The reference stays valid until a call for another
  // object.
  const std::vector<Registration>& registrationsBelow(kroObject* object);
  kroObject* registrationsOf_ = nullptr;
  std::vector<Registration> registrations_;
  void printEndTableHTML(std::ostream& fout);

  bool tableBegin;

  // For getString: the variables grouped by name, made on first use, once the analysis is
  // over, so that reconstructing a string looks only at the variables of its name.
  std::unique_ptr<vqNameIndex> names_;
  // Per group of names_: how far getString last folded the group's variables, and the text
  // built from the first `count` of them. The text depends only on those variables, so a
  // later call that reaches at least as far goes on from there; a name used once per branch
  // of a long handler is thus folded once in all, not once per use.
  struct Folded {
    int count = 0;
    std::unique_ptr<vqString> text;  // made when the group is first folded
  };
  std::vector<Folded> folded_;
};

#endif  // VQ_VQDOCUMENT_H_
