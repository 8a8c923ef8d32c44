// author: the kroScriptor team
// description: Escaping code text and sanitizing comment text for HTML
// revision: 12/17/26 escaping into a caller's room only; no appending form
// category: Analysis and class pages

#include "kroHtml.h"

#include <cstring>

#include "kroHtmlContext.h"

namespace {

// The entity for c, or null when c is written as it is.
const char* entityFor(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    default:
      return nullptr;
  }
}

}  // namespace

void kroHtml::writeEscaped(std::ostream& out, const vqString& text) {
  const char* s = text.data();
  int start = 0;
  for (int i = 0; i < text.length(); ++i) {
    const char* entity = entityFor(s[i]);
    if (entity == nullptr) continue;
    out.write(s + start, i - start);
    out << entity;
    start = i + 1;
  }
  out.write(s + start, text.length() - start);
}

char* kroHtml::escapeInto(char* p, const char* s, int n) {
  for (int i = 0; i < n; ++i) {
    const char* entity = entityFor(s[i]);
    if (entity == nullptr) {
      *p++ = s[i];
    } else {
      const size_t length = strlen(entity);
      memcpy(p, entity, length);
      p += length;
    }
  }
  return p;
}

// Sanitizing. The text is copied in runs up to the next byte that may need work ("&", "<",
// ">", "\""); at each such byte the small recognisers below decide whether it begins
// something that is kept as written (an entity or an allowed tag) or is escaped. A small
// stack of the elements open so far decides whether a closing tag is kept and what is
// closed at the end; it never allocates.
namespace {

const char* const kAllowedTags[] = {
    "a",    "b",   "i",     "u",   "s",          "em",     "strong",  "code", "tt",  "kbd", "var",
    "samp", "pre", "br",    "p",   "ul",         "ol",     "li",      "dl",   "dt",  "dd",  "hr",
    "sub",  "sup", "small", "big", "blockquote", "center", "font",    "h1",   "h2",  "h3",  "h4",
    "h5",   "h6",  "table", "tr",  "td",         "th",     "caption", "div",  "span"};

const char* const kAllowedAttributes[] = {
    "href", "name",   "id",    "title",  "class",   "align",   "valign",      "color",      "size",
    "face", "border", "width", "height", "colspan", "rowspan", "cellpadding", "cellspacing"};

inline bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
inline char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the n bytes at s equal the lower-case word, ignoring case.
bool equalsWord(const char* s, size_t n, const char* word) {
  if (strlen(word) != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (lower(s[i]) != word[i]) return false;
  }
  return true;
}

template <size_t N>
bool inList(const char* s, size_t n, const char* const (&list)[N]) {
  for (const char* word : list) {
    if (equalsWord(s, n, word)) return true;
  }
  return false;
}

// The length of the entity that begins at s ("&"), or 0 when the "&" begins none.
size_t entityLength(const char* s, const char* end) {
  const char* p = s + 1;
  if (p < end && isLetter(*p)) {
    while (p < end && (isLetter(*p) || isDigit(*p))) ++p;
  } else if (p < end && *p == '#') {
    ++p;
    bool hex = p < end && (*p == 'x' || *p == 'X');
    if (hex) ++p;
    const char* digits = p;
    while (p < end && (hex ? isHex(*p) : isDigit(*p))) ++p;
    if (p == digits) return 0;
  } else {
    return 0;
  }
  return p < end && *p == ';' ? static_cast<size_t>(p + 1 - s) : 0;
}

// Whether an href value may stay: a browser would run or embed what a javascript:,
// vbscript: or data: address gives. It drops control characters from an address and decodes
// character references before it reads the scheme, so neither may appear where they could
// hide one.
bool safeHref(const char* value, const char* end) {
  while (value < end && *value == ' ') ++value;
  const char* colon = nullptr;
  for (const char* p = value; p < end && colon == nullptr; ++p) {
    if (*p == ':') colon = p;
  }
  for (const char* p = value; p < end; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7f) return false;
    if (c == '&' && (colon == nullptr || p < colon)) return false;
  }
  if (colon == nullptr) return true;
  const size_t scheme = static_cast<size_t>(colon - value);
  return !equalsWord(value, scheme, "javascript") && !equalsWord(value, scheme, "vbscript") &&
         !equalsWord(value, scheme, "data");
}

