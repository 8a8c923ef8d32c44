// The view is written line by line. A line is the bytes up to "\n" (a "\r" right before it,
// or at the very end of the text, belongs to the line end); its element is opened, its text
// written, any colour span still open closed, and the element closed.
//
// Colouring is a scanner over one line at a time that carries a small state from line to
// line: inside a block comment, a line comment or literal whose line ended in a backslash
// (a line splice), or a raw string literal with its delimiter (at most 16 bytes, kept in the
// state, so nothing is allocated). In code it recognises, in this order at each byte:
//   - identifiers (letters, digits, "_" and every byte from 0x80): a keyword is coloured; an
//     encoding prefix (L u U u8, and R LR uR UR u8R for raw strings) right before a quote
//     starts a literal that includes the prefix; one right before "::" is offered to the
//     linker, if any, and written as a link when it has a page;
//   - numbers ("1", ".5", "0x1p-3", "1'000"), skipped whole so that a digit separator never
//     starts a character literal;
//   - "//", "/*", string and character literals ("\x" escapes the next byte);
//   - a "#" first on a line that does not continue a spliced one starts a directive: "#" and
//     its name are coloured as a keyword, and the <name> of an #include as a string.
// Everything else is text without a class. The text of every token is escaped as it is
// written, so the scanner and the escaping never disagree on a byte.
//
// Output goes through Sink, which writes with a raw pointer into room it makes in the string
// ahead of each token (growing it geometrically) and cuts the string back at the end.

#include "kroSourceView.h"

#include <stdint.h>
#include <string.h>

#include <algorithm>

#include "kroHtml.h"

namespace {

const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// Writes into the string from its current end on. room(n) makes sure n bytes can be written at
// at(); advance() moves the end past what was written. The string holds filler bytes behind
// the end until the Sink is destroyed (or finish() is called).
class Sink {
 public:
  explicit Sink(std::string* s) : s_(s), end_(s->size()) {}
  ~Sink() { finish(); }
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  char* room(size_t n) {
    if (s_->size() - end_ < n) s_->resize(std::max(s_->size() * 2, end_ + n + 256));
    return &(*s_)[end_];
  }
  void advance(char* to) { end_ = static_cast<size_t>(to - &(*s_)[0]); }
  size_t size() const { return end_; }
  void finish() { s_->resize(end_); }
  void clear() { end_ = 0; }

 private:
  std::string* s_;
  size_t end_;
};

// The most bytes one byte of text becomes ("&quot;").
constexpr size_t kMaxGrowth = 6;

// 0: copied as it is; 1: "&"; 2: "<"; 3: ">"; 4: "\""; 5: NUL; 6: "\r"; 7: byte from 0x80.
struct ByteKinds {
  unsigned char kind[256];
  constexpr ByteKinds() : kind() {
    kind[static_cast<unsigned char>('&')] = 1;
    kind[static_cast<unsigned char>('<')] = 2;
    kind[static_cast<unsigned char>('>')] = 3;
    kind[static_cast<unsigned char>('"')] = 4;
    kind[0] = 5;
    kind[static_cast<unsigned char>('\r')] = 6;
    for (int c = 0x80; c < 0x100; ++c) kind[c] = 7;
  }
};
constexpr ByteKinds kBytes;

// Whether one of the eight bytes of v is not copied as it is: a byte from 0x80, or one equal
// to "&", "<", ">", "\"", NUL or "\r" (a zero byte of v ^ repeated(c); the test for a zero
// byte never misses one).
inline bool needsWork(uint64_t v) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  auto hasZero = [](uint64_t x) { return (x - kOnes) & ~x & kHigh; };
  return ((v & kHigh) | hasZero(v) | hasZero(v ^ (kOnes * '&')) | hasZero(v ^ (kOnes * '<')) |
          hasZero(v ^ (kOnes * '>')) | hasZero(v ^ (kOnes * '"')) | hasZero(v ^ (kOnes * '\r'))) !=
         0;
}

