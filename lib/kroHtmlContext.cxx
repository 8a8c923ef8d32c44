// author: the kroScriptor team
// description: Where text stands in HTML: text, tag, attribute value, link, script
// revision: 12/17/26 placeholders written for their place
// category: Analysis and class pages

// The states are those of a browser's tokenizer, folded together where the difference does
// not matter here: a comment starts with "<!--" and ends with "-->" or "--!>" (or at once,
// "<!-->"); any other "<!" or "</" not followed by a letter runs to the next ">"; a start tag
// named script or style is followed by raw text up to "</script" or "</style". A quoted value
// ends at its quote, an unquoted one at white space or ">". Names are kept in lower case and
// cut short: only a few short names are looked for.

#include "kroHtmlContext.h"

#include <string.h>

#include <initializer_list>

namespace {

inline bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
inline char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

const char* const kLinkAttributes[] = {"href",       "src",  "action", "formaction",
                                       "background", "cite", "poster", "data"};

}  // namespace

void kroHtmlContext::UrlStart::feed(char c) {
  if (verdict_ != kOpen || c == '\t' || c == '\n' || c == '\r') return;
  if (!started_) {
    if (static_cast<unsigned char>(c) <= 0x20) return;
    started_ = true;
    if (!isLetter(c)) {
      verdict_ = kNoScheme;
      return;
    }
  } else if (c == ':') {
    verdict_ = kScheme;
    return;
  } else if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') {
    verdict_ = kNoScheme;
    return;
  }
  if (length_ < kKept) scheme_[length_] = lower(c);
  ++length_;
}

bool kroHtmlContext::UrlStart::webScheme() const {
  if (verdict_ != kScheme || length_ > kKept) return false;
  for (const char* web : {"http", "https", "mailto"}) {
    if (static_cast<int>(strlen(web)) == length_ && memcmp(web, scheme_, length_) == 0) {
      return true;
    }
  }
  return false;
}

bool kroHtmlContext::nameIs(const char* word) const {
  const size_t n = strlen(word);
  return static_cast<int>(n) == nameLength_ && memcmp(word, name_, n) == 0;
}

void kroHtmlContext::startName(char c) {
  nameLength_ = 0;
  addToName(c);
}

void kroHtmlContext::addToName(char c) {
  // A name longer than kNameKept is none of those looked for: it is kept one longer, cut.
  if (nameLength_ < kNameKept) name_[nameLength_] = lower(c);
  if (nameLength_ <= kNameKept) ++nameLength_;
}

void kroHtmlContext::startValue() {
  link_ = false;
  script_ = false;
  url_ = UrlStart();
  if (endTag_) return;
  for (const char* name : kLinkAttributes) link_ = link_ || nameIs(name);
  script_ = (nameLength_ >= 2 && name_[0] == 'o' && name_[1] == 'n') || nameIs("style") ||
            nameIs("srcdoc");
}

void kroHtmlContext::endTag() {
  state_ = sText;
  if (endTag_) return;
  const bool script = tagNameLength_ == 6 && memcmp(tagName_, "script", 6) == 0;
  const bool style = tagNameLength_ == 5 && memcmp(tagName_, "style", 5) == 0;
  if (script || style) {
    state_ = sRawText;
    rawScript_ = script;
    rawMatch_ = 0;
  }
}

