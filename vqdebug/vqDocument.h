// vqDocument is the message tool's document of one node source file. It analyzes the file
// like any kroDocument and then writes a page that documents what the node offers over the
// network: the messages it registers and handles (with a description of their arguments in
// words, such as "bool, (on | off)"), the events it raises, the keys it registers and the
// debug flags it declares. The page also offers every directive of the class page.
//
// The recognition reads only the tree, the variables list and the type names that analyze()
// built; it never reads the source again. Every name comparison ignores letter case, as
// vqString does.
//
// Ownership is that of kroDocument: the document owns its tree; the working strings and the
// message records of a report live only for that report.

#ifndef VQ_VQDOCUMENT_H_
#define VQ_VQDOCUMENT_H_

#include <fstream>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "kroDocument.h"
#include "kroObject.h"
#include "kroVariable.h"
#include "vqString.h"

class vqDocument : public kroDocument {
 public:
  // Takes "vqClass.template" as page template and knows "vqString" as a type name, so that
  // declarations of the framework's strings become declared variables.
  vqDocument();
  ~vqDocument() override;

  // Writes the message page, named after the "filename" tag, from the page template. A
  // template that cannot be found, or a page that cannot be written, makes failed() true.
  // REQUIRES: analyze() has run.
  void report() override;

 private:
  // Lets the unit tests drive the recognition directly.
  friend class vqDocumentTestPeer;

  // What the constructor of the node registered for one network message.
  struct messageData_ {
    vqString args;     // argument description built from the registrations
    vqString comment;  // printed comment just before the first registration, or empty
    bool print;        // false when the message is not to get a row of its own
  };

  // The argument description of what lies below object, for a handler whose message
  // parameter is named message; empty when nothing below reads an argument.
  vqString getMessageType(kroObject* object, const vqString& message);
  // The text the variable of variable's name holds at variable's place in the source, as
  // far as the earlier assignments and declarations in `variables` show.
  vqString getString(kroVariable* variable);
  // Appends substring to string: after ", " when count is above 1, in brackets when
  // optional, else in parentheses when grouped.
  void addSubstring(vqString& string, const vqString& substring, int count, bool grouped,
                    bool optional);
  // One trace line, written when the debug level exceeds level; indented by the nesting of
  // getMessageType, and showing count when it is not 0.
  // msg is a plain C string, so that a disabled trace costs no string.
  void debugPrint(const char* msg, const vqString& data, int level, int count);

  // The four sections of the page. A section writes its heading before its first row only;
  // the caller closes the table.
  void printMessagesHTML(std::ofstream& fout);
  void printEventsHTML(kroObject* object, std::ofstream& fout);
  void printKeysHTML(kroObject* object, std::ofstream& fout);
  void printDebugsHTML(kroObject* object, std::ofstream& fout);
  void printBeginTableHTML(const vqString& title, std::ofstream& fout);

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
  void printEndTableHTML(std::ofstream& fout);

  bool tableBegin;
  int debugEntry;

  // getMessageType's frames, one per level of its walk, kept from call to call so that
  // their strings keep their buffers: the walk visits every object below a handler.
  struct DescribeFrame;
  std::vector<std::unique_ptr<DescribeFrame>> describeFrames_;

  // For getString: the variables grouped by name, and the place of each variable in
  // `variables`, so that reconstructing a string looks only at the variables of its name
  // instead of walking the whole list. Made on first use, once the analysis is over. The
  // tables are flat arrays with open addressing.
  void indexVariables();
  // The group of variable's name, or -1 when the list holds no variable of that name.
  // *end becomes variable's first place in the list, or the list's length when it is not
  // listed.
  int groupFor(kroVariable* variable, int* end);
  // The group of the variables named name (compared ignoring case), or -1.
  int findGroup(const vqString& name, size_t hash) const;
  // The first place of variable in `variables`, or -1 when it is not listed.
  int findPosition(const kroVariable* variable) const;
  // One step of getString: how element, the next variable of the name, changes the text.
  void foldElement(kroVariable* element, vqString& result);
  // The elements of one name, and how far getString last folded them: the text built from
  // the first `folded` of them. The text depends only on those elements, so a later call
  // that reaches at least as far goes on from there; a name used once per branch of a long
  // handler is thus folded once in all, not once per use.
  struct NameGroup {
    size_t hash = 0;
    const vqString* name = nullptr;  // the name of a variable of the tree
    int first = 0;  // the group's places are groupPositions_[first, first + count), ascending
    int count = 0;
    int folded = 0;
    std::unique_ptr<vqString> text;  // made when the group is first folded
  };
  bool indexed_ = false;
  std::vector<NameGroup> groups_;
  std::vector<int> groupPositions_;
  std::vector<int> groupOfPosition_;  // per place in `variables`
  std::vector<int> groupSlots_;       // group per slot, -1 for a free slot
  std::vector<std::pair<const kroVariable*, int>> positionSlots_;  // null for a free slot
};

#endif  // VQ_VQDOCUMENT_H_