// Writes the escaped form of [b, e) at o; returns the end of what was written. At most
// kMaxGrowth bytes per byte of text.
char* escapeInto(char* o, const char* b, const char* e) {
  while (b < e) {
    // Comments and long lines are mostly bytes copied as they are: eight at a time while
    // none of the eight needs work.
    while (e - b >= 8) {
      uint64_t v;
      memcpy(&v, b, 8);
      if (needsWork(v)) break;
      memcpy(o, b, 8);
      o += 8;
      b += 8;
    }
    if (b == e) break;
    const unsigned char c = static_cast<unsigned char>(*b);
    switch (kBytes.kind[c]) {
      case 0:
        *o++ = static_cast<char>(c);
        ++b;
        continue;
      case 1:
        memcpy(o, "&amp;", 5);
        o += 5;
        break;
      case 2:
        memcpy(o, "&lt;", 4);
        o += 4;
        break;
      case 3:
        memcpy(o, "&gt;", 4);
        o += 4;
        break;
      case 4:
        memcpy(o, "&quot;", 6);
        o += 6;
        break;
      case 5:
        memcpy(o, kReplacement, 3);
        o += 3;
        break;
      case 6:
        memcpy(o, "&#13;", 5);
        o += 5;
        break;
      default: {
        const size_t n = kroHtml::utf8Length(reinterpret_cast<const unsigned char*>(b),
                                             reinterpret_cast<const unsigned char*>(e));
        if (n == 0) {
          memcpy(o, kReplacement, 3);
          o += 3;
          break;
        }
        memcpy(o, b, n);
        o += n;
        b += n;
        continue;
      }
    }
    ++b;
  }
  return o;
}

template <size_t N>
char* put(char* o, const char (&s)[N]) {
  memcpy(o, s, N - 1);
  return o + N - 1;
}

// The decimal number of the current line, counted up in place.
class LineNumber {
 public:
  LineNumber() : length_(1) { digits_[0] = '1'; }
  void next() {
    int i = length_ - 1;
    while (i >= 0 && digits_[i] == '9') digits_[i--] = '0';
    if (i >= 0) {
      ++digits_[i];
    } else {
      memmove(digits_ + 1, digits_, length_++);
      digits_[0] = '1';
    }
  }
  const char* digits() const { return digits_; }
  int length() const { return length_; }

 private:
  char digits_[24];
  int length_;
};

// The colour classes. kNone is text without a class.
enum Colour { kNone, kComment, kKeyword, kString };

// Writes the text of one line, opening a colour span only when coloured text follows and
// closing it when the colour changes or the line ends.
class LineWriter {
 public:
  LineWriter(Sink* sink, const kroSourceView::Linker* linker, std::string* href)
      : sink_(sink), open_(kNone), linker_(linker), href_(href) {}

  // Writes the name [b, e) as a link when the linker has a page for it; false when it has
  // none (nothing written).
  bool link(const char* b, const char* e) {
    if (linker_ == nullptr) return false;
    href_->clear();
    if (!linker_->appendHref(b, static_cast<size_t>(e - b), href_)) return false;
    char* o = sink_->room(href_->size() + static_cast<size_t>(e - b) * kMaxGrowth + 32);
    if (open_ != kNone) o = put(o, "</span>");
    open_ = kNone;
    o = put(o, "<a href=\"");
    memcpy(o, href_->data(), href_->size());
    o = escapeInto(put(o + href_->size(), "\">"), b, e);
    sink_->advance(put(o, "</a>"));
    return true;
  }

  void text(Colour colour, const char* b, const char* e) {
    if (b == e) return;
    char* o = sink_->room(static_cast<size_t>(e - b) * kMaxGrowth + 32);
    if (colour != open_) {
      if (open_ != kNone) o = put(o, "</span>");
      if (colour == kComment) o = put(o, "<span class=\"c\">");
      if (colour == kKeyword) o = put(o, "<span class=\"k\">");
      if (colour == kString) o = put(o, "<span class=\"s\">");
      open_ = colour;
    }
    sink_->advance(escapeInto(o, b, e));
  }
  bool wantsLinks() const { return linker_ != nullptr; }
  void endLine() {
    if (open_ == kNone) return;
    sink_->advance(put(sink_->room(8), "</span>"));
    open_ = kNone;
  }

