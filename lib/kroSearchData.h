// kroSearchData writes the data behind the search box of the index page: the categories the
// index heads, the files of the run with their pages, and the classes and member functions
// each file defines with the lines where they begin. The data are script files that a page
// loads with <script src> (so they work from file:// without a server); each hands one object
// to the page's search by
//   (window.kroSearch=window.kroSearch||[]).push({...});
// which works whether the page's script runs before or after it. The object is JSON:
//   "c": ["Filters", ...]               category names; the index anchors each as "cat-" name
//   "p": [["a/vtkX", "vtkX.cxx", 0, "vtkX", "vtkXHelper"], ...]
//                                       per file: its page below the index without ".html",
//                                       its file name, its category (index into "c", -1 for
//                                       none) and the classes whose functions it defines
//   "f": [[0, 1, "Name", 12, "Other", 40], ...]
//                                       groups of functions of one class of one file: the
//                                       file (index into "p"), the class (index into that
//                                       file's classes), then name and line pairs (line 0:
//                                       the page has no line anchors, link the page itself)
// With more symbols (categories, files, classes and functions) than the shard threshold, the
// main file has "s", a string of shard keys, in place of "f", and the functions whose names
// have key k are in kroSearch-k.js, whose object is {"k": "k", "f": [...]}; a page loads a
// shard when a query needs it. The key of a name is its first character folded to lower case
// when it is an ASCII letter, "_" for anything else.
//
// Every string is escaped for both JSON and script: quotes, backslashes, control characters,
// U+2028 and U+2029, and "<" (so that no "</script" or "<!--" can appear); bytes that are not
// UTF-8 become U+FFFD. Nothing from a source can end a string early.

#ifndef KRO_KROSEARCHDATA_H_
#define KRO_KROSEARCHDATA_H_

#include <string>
#include <string_view>
#include <vector>

#include "kroSymbolList.h"

class kroSearchData {
 public:
  static const char kFileName[];  // "kroSearch.js"
  static constexpr long kShardThreshold = 50000;

  struct File {
    std::string name;  // below the folder of the index
    std::string bytes;
  };

  // Appends a category; returns its index for addFile().
  int addCategory(std::string_view name);
  // Appends a file whose page is page (below the index's folder, without ".html"), named
  // file, in category (from addCategory(), or -1), defining the functions of symbols, which
  // must outlive this object.
  void addFile(std::string_view page, std::string_view file, int category,
               const kroSymbolList* symbols);

  // Everything a query can find: categories, files, classes and functions.
  long symbolCount() const;
  long functionCount() const;

  // The data files, the main one first, then the shards (when there are more symbols than
  // shardThreshold) in byte order of their keys.
  std::vector<File> files(long shardThreshold = kShardThreshold) const;

  // Whether name is one that files() can give: a run records its data files by these names.
  static bool isFileName(std::string_view name);
  // The shard key of a function name.
  static char shardKey(std::string_view name);
  // Appends text as a quoted string, escaped as above.
  static void appendString(std::string* out, std::string_view text);

 private:
  struct Entry {
    std::string page;
    std::string file;
    int category;
    const kroSymbolList* symbols;
  };
  // Appends the function groups of every file whose names have key (0: all of them).
  void appendFunctions(std::string* out, char key) const;

  std::vector<std::string> categories_;
  std::vector<Entry> files_;
};

#endif  // KRO_KROSEARCHDATA_H_