// An allowed tag that begins at a "<": its length (0 when the "<" begins none), whether it
// closes, and its element's place in kAllowedTags.
struct Tag {
  size_t length = 0;
  bool closing = false;
  unsigned char element = 0;
};

// The element of the n bytes at name in kAllowedTags, or -1 when it is not there.
int elementOf(const char* name, size_t n) {
  for (size_t i = 0; i < sizeof kAllowedTags / sizeof kAllowedTags[0]; ++i) {
    if (equalsWord(name, n, kAllowedTags[i])) return static_cast<int>(i);
  }
  return -1;
}

// Whether an element has no content and so never stays open.
bool isVoid(unsigned char element) {
  return strcmp(kAllowedTags[element], "br") == 0 || strcmp(kAllowedTags[element], "hr") == 0;
}

// Reads the allowed tag that begins at s ("<"); its length is 0 when the "<" begins none.
Tag readTag(const char* s, const char* end) {
  Tag tag;
  const char* p = s + 1;
  tag.closing = p < end && *p == '/';
  if (tag.closing) ++p;
  const char* name = p;
  while (p < end && (isLetter(*p) || isDigit(*p))) ++p;
  const int element = elementOf(name, static_cast<size_t>(p - name));
  if (element < 0) return tag;
  tag.element = static_cast<unsigned char>(element);
  if (tag.closing) {
    while (p < end && *p == ' ') ++p;
    if (p < end && *p == '>') tag.length = static_cast<size_t>(p + 1 - s);
    return tag;
  }
  for (;;) {
    // After the name or an attribute: the end of the tag, or spaces and then more.
    if (p < end && *p == '>') {
      tag.length = static_cast<size_t>(p + 1 - s);
      return tag;
    }
    if (end - p >= 2 && p[0] == '/' && p[1] == '>') {
      tag.length = static_cast<size_t>(p + 2 - s);
      return tag;
    }
    if (p == end || *p != ' ') return tag;
    while (p < end && *p == ' ') ++p;
    if (p < end && (*p == '>' || *p == '/')) continue;
    const char* attribute = p;
    while (p < end && isLetter(*p)) ++p;
    const size_t attributeLength = static_cast<size_t>(p - attribute);
    if (!inList(attribute, attributeLength, kAllowedAttributes)) return tag;
    if (p == end || *p != '=') continue;
    ++p;
    const char* value;
    const char* valueEnd;
    if (p < end && (*p == '"' || *p == '\'')) {
      const char quote = *p++;
      value = p;
      while (p < end && *p != quote && *p != '<' && *p != '>') ++p;
      if (p == end || *p != quote) return tag;
      valueEnd = p++;
    } else {
      value = p;
      while (p < end && *p != ' ' && *p != '>' && *p != '<' && *p != '"' && *p != '\'' &&
             *p != '`' && *p != '=') {
        ++p;
      }
      valueEnd = p;
      if (value == valueEnd) return tag;
    }
    if (equalsWord(attribute, attributeLength, "href") && !safeHref(value, valueEnd)) return tag;
  }
}

// Writes the closing tag of element at out; returns the end of what was written.
char* writeClosing(char* out, unsigned char element) {
  const size_t length = strlen(kAllowedTags[element]);
  *out++ = '<';
  *out++ = '/';
  memcpy(out, kAllowedTags[element], length);
  out += length;
  *out++ = '>';
  return out;
}

// The bytes at which the copy stops to decide.
struct SpecialBytes {
  bool has[256] = {};
  SpecialBytes() {
    for (unsigned char c : {'&', '<', '>', '"'}) has[c] = true;
  }
};
const SpecialBytes kSpecial;

}  // namespace