 private:
  Sink* sink_;
  Colour open_;
  const kroSourceView::Linker* linker_;  // null: nothing links
  std::string* href_;                    // room for one link target, reused
};

// What a line leaves open for the next one.
struct Carry {
  enum Mode { kCode, kBlockComment, kLineComment, kQuoted, kRaw };
  Mode mode = kCode;
  char quote = '"';      // kQuoted: the closing quote
  bool spliced = false;  // the previous line ended in a backslash
  int delimiterLength = 0;
  char delimiter[16];  // kRaw: the raw string's delimiter
};

inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
struct IdentifierBytes {
  bool is[256];
  constexpr IdentifierBytes() : is() {
    for (int c = 0; c < 256; ++c) {
      is[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c >= 0x80;
    }
  }
};
constexpr IdentifierBytes kIdentifierBytes;
inline bool isIdentifierByte(unsigned char c) { return kIdentifierBytes.is[c]; }

const char* const kKeywords[] = {"alignas",       "alignof",     "and",
                                 "and_eq",        "asm",         "auto",
                                 "bitand",        "bitor",       "bool",
                                 "break",         "case",        "catch",
                                 "char",          "char16_t",    "char32_t",
                                 "char8_t",       "class",       "co_await",
                                 "co_return",     "co_yield",    "compl",
                                 "concept",       "const",       "const_cast",
                                 "consteval",     "constexpr",   "constinit",
                                 "continue",      "decltype",    "default",
                                 "delete",        "do",          "double",
                                 "dynamic_cast",  "else",        "enum",
                                 "explicit",      "export",      "extern",
                                 "false",         "float",       "for",
                                 "friend",        "goto",        "if",
                                 "inline",        "int",         "long",
                                 "mutable",       "namespace",   "new",
                                 "noexcept",      "not",         "not_eq",
                                 "nullptr",       "operator",    "or",
                                 "or_eq",         "private",     "protected",
                                 "public",        "register",    "reinterpret_cast",
                                 "requires",      "return",      "short",
                                 "signed",        "sizeof",      "static",
                                 "static_assert", "static_cast", "struct",
                                 "switch",        "template",    "this",
                                 "thread_local",  "throw",       "true",
                                 "try",           "typedef",     "typeid",
                                 "typename",      "union",       "unsigned",
                                 "using",         "virtual",     "void",
                                 "volatile",      "wchar_t",     "while",
                                 "xor",           "xor_eq"};

bool isWord(const char* s, size_t n, const char* word) {
  return strlen(word) == n && memcmp(s, word, n) == 0;
}

// The keywords grouped by first letter (the list is sorted): kKeywords[first[c - 'a']] up to
// kKeywords[first[c - 'a' + 1]] begin with c, and length[k] is the length of kKeywords[k].
// Every identifier of the text is looked up, so a lookup compares lengths before bytes.
struct KeywordIndex {
  static constexpr int kCount = sizeof kKeywords / sizeof kKeywords[0];
  int first[27];
  size_t length[kCount];
  KeywordIndex() {
    int k = 0;
    for (int letter = 0; letter < 26; ++letter) {
      first[letter] = k;
      while (k < kCount && kKeywords[k][0] == 'a' + letter) ++k;
    }
    first[26] = k;
    for (int i = 0; i < kCount; ++i) length[i] = strlen(kKeywords[i]);
  }
};

bool isKeyword(const char* s, size_t n) {
  static const KeywordIndex index;
  if (n < 2 || n > 16 || s[0] < 'a' || s[0] > 'z') return false;
  const int letter = s[0] - 'a';
  for (int k = index.first[letter]; k < index.first[letter + 1]; ++k) {
    if (index.length[k] == n && memcmp(kKeywords[k] + 1, s + 1, n - 1) == 0) return true;
  }
  return false;
}

// The encoding prefixes of string and character literals; raw ones take only strings.
bool isLiteralPrefix(const char* s, size_t n) {
  return isWord(s, n, "L") || isWord(s, n, "u") || isWord(s, n, "U") || isWord(s, n, "u8");
}
bool isRawPrefix(const char* s, size_t n) {
  return n > 0 && s[n - 1] == 'R' && (n == 1 || isLiteralPrefix(s, n - 1));
}

// The end of a quoted literal whose text starts at p: just past its closing quote, or e when
// the line ends first. A backslash escapes the byte after it.
const char* quotedEnd(const char* p, const char* e, char quote, bool* closed) {
  while (p < e) {
    if (*p == '\\') {
      p += 2;
      continue;
    }
    if (*p++ == quote) {
      *closed = true;
      return p;
    }
  }
  *closed = false;
  return e;
}

// Just past the ")delimiter\"" that ends a raw string, searched from p; null when the line
// does not hold it.
const char* rawEnd(const char* p, const char* e, const char* delimiter, int length) {
  while (p < e) {
    const char* close = static_cast<const char*>(memchr(p, ')', static_cast<size_t>(e - p)));
    if (close == nullptr) return nullptr;
    if (e - close > length + 1 && memcmp(close + 1, delimiter, static_cast<size_t>(length)) == 0 &&
        close[1 + length] == '"') {
      return close + 2 + length;
    }
    p = close + 1;
  }
  return nullptr;
}

// Just past the "*/" that ends a block comment, searched from p; null when the line does not
// hold it.
const char* commentEnd(const char* p, const char* e) {
  while (p + 1 < e) {
    const char* star = static_cast<const char*>(memchr(p, '*', static_cast<size_t>(e - 1 - p)));
    if (star == nullptr) return nullptr;
    if (star[1] == '/') return star + 2;
    p = star + 1;
  }
  return nullptr;
}

// The end of the number that starts at p (a preprocessing number: digits, letters, "_", ".",
// a sign after an exponent letter, and a digit separator before a letter or digit).
const char* numberEnd(const char* p, const char* e) {
  ++p;
  while (p < e) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if ((c == '+' || c == '-') && (p[-1] == 'e' || p[-1] == 'E' || p[-1] == 'p' || p[-1] == 'P')) {
      ++p;
    } else if (c == '\'' && p + 1 < e && isIdentifierByte(static_cast<unsigned char>(p[1]))) {
      p += 2;
    } else if (c == '.' || (isIdentifierByte(c) && c < 0x80)) {
      ++p;
    } else {
      break;
    }
  }
  return p;
}

