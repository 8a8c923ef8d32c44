// kroSourceView turns the text of a source file into the HTML of a source view: the whole file,
// escaped, one element per line with an anchor, coloured by a small scanner.
//
// The view is one <pre> element:
//
//   <pre class="source"><span id="L1"><span class="k">int</span> x; <span class="c">//
//   a</span></span> <span id="L2">...</span>
//   </pre>
//
//   - Every line of the text is one <span id="L<n>"> (lines counted from 1), followed by a
//     newline, so "#L123" opens line 123 and a copied selection keeps the line breaks. A file
//     of n line ends has n lines, one more when bytes follow the last line end; an empty file
//     has none. "\n" and "\r\n" end a line; the line's element holds neither.
//   - The number is not text of the page: a stylesheet shows it, for example with a counter
//     (".source { counter-reset: line } .source > span { counter-increment: line }
//     .source > span::before { content: counter(line); user-select: none }"), so that it is
//     not copied with the code.
//   - Inside a line, <span class="c"> marks comments, <span class="k"> keywords and
//     preprocessor directives ("#include"), <span class="s"> string and character literals
//     and the <name> of an #include; the class names are those of the class page's listing.
//     Each line's markup is balanced on the line itself: a comment or literal that goes on to
//     the next line is closed at the end of the line and opened again on the next one.
//   - With a Linker, a name written right before "::" in code (a definition's class, a
//     qualified call) for which the linker has a page becomes a link to it:
//     <a href="...">vtkFoo</a>::New(). Names in comments and literals are never linked.
//   - The text is escaped: & < > " become &amp; &lt; &gt; &quot;. A NUL byte and every byte
//     that is not part of a well-formed UTF-8 sequence become U+FFFD (as a browser would show
//     them), and a carriage return that does not end a line becomes &#13;. Every other byte,
//     tabs and control characters included, is copied. Nothing in the text can start a tag,
//     end an attribute value or open a script, and the view is valid UTF-8.
//
// The scanner never fails: an unclosed comment or literal runs on to the end of the text, and
// anything it does not know is text without a class. A text larger than the colour limit
// (kColourLimit unless another is given) is written without colouring, in lines and escaped,
// so that a huge generated file costs little more than copying it.
//
// Writing allocates nothing beyond the growth of the output string (or of one 64 KB buffer
// for a stream); the time is linear in the size of the text.

#ifndef KRO_KROSOURCEVIEW_H_
#define KRO_KROSOURCEVIEW_H_

#include <stddef.h>

#include <ostream>
#include <string>

class kroSourceView {
 public:
  // Tells which names written before "::" link to another page.
  class Linker {
   public:
    virtual ~Linker() = default;
    // Appends the link target of the length bytes at name to *href, ready to stand between
    // the quotes of an href attribute, and returns true; false (appending nothing) for a
    // name that links nowhere.
    virtual bool appendHref(const char* name, size_t length, std::string* href) const = 0;
  };

  // Texts larger than this many bytes (2 MiB) are shown without colouring.
  static constexpr size_t kColourLimit = 2 * 1024 * 1024;

  // Appends the view of the size bytes at text to out, coloured when size is at most
  // colourLimit. text need not end in a NUL and may hold any bytes.
  // With linker, names before "::" link as it says (only in a coloured view).
  static void append(std::string* out, const char* text, size_t size,
                     size_t colourLimit = kColourLimit, const Linker* linker = nullptr);

  // Writes the same bytes as append() to out, through a buffer of its own of about 64 KB, so
  // that a large file never has its whole view in memory.
  static void write(std::ostream& out, const char* text, size_t size,
                    size_t colourLimit = kColourLimit, const Linker* linker = nullptr);

  // Appends the anchor id of line number line ("L123"), which a link elsewhere uses as
  // "#L123" to open the line.
  static void appendLineId(std::string* out, int line);

  kroSourceView() = delete;
};

#endif  // KRO_KROSOURCEVIEW_H_
