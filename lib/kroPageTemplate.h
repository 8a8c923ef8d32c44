// kroPageTemplate is the one place where pages are made from page templates. Every page
// writer (the class page, the project index and revisions pages, the message page) looks its
// template up and renders it through this class; a writer supplies only what differs: its
// meta name, the tags it substitutes (if any), and what its directives generate. The page
// comes out as bytes in memory; writing it to its file is kroPageSink's work.
//
// Use:
//   kroPageTemplate tpl(templateFile);
//   if (!tpl.open()) { kroTrace::line("kroDocument: class template not found"); return; }
//   std::string page;
//   tpl.render("\"kroDocument\"", &tagData,
//              [&](const vqString& content, std::ostream& out) {
//                if (content.contains("\"print\"")) printHTML(root, out);
//              }, &page);
//
// A template is a text file of lines. A line is a directive of a writer when it contains
// "<meta " and its first three words, counted from the first character that is one of
// "<meta " ('<', 'm', 'e', 't', 'a' or a space) and split at runs of spaces, are a tag word, a
// name word that begins with "name=" and contains the writer's meta name, and a content word
// (all comparisons ignore case). The directive line stays in the page and the writer's HTML
// follows it.
//
// The object holds the template's text from open() to the end of render(); the page stream
// exists only inside render(). Nothing is kept between two renderings: open() again before
// each.

#ifndef KRO_KROPAGETEMPLATE_H_
#define KRO_KROPAGETEMPLATE_H_

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "kroHtmlContext.h"
#include "vqString.h"

class kroPageTemplate {
 public:
  // Tag texts by name, for the &name; placeholders of replaceTags().
  typedef std::map<vqString, vqString> Tags;
  // Called for each directive of the writer, right after its line has been written, with the
  // directive's content word (e.g. «content="print">») and the page; whatever it writes to
  // page follows the directive line. The page's buffer is a kroPageBuffer.
  typedef std::function<void(const vqString& content, std::ostream& page)> DirectiveHandler;
  // The same for a writer with directives under several meta names: also told which one
  // (as passed to render()) the line is a directive of.
  typedef std::function<void(const char* metaName, const vqString& content, std::ostream& page)>
      NamedDirectiveHandler;

  // A tag text that holds its own placeholder, directly or through other tags, would make
  // replaceTags() grow the line forever, since text inserted from a tag is searched again.
  // One call therefore makes at most kMaxReplacements tag replacements inside inserted text,
  // and none there that would take the line past kMaxLineLength characters; at either bound
  // the rest of that inserted text stays as it stands and the search goes on in the line's
  // own text. Placeholders written in the line itself are always replaced, however long
  // their texts, up to a line of kMaxExpandedLength characters. Ordinary templates stay far
  // below all three.
  static constexpr int kMaxReplacements = 10000;
  static constexpr int kMaxLineLength = 1 << 20;
  static constexpr int kMaxExpandedLength = 1 << 30;
  // A placeholder name longer than this is not looked up (no tag has one, and none is
  // created for it): a line without ";" would otherwise give one name per "&", each running
  // to the end of the line.
  static constexpr int kMaxNameLength = 255;
  // The parentname tag's text for a class without a base class. Templates of old wrap
  // &parentname; in a link inside bold and underlined text, and this text ends all three; it
  // goes into text exactly as written, not sanitized (the sanitizer would make its closing
  // tags text, since nothing in it opens them).
  static constexpr const char* kNoBaseClass = "</a></b></u>none";

  // templateName is looked up in three places, the first that holds it wins: as given
  // (relative names from the working directory), then as installDir followed by templateName,
  // then as shareDir followed by templateName (plain concatenation: both directories end with
  // "/"; an empty one is not searched). KRO_TEMPLATE_DIR, the fixed directory of the default
  // templates, comes from the build; programShareDir() is where the running program's own
  // installation or build tree keeps them.
  explicit kroPageTemplate(const vqString& templateName, const char* installDir = KRO_TEMPLATE_DIR,
                           const char* shareDir = programShareDir());
  ~kroPageTemplate();

  kroPageTemplate(const kroPageTemplate&) = delete;
  kroPageTemplate& operator=(const kroPageTemplate&) = delete;

  // While a Reuse object exists, open() keeps the text of each template it reads and takes
  // it from there the next time, as long as the file is still the one read (same device,
  // inode, size, modification and change times): a project report writes one page per
  // source from the same class template. Reuse objects may nest; the kept texts are dropped
  // when the last one goes. Each thread keeps its own texts under its own Reuse objects, so
  // nothing here is shared between threads.
  class Reuse {
   public:
    Reuse();
    ~Reuse();
    Reuse(const Reuse&) = delete;
    Reuse& operator=(const Reuse&) = delete;
  };