inline const char* skipBlanks(const char* p, const char* e) {
  while (p < e && (*p == ' ' || *p == '\t')) ++p;
  return p;
}

// Colours the line [b, e) (its line end left out), continuing what the previous line left open
// in carry and leaving in it what this line leaves open.
void colourLine(LineWriter* w, const char* b, const char* e, Carry* carry) {
  const bool continues = carry->spliced;
  const bool spliced = e > b && e[-1] == '\\';
  carry->spliced = spliced;
  const char* p = b;
  switch (carry->mode) {
    case Carry::kCode:
      break;
    case Carry::kBlockComment: {
      const char* end = commentEnd(p, e);
      if (end == nullptr) {
        w->text(kComment, p, e);
        return;
      }
      w->text(kComment, p, end);
      p = end;
      carry->mode = Carry::kCode;
      break;
    }
    case Carry::kLineComment:
      w->text(kComment, p, e);
      if (!spliced) carry->mode = Carry::kCode;
      return;
    case Carry::kQuoted: {
      bool closed;
      const char* end = quotedEnd(p, e, carry->quote, &closed);
      w->text(kString, p, end);
      if (!closed) {
        if (!spliced) carry->mode = Carry::kCode;
        return;
      }
      p = end;
      carry->mode = Carry::kCode;
      break;
    }
    case Carry::kRaw: {
      const char* end = rawEnd(p, e, carry->delimiter, carry->delimiterLength);
      if (end == nullptr) {
        w->text(kString, p, e);
        return;
      }
      w->text(kString, p, end);
      p = end;
      carry->mode = Carry::kCode;
      break;
    }
  }

  const char* plain = p;  // the text without a class not yet written
  if (p == b && !continues) {
    const char* hash = skipBlanks(p, e);
    if (hash < e && *hash == '#') {
      const char* name = skipBlanks(hash + 1, e);
      const char* nameEnd = name;
      while (nameEnd < e && isIdentifierByte(static_cast<unsigned char>(*nameEnd))) ++nameEnd;
      w->text(kNone, plain, hash);
      w->text(kKeyword, hash, nameEnd);
      p = plain = nameEnd;
      const size_t n = static_cast<size_t>(nameEnd - name);
      if (isWord(name, n, "include") || isWord(name, n, "include_next") ||
          isWord(name, n, "import")) {
        const char* open = skipBlanks(p, e);
        const char* close = open < e && *open == '<'
                                ? static_cast<const char*>(memchr(open, '>', e - open))
                                : nullptr;
        if (close != nullptr) {
          w->text(kNone, plain, open);
          w->text(kString, open, close + 1);
          p = plain = close + 1;
        }
      }
    }
  }

  while (p < e) {
    const unsigned char c = static_cast<unsigned char>(*p);
    const char* start = p;
    if (isIdentifierByte(c) && !isDigit(c)) {
      while (p < e && isIdentifierByte(static_cast<unsigned char>(*p))) ++p;
      const size_t n = static_cast<size_t>(p - start);
      if (p < e && *p == '"' && isRawPrefix(start, n)) {
        // R"delimiter( ... )delimiter": the delimiter is at most 16 bytes, none of them a
        // blank, a parenthesis or a backslash. Anything else is not a raw string.
        const char* d = p + 1;
        while (d < e && d - (p + 1) <= 16 && *d != '(' && *d != ')' && *d != '\\' &&
               static_cast<unsigned char>(*d) > ' ' && static_cast<unsigned char>(*d) < 0x7F) {
          ++d;
        }
        if (d < e && *d == '(' && d - (p + 1) <= 16) {
          const int length = static_cast<int>(d - (p + 1));
          w->text(kNone, plain, start);
          const char* end = rawEnd(d + 1, e, p + 1, length);
          if (end == nullptr) {
            memcpy(carry->delimiter, p + 1, static_cast<size_t>(length));
            carry->delimiterLength = length;
            carry->mode = Carry::kRaw;
            w->text(kString, start, e);
            return;
          }
          w->text(kString, start, end);
          p = plain = end;
        }
        continue;
      }
      if (p < e && (*p == '"' || *p == '\'') && isLiteralPrefix(start, n)) {
        continue;  // the quote starts the literal and takes the prefix along
      }
      if (isKeyword(start, n)) {
        w->text(kNone, plain, start);
        w->text(kKeyword, start, p);
        plain = p;
      } else if (e - p >= 2 && p[0] == ':' && p[1] == ':' && w->wantsLinks()) {
        w->text(kNone, plain, start);
        if (w->link(start, p)) {
          plain = p;
        } else {
          plain = start;
        }
      }
      continue;
    }
    if (isDigit(c) || (c == '.' && p + 1 < e && isDigit(static_cast<unsigned char>(p[1])))) {
      p = numberEnd(p, e);
      continue;
    }
    if (c == '"' || c == '\'') {
      // An encoding prefix written just before belongs to the literal.
      const char* from = start;
      while (from > plain && isIdentifierByte(static_cast<unsigned char>(from[-1]))) --from;
      if (!isLiteralPrefix(from, static_cast<size_t>(start - from))) from = start;
      bool closed;
      const char* end = quotedEnd(p + 1, e, static_cast<char>(c), &closed);
      w->text(kNone, plain, from);
      w->text(kString, from, end);
      p = plain = end;
      if (!closed && spliced) {
        carry->mode = Carry::kQuoted;
        carry->quote = static_cast<char>(c);
      }
      continue;
    }
    if (c == '/' && p + 1 < e && p[1] == '/') {
      w->text(kNone, plain, p);
      w->text(kComment, p, e);
      if (spliced) carry->mode = Carry::kLineComment;
      return;
    }
    if (c == '/' && p + 1 < e && p[1] == '*') {
      const char* end = commentEnd(p + 2, e);
      w->text(kNone, plain, p);
      if (end == nullptr) {
        w->text(kComment, p, e);
        carry->mode = Carry::kBlockComment;
        return;
      }
      w->text(kComment, p, end);
      p = plain = end;
      continue;
    }
    ++p;
  }
  w->text(kNone, plain, e);
}

