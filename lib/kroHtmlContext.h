// kroHtmlContext follows where a page's text stands in HTML as its bytes go by, so that a tag
// text put into a template line can be written for the place it lands in: in text, inside a
// tag, in a quoted or unquoted attribute value (and whether that value is a link address), in
// a comment, or in the raw text of a script or style element. It reads HTML the way a
// browser's tokenizer does, as far as these places go; it keeps no text and never allocates,
// and an object may be copied to remember a place (the start of each template line).
//
//   kroHtmlContext context;
//   context.feed(line, length);
//   if (context.place() == kroHtmlContext::kQuotedValue) ... escape for the attribute
//
// Text that is inserted escaped for its place leaves the place as it was, so the place at the
// start of a template line depends on the template's own text only.

#ifndef KRO_KROHTMLCONTEXT_H_
#define KRO_KROHTMLCONTEXT_H_

#include <stddef.h>

class kroHtmlContext {
 public:
  enum Place {
    kText,           // between tags (comments count as text: nothing in them can run)
    kInTag,          // inside a tag, but not in an attribute value
    kQuotedValue,    // inside an attribute value in double or single quotes
    kUnquotedValue,  // in an attribute value without quotes, or right after its "="
    kScriptValue,    // in the value of an event handler (on...), style or srcdoc attribute
    kRawText,        // inside a script or style element
  };

  kroHtmlContext() = default;

  // Moves on over the n bytes at s.
  void feed(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) feed(s[i]);
  }
  void feed(char c);

  Place place() const;
  // Whether the place is the value of an attribute that holds a link address (href, src,
  // action, formaction, background, cite, poster, data).
  bool inLink() const;

  // The start of a link address, while its scheme is not yet known: after the value's first
  // bytes, a browser finds a scheme when they are (leading spaces and control characters
  // dropped, tabs and line breaks left out) a letter, then letters, digits, "+", "-" or ".",
  // then ":". UrlStart follows that over the bytes fed to it.
  class UrlStart {
   public:
    enum Verdict { kOpen, kNoScheme, kScheme };
    void feed(char c);
    Verdict verdict() const { return verdict_; }
    // The scheme found (kScheme) is http, https or mailto, ignoring case.
    bool webScheme() const;

   private:
    friend class kroHtmlContext;
    static constexpr int kKept = 7;  // longer schemes are none of the web ones
    Verdict verdict_ = kOpen;
    bool started_ = false;
    int length_ = 0;
    char scheme_[kKept] = {};
  };
  // The address so far of the link value the place is in (see inLink()).
  const UrlStart& urlStart() const { return url_; }

 private:
  enum State {
    sText,
    sTagOpen,
    sEndTagOpen,
    sBang,
    sBangDash,
    sComment,
    sBogus,
    sTagName,
    sBeforeAttribute,
    sAttributeName,
    sAfterAttributeName,
    sBeforeValue,
    sDoubleValue,
    sSingleValue,
    sUnquotedValue,
    sRawText,
  };
  static constexpr int kNameKept = 12;
  // Whether the kept name (lower case, cut at kNameKept) equals word.
  bool nameIs(const char* word) const;
  void startName(char c);
  void addToName(char c);
  void startValue();
  // At the end of a start tag: raw text for script and style, else text.
  void endTag();

  State state_ = sText;
  int dashes_ = 0;             // "-" seen in a row inside a comment
  bool endTag_ = false;        // the tag being read is an end tag
  char name_[kNameKept] = {};  // the tag or attribute name being read
  int nameLength_ = 0;
  char tagName_[kNameKept] = {};  // the name of the tag being read
  int tagNameLength_ = 0;
  bool link_ = false;    // the attribute being read holds a link address
  bool script_ = false;  // the attribute being read holds script or style
  UrlStart url_;
  int rawMatch_ = 0;        // bytes of "</script" or "</style" matched in raw text
  bool rawScript_ = false;  // the raw text ends with "</script", else "</style"
};

#endif  // KRO_KROHTMLCONTEXT_H_