void kroHtmlContext::feed(char c) {
  switch (state_) {
    case sText:
      if (c == '<') state_ = sTagOpen;
      break;
    case sTagOpen:
      if (isLetter(c)) {
        state_ = sTagName;
        endTag_ = false;
        startName(c);
      } else if (c == '/') {
        state_ = sEndTagOpen;
      } else if (c == '!') {
        state_ = sBang;
      } else if (c != '<') {
        state_ = sText;
      }
      break;
    case sEndTagOpen:
      if (isLetter(c)) {
        state_ = sTagName;
        endTag_ = true;
        startName(c);
      } else {
        state_ = c == '>' ? sText : sBogus;
      }
      break;
    case sBang:
      state_ = c == '-' ? sBangDash : c == '>' ? sText : sBogus;
      break;
    case sBangDash:
      if (c == '-') {
        state_ = sComment;
        dashes_ = 2;  // "<!-->" ends at once
      } else {
        state_ = c == '>' ? sText : sBogus;
      }
      break;
    case sComment:
      if (c == '>' && dashes_ >= 2) {
        state_ = sText;
      } else if (c == '-') {
        ++dashes_;
      } else if (!(c == '!' && dashes_ >= 2)) {
        dashes_ = 0;
      }
      break;
    case sBogus:
      if (c == '>') state_ = sText;
      break;
    case sTagName:
      if (isSpace(c) || c == '/' || c == '>') {
        memcpy(tagName_, name_, kNameKept);
        tagNameLength_ = nameLength_;
        if (c == '>') {
          endTag();
        } else {
          state_ = sBeforeAttribute;
        }
      } else {
        addToName(c);
      }
      break;
    case sBeforeAttribute:
      if (c == '>') {
        endTag();
      } else if (!isSpace(c) && c != '/') {
        state_ = sAttributeName;
        startName(c);
      }
      break;
    case sAttributeName:
      if (isSpace(c)) {
        state_ = sAfterAttributeName;
      } else if (c == '/') {
        state_ = sBeforeAttribute;
      } else if (c == '>') {
        endTag();
      } else if (c == '=') {
        state_ = sBeforeValue;
        startValue();
      } else {
        addToName(c);
      }
      break;
    case sAfterAttributeName:
      if (c == '/') {
        state_ = sBeforeAttribute;
      } else if (c == '=') {
        state_ = sBeforeValue;
        startValue();
      } else if (c == '>') {
        endTag();
      } else if (!isSpace(c)) {
        state_ = sAttributeName;
        startName(c);
      }
      break;
    case sBeforeValue:
      if (c == '"') {
        state_ = sDoubleValue;
      } else if (c == '\'') {
        state_ = sSingleValue;
      } else if (c == '>') {
        endTag();
      } else if (!isSpace(c)) {
        state_ = sUnquotedValue;
        url_.feed(c);
      }
      break;
    case sDoubleValue:
    case sSingleValue:
      if (c == (state_ == sDoubleValue ? '"' : '\'')) {
        state_ = sBeforeAttribute;
      } else {
        url_.feed(c);
      }
      break;
    case sUnquotedValue:
      if (isSpace(c)) {
        state_ = sBeforeAttribute;
      } else if (c == '>') {
        endTag();
      } else {
        url_.feed(c);
      }
      break;
    case sRawText: {
      const char* end = rawScript_ ? "</script" : "</style";
      if (lower(c) == end[rawMatch_]) {
        if (end[++rawMatch_] == '\0') {
          state_ = sTagName;
          endTag_ = true;
          nameLength_ = 0;
          for (const char* p = end + 2; *p != '\0'; ++p) addToName(*p);
        }
      } else {
        rawMatch_ = c == '<' ? 1 : 0;
      }
      break;
    }
  }
}

kroHtmlContext::Place kroHtmlContext::place() const {
  switch (state_) {
    case sText:
    case sComment:
      return kText;
    case sBeforeValue:
    case sUnquotedValue:
      return script_ ? kScriptValue : kUnquotedValue;
    case sDoubleValue:
    case sSingleValue:
      return script_ ? kScriptValue : kQuotedValue;
    case sRawText:
      return kRawText;
    default:
      // After "<", "</", "<!" and inside a tag outside its values, inserted words would be
      // names of elements or attributes.
      return kInTag;
  }
}

bool kroHtmlContext::inLink() const {
  return link_ && (state_ == sBeforeValue || state_ == sDoubleValue || state_ == sSingleValue ||
                   state_ == sUnquotedValue);
}