// Writes the lines from *p on until the text ends or the sink holds at least stopAt bytes;
// *p is then where the next line starts.
void writeLines(Sink* sink, const char** p, const char* end, bool colour, Carry* carry,
                LineNumber* number, size_t stopAt, const kroSourceView::Linker* linker,
                std::string* href) {
  const char* line = *p;
  while (line < end && sink->size() < stopAt) {
    const char* newline = static_cast<const char*>(memchr(line, '\n', end - line));
    const char* next = newline == nullptr ? end : newline + 1;
    const char* textEnd = newline == nullptr ? end : newline;
    if (textEnd > line && textEnd[-1] == '\r') --textEnd;

    char* o = sink->room(48);
    o = put(o, "<span id=\"L");
    memcpy(o, number->digits(), number->length());
    o += number->length();
    sink->advance(put(o, "\">"));
    if (colour) {
      LineWriter writer(sink, linker, href);
      colourLine(&writer, line, textEnd, carry);
      writer.endLine();
    } else {
      sink->advance(escapeInto(sink->room((textEnd - line) * kMaxGrowth), line, textEnd));
    }
    sink->advance(put(sink->room(16), "</span>\n"));
    number->next();
    line = next;
  }
  *p = line;
}

const char kOpen[] = "<pre class=\"source\">";
const char kClose[] = "</pre>\n";

}  // namespace