  // Looks the template up and opens it. False when it opens in neither place (a directory,
  // FIFO, socket or device of that name does not count, and is not read); then the writer
  // prints its not-found message and must not call render(). Calling open() again reopens
  // from the start.
  bool open();
  // True between a successful open() and the end of the following render().
  bool found() const { return open_; }
  // The content words of the directives of metaName (quoted as for render()) in the open
  // template, in line order, as the lines stand before any substitution: a writer that must
  // know all its directives before rendering reaches them. Empty when no template is open.
  std::vector<vqString> directiveContents(const char* metaName) const;
  // The path that open() opened: the name itself, or the name in the directory it was found.
  const vqString& path() const { return path_; }

  // The templates' directory of the running program: "share/kroscriptor/" beside the
  // program's "bin/" folder, found from the program's resolved path (/proc/self/exe), so
  // that a program run from its build tree or installed under any prefix finds the
  // templates laid out with it. Worked out on the first call; the returned text lives as
  // long as the process. Empty when the program's path cannot be read.
  static const char* programShareDir();
  // The templates' directory for the program at programPath (absolute, symbolic links
  // resolved): its directory's parent followed by "/share/kroscriptor/", so
  // "/usr/bin/kroscribe" gives "/usr/share/kroscriptor/". Empty for a relative path.
  static std::string shareDirOf(const std::string& programPath);

  // Renders the open template into *page: for each line, replaceTags(line, *tags) runs
  // (unless tags is null), the line and "\n" are written, and when the line is a directive
  // of metaName, onDirective (if not empty) writes after it. Every read yields a line, so a
  // template that ends with a line break gives one empty line more at the end and an empty
  // template gives a page holding "\n". Lines of any length are copied whole; a NUL byte
  // ends the text of its line. Closes the template.
  //
  // metaName is the text the name word must contain, with its double quotes, e.g.
  // "\"kroScriptor\""; a name given without quotes gets them added.
  //
  // Returns false, leaving *page as it is, when no template is open.
  bool render(const char* metaName, Tags* tags, const DirectiveHandler& onDirective,
              std::string* page);
  // render() for a writer whose directives come under any of metaNames; a line that is a
  // directive of several counts for the first of them.
  bool render(const std::vector<const char*>& metaNames, Tags* tags,
              const NamedDirectiveHandler& onDirective, std::string* page);

  // True when line is a directive of metaName (quoted as for render()); then *content, if
  // content is not null, receives the content word. Writers read that word in one of two
  // ways: the class and message pages test content.contains("\"print\"") and so on (so
  // «content="prints">» is not "print"), the project pages compare quotedValue(content).
  static bool directiveContent(const vqString& line, const char* metaName, vqString* content);

  // The text between the first and the second double quote of content, or from the first
  // double quote to the end when there is only one: «content="Tools">» gives «Tools». A word
  // without any double quote gives the empty text.
  static vqString quotedValue(const vqString& content);

  // Replaces, in place, each «&name;» whose tag text in tags is not empty by that text, and
  // each «&&» by «&». In text, the text inserted is the tag text as kroHtml::sanitize() makes it
  // (tag texts come from comments; parentname's kNoBaseClass goes in as it is), so «a && b»
  // goes in as «a &amp;&amp; b» while a placeholder inside a tag text still works; elsewhere see
  // the overload below. An «&» without a later «;» takes the name to the end of the line (and the
  // whole rest of the line is replaced); a lone «&» at the end stays. Looking up a name creates an
  // empty entry for it. Text inserted from a tag is searched again. Bounded as described at
  // kMaxReplacements; the time taken is linear in the length of the result.
  static void replaceTags(vqString& data, Tags& tags);
  // The same for a line that starts at the place start of a page (kroHtmlContext). A tag
  // text goes in written for where its placeholder stands, read as HTML through the line and
  // the texts inserted before it: sanitized in text; escaped (no markup, & < > " ' and, in a
  // value without quotes, white space, "=" and "`") in an attribute value; not at all inside
  // a tag outside its values, in a script or style element, or in an event handler, style or
  // srcdoc value, where the placeholder stays as written. In a link value (href, src...) a
  // text that would begin the address with a scheme other than http, https or mailto gets
  // "./" in front, and so does one of the code tags filename, directory and parentname that
  // would begin it with any scheme.
  static void replaceTags(vqString& data, Tags& tags, const kroHtmlContext& start);

 private:
  // Reads the file at path into text_; false when it cannot be opened or is a directory.
  bool readTemplate(const char* path);

  struct Layout;
  struct Kept;
  // The templates kept while a Reuse exists, by the path they were read from.
  static thread_local int reuseDepth_;
  static thread_local std::map<std::string, std::shared_ptr<Kept>>* keptTemplates_;
  // The layout of text for a writer that substitutes tags or not.
  static std::shared_ptr<const Layout> makeLayout(const std::string& text, bool substitutes);

  vqString templateName_;
  vqString installDir_;
  vqString shareDir_;
  vqString path_;
  bool open_ = false;
  // The template between open() and render(): text_ as read, or kept_ when it is kept for
  // reuse (then with its layouts).
  std::string text_;
  std::shared_ptr<Kept> kept_;
  vqString line_;  // one line as the writer sees it, reused from line to line
};

#endif  // KRO_KROPAGETEMPLATE_H_