void kroHtml::appendSanitized(std::string* out, const char* text, int n) {
  const size_t start = out->size();
  out->resize(start + static_cast<size_t>(n > 0 ? n : 0) * kMaxGrowth);
  char* const begin = &(*out)[0];
  out->resize(static_cast<size_t>(sanitizeInto(begin + start, text, n) - begin));
}

char* kroHtml::sanitizeInto(char* out, const char* text, int n) {
  OpenElements open;
  return closeInto(sanitizePieceInto(out, text, n, &open), &open);
}

char* kroHtml::sanitizePieceInto(char* out, const char* text, int n, OpenElements* open) {
  const char* p = text;
  const char* const end = text + (n > 0 ? n : 0);
  auto put = [&out](const char* s, size_t length) {
    memcpy(out, s, length);
    out += length;
  };
  while (p < end) {
    const char* run = p;
    while (p < end && !kSpecial.has[static_cast<unsigned char>(*p)]) ++p;
    put(run, static_cast<size_t>(p - run));
    if (p == end) break;
    size_t kept = 0;
    if (*p == '&') {
      kept = entityLength(p, end);
      if (kept == 0) put("&amp;", 5);
    } else if (*p == '<') {
      const Tag tag = readTag(p, end);
      kept = tag.length;
      if (kept > 0 && tag.closing) {
        // It closes the innermost open element of its name and, first, every element opened
        // inside that one; with none of its name open, it is text.
        int at = open->depth - 1;
        while (at >= 0 && open->elements[at] != tag.element) --at;
        if (at < 0) {
          kept = 0;
        } else {
          while (open->depth > at + 1) out = writeClosing(out, open->elements[--open->depth]);
          open->depth = at;
        }
      } else if (kept > 0 && !isVoid(tag.element)) {
        // A browser opens the element whether or not the tag ends in "/>".
        if (open->depth == OpenElements::kMaxDepth) {
          kept = 0;
        } else {
          open->elements[open->depth++] = tag.element;
        }
      }
      if (kept == 0) put("&lt;", 4);
    } else if (*p == '>') {
      put("&gt;", 4);
    } else {
      put("&quot;", 6);
    }
    put(p, kept);
    p += kept > 0 ? kept : 1;
  }
  return out;
}

char* kroHtml::closeInto(char* out, OpenElements* open) {
  while (open->depth > 0) out = writeClosing(out, open->elements[--open->depth]);
  return out;
}

void kroHtml::appendAttribute(std::string* out, const char* text, int n, bool unquoted) {
  for (int i = 0; i < n; ++i) {
    const char c = text[i];
    switch (c) {
      case '&':
        out->append("&amp;");
        break;
      case '<':
        out->append("&lt;");
        break;
      case '>':
        out->append("&gt;");
        break;
      case '"':
        out->append("&quot;");
        break;
      case '\'':
        out->append("&#39;");
        break;
      case ' ':
      case '\t':
      case '\n':
      case '\r':
      case '\f':
      case '=':
      case '`':
        if (unquoted) {
          out->append("&#").append(std::to_string(static_cast<int>(c))).append(";");
          break;
        }
        out->push_back(c);
        break;
      default:
        out->push_back(c);
        break;
    }
  }
}

bool kroHtml::beginsWithScheme(const char* url, int n) {
  kroHtmlContext::UrlStart start;
  for (int i = 0; i < n && start.verdict() == kroHtmlContext::UrlStart::kOpen; ++i) {
    start.feed(url[i]);
  }
  return start.verdict() == kroHtmlContext::UrlStart::kScheme;
}

void kroHtml::writeSanitized(std::ostream& out, const vqString& text) {
  std::string sanitized;
  appendSanitized(&sanitized, text.data(), text.length());
  out.write(sanitized.data(), static_cast<std::streamsize>(sanitized.size()));
}

vqString kroHtml::sanitize(const vqString& text) {
  std::string sanitized;
  appendSanitized(&sanitized, text.data(), text.length());
  vqString result;
  result.append(sanitized.data(), static_cast<int>(sanitized.size()));
  return result;
}