void kroSourceView::append(std::string* out, const char* text, size_t size, size_t colourLimit,
                           const Linker* linker) {
  Sink sink(out);
  sink.room(size * 2 + 64);
  sink.advance(put(sink.room(sizeof kOpen), kOpen));
  Carry carry;
  LineNumber number;
  const char* p = text;
  std::string href;
  writeLines(&sink, &p, text + size, size <= colourLimit, &carry, &number, static_cast<size_t>(-1),
             linker, &href);
  sink.advance(put(sink.room(sizeof kClose), kClose));
}

void kroSourceView::write(std::ostream& out, const char* text, size_t size, size_t colourLimit,
                          const Linker* linker) {
  const size_t kChunk = 64 * 1024;
  std::string buffer;
  Sink sink(&buffer);
  sink.room(kChunk + 4096);
  sink.advance(put(sink.room(sizeof kOpen), kOpen));
  Carry carry;
  LineNumber number;
  const char* p = text;
  const char* end = text + size;
  std::string href;
  for (;;) {
    writeLines(&sink, &p, end, size <= colourLimit, &carry, &number, kChunk, linker, &href);
    if (p == end) break;
    out.write(buffer.data(), static_cast<std::streamsize>(sink.size()));
    sink.clear();
  }
  sink.advance(put(sink.room(sizeof kClose), kClose));
  out.write(buffer.data(), static_cast<std::streamsize>(sink.size()));
}

void kroSourceView::appendLineId(std::string* out, int line) {
  out->push_back('L');
  out->append(std::to_string(line));
}
