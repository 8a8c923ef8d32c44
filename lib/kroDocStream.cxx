// author: the kroScriptor team
// description: Token stream: one source file as tokens, with push-back and look-behind
// revision: 12/17/26 history of a fixed length; unused accessors gone
// category: Source scanning

// The file is cut into pieces as a line reader with a 1023-byte buffer would cut it: a piece
// ends after a newline or after 1022 characters (a longer line simply arrives as several
// pieces). Characters are handed out one at a time, as a signed 8-bit value widened to int.
// The end of input is the separate value kEndOfInput, so that a byte 0xFF (-1) inside a
// group, literal or comment is kept like any other byte. A NUL byte ends its piece: the rest
// of the piece is skipped and the next one is read. Pieces are copied out one by one only
// for the new-line trace; otherwise they are read where the file was read to.
//
// A token starts at the first character that is not a space, tab or newline, and its first
// character decides its kind:
//   "{" "}"  the brace alone;
//   "("      a group up to the matching ")", newlines dropped; literals, raw string
//            literals and comments inside it are taken whole, so their parentheses and
//            quotes do not count;
//   quote    a literal up to the unescaped closing quote, newlines kept;
//   "/"      "/*...*/" or "//..." (the newline is consumed, not kept), else a word;
//   ")"      the empty token, the ")" consumed;
//   other    a word up to a delimiter, which is given back, or up to a byte 0x80-0xFF,
//            which is dropped. A word cannot start with such a byte: next() reports false.
//            A word that ends in a raw string's opening (R"delim, also u8R, uR, UR, LR) where
//            "(" follows goes on to the end of the literal, ")delim" and the quote.
// In literals a backslash escapes the next character unless it is itself escaped. The end of
// input ends any token; what was gathered is delivered.
//
// peek() reads a token ahead for the analyzer. The token enters the history, and its trace
// lines are written, only when next() takes it, so the history and the trace read as if it
// had been read there.
//
// Speed: when no character has been given back and characters are not traced, the loops take
// runs of characters that need no decision (word characters, comment text, plain text inside
// literals and groups) straight from the buffer; the result is the same as going through
// nextChar() one character at a time. The history is a ring of reused strings, so recording a
// token costs one copy into an existing buffer rather than a shift of the whole history.
//
// Lines: every newline is taken either by nextChar() or by the blank run between tokens (no
// other run holds one), and both count it; a piece that a NUL cuts short counts the newline
// it skips. A token's line is one more than the newlines taken before its first character.

#include "kroDocStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "kroReader.h"
#include "kroTrace.h"

namespace {

// Outside the range of a signed byte, so it never collides with a character of the file.
const int kEndOfInput = -256;
// No character: nothing was read ahead.
const int kNoChar = -257;

// The longest delimiter of a raw string literal.
const int kMaxRawDelimiter = 16;

// Source files are read in pieces of this size (the C library's default is one block).
const size_t kFileBufferSize = 64 * 1024;
// The longest piece of a line handed out at once.
const size_t kPieceLength = 1022;

const char kOpenErrorPrefix[] = "ERROR: kroDocStream could not open file '";

inline bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\n'; }

inline bool isDelimiter(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '(' || c == ')' || c == '{' || c == '}';
}

// A character that may continue a name; bytes 0x80-0xFF count, being parts of UTF-8 names.
inline bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Whether token[0, end) ends with a raw string prefix (R, uR, UR, LR or u8R) that starts a
// name: at the start of the token or after a character that cannot continue a name.
bool rawPrefixEndsAt(const vqString& token, int end) {
  if (end < 1 || token[end - 1] != 'R') return false;
  int start = end - 1;
  const char before = token[start - 1];
  if (start >= 1 && (before == 'u' || before == 'U' || before == 'L')) {
    start -= 1;
  } else if (start >= 2 && before == '8' && token[start - 2] == 'u') {
    start -= 2;
  }
  return start == 0 || !isNameChar(token[start - 1]);
}

// A character that may stand in a raw string's delimiter.
inline bool isRawDelimiterChar(int c) {
  return c > ' ' && c != '(' && c != ')' && c != '\\' && c != '"' && c != 127;
}

// Whether the word token ends with the opening of a raw string literal before its "(": a
// prefix, a quote and a delimiter. *delimiter becomes the delimiter's position in token.
bool endsWithRawOpening(const vqString& token, int* delimiter) {
  // Every word that a "(" ends is asked, and few hold a quote: the search finds none at once.
  const int n = token.length();
  const int tail = n < kMaxRawDelimiter + 1 ? n : kMaxRawDelimiter + 1;
  const char* text = token.data();
  const char* quote = static_cast<const char*>(memrchr(text + n - tail, '"', tail));
  if (quote == nullptr) return false;
  for (const char* p = quote + 1; p < text + n; ++p) {
    if (!isRawDelimiterChar(static_cast<signed char>(*p))) return false;
  }
  *delimiter = static_cast<int>(quote - text) + 1;
  return rawPrefixEndsAt(token, *delimiter - 1);
}

// A set of bytes that a token loop passes over without any decision: the scanner takes runs
// of them straight from the line buffer. NUL is never in a set, so a run stops at the end of
// the piece.
struct ByteSet {
  bool has[256];
  explicit ByteSet(bool (*member)(int c)) {
    has[0] = false;
    for (int i = 1; i < 256; ++i) has[i] = member(static_cast<signed char>(i));
  }
};

const ByteSet kBlankRun([](int c) { return c == ' ' || c == '\t'; });
// A quote ends a run, so that the word loop sees every quote (a raw string's opening).
const ByteSet kWordRun([](int c) { return c >= 0 && !isDelimiter(c) && c != '"'; });
const ByteSet kLineCommentRun([](int c) { return c != '\n'; });
// No run holds a newline: each one passes nextChar(), which counts the lines.
const ByteSet kBlockCommentRun([](int c) { return c != '*' && c != '/' && c != '\n'; });
const ByteSet kGroupBlockCommentRun([](int c) { return c != '*' && c != '/' && c != '\n'; });
const ByteSet kLiteralRun([](int c) { return c != '"' && c != '\'' && c != '\\' && c != '\n'; });
const ByteSet kGroupRun([](int c) {
  return c != '"' && c != '\'' && c != '\\' && c != '(' && c != ')' && c != '\n' && c != '/';
});

}  // namespace

kroDocStream::kroDocStream(const vqString& filename, int debug)
    : filename_(filename),
      fd_(-1),
      filePos_(0),
      fileEnd_(0),
      readError_(false),
      fileEnded_(false),
      chunkStart_(0),
      lineStartAtChunk_(0),
      linebufptr_(nullptr),
      pieceLength_(0),
      newlines_(0),
      tokenLine_(0),
      lastToken_(kMaxTokens),
      lastLine_(kMaxTokens, 0),
      debug_(debug),
      historyHead_(0),
      openFailed_(false),
      hasPeeked_(false),
      peekedFound_(false),
      peekedLine_(0) {
  linebuf_[0] = '\0';
  // Pieces are only seen in the new-line trace; without it they are taken in place.
  inPlace_ = debug_ < 3;
  open();
}

kroDocStream::~kroDocStream() { closeFile(); }

void kroDocStream::closeFile() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void kroDocStream::open() {
  const char* path = filename_.c_str();
  // A blocking open would wait forever on a FIFO without a writer; the file type is checked
  // before anything is read.
  int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st;
    if (fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
      // A directory is no source, and a FIFO, socket or device could block or never end.
      const bool directory = S_ISDIR(st.st_mode);
      close(fd);
      if (directory) {
        reportOpenError(path, EISDIR);
      } else {
        std::string message(kOpenErrorPrefix);
        message.append(path).append("'\n").append(path).append(": not a regular file\n");
        kroTrace::error(message);
      }
      openFailed_ = true;
      return;
    }
    // Only regular files are left, which never block: the non-blocking flag changes nothing.
    fd_ = fd;
    fileBuffer_.reset(new char[kFileBufferSize + 1]);
    return;
  }
  reportOpenError(path, errno);
  openFailed_ = true;
}

void kroDocStream::reportOpenError(const char* path, int error) {
  std::string message(kOpenErrorPrefix);
  message.append(path).append("'\n");
  kroTrace::error(message);
  kroTrace::systemError(path, error);
}

bool kroDocStream::fillBuffer() {
  // The end of the file, once seen, stays the end, even if the file grows meanwhile.
  if (fileEnded_) return false;
  // Where the chunk now read lies in the file, and where the line it starts in began. They
  // change only when a new chunk arrives: at the end the last chunk stays as it was.
  unsigned long long chunkStart = chunkStart_;
  unsigned long long lineStartAtChunk = lineStartAtChunk_;
  if (fileEnd_ > 0) {
    const char* newline = static_cast<const char*>(memrchr(fileBuffer_.get(), '\n', fileEnd_));
    if (newline != nullptr) lineStartAtChunk = chunkStart + (newline - fileBuffer_.get()) + 1;
    chunkStart += fileEnd_;
  }
  // Only a read that returns nothing is the end: any read, of any file, may return less than
  // asked and still be followed by more.
  ssize_t n = kroReader::read(fd_, fileBuffer_.get(), kFileBufferSize);
  if (n < 0) readError_ = true;
  if (n <= 0) {
    fileEnded_ = true;
    return false;
  }
  chunkStart_ = chunkStart;
  lineStartAtChunk_ = lineStartAtChunk;
  filePos_ = 0;
  fileEnd_ = static_cast<size_t>(n);
  fileBuffer_[fileEnd_] = '\0';  // ends the chunk as a piece
  return true;
}

bool kroDocStream::getNextLine() {
  if (fd_ < 0) return false;
  // Up to and including the next newline, at most 1022 characters; a piece cut short by the
  // end of the file is delivered, and the call after it finds the end. A read error loses
  // the piece it interrupts.
  size_t length = 0;
  bool lineEnded = false;
  while (length < kPieceLength && !lineEnded) {
    if (filePos_ == fileEnd_ && !fillBuffer()) break;
    const char* from = fileBuffer_.get() + filePos_;
    size_t take = std::min(fileEnd_ - filePos_, kPieceLength - length);
    const char* newline = static_cast<const char*>(memchr(from, '\n', take));
    if (newline != nullptr) {
      take = static_cast<size_t>(newline - from) + 1;
      lineEnded = true;
    }
    memcpy(linebuf_ + length, from, take);
    length += take;
    filePos_ += take;
  }
  if (length > 0 && !readError_) {
    linebuf_[length] = '\0';
    pieceLength_ = length;
    if (debug_ >= 3) kroTrace::line("kroDocStream: new line: ", linebuf_);
    return true;
  }
  linebuf_[0] = '\0';
  closeFile();
  return false;
}

bool kroDocStream::nextPiece() {
  if (!inPlace_) {
    // A NUL of the file cut the piece short: the newline that ended it is skipped with it.
    if (linebufptr_ != nullptr && linebufptr_ < linebuf_ + pieceLength_ &&
        linebuf_[pieceLength_ - 1] == '\n') {
      ++newlines_;
    }
    bool read = getNextLine();
    linebufptr_ = linebuf_;
    return read;
  }
  char* chunk = fileBuffer_.get();
  if (linebufptr_ != nullptr && linebufptr_ != chunk + fileEnd_ && fd_ >= 0) {
    // A NUL byte of the file: the rest of its line piece goes with it.
    if (skipPieceAt(static_cast<size_t>(linebufptr_ - chunk))) return true;
  } else if (fd_ >= 0 && fillBuffer()) {
    linebufptr_ = chunk;
    return true;
  }
  closeFile();
  linebuf_[0] = '\0';
  linebufptr_ = linebuf_;
  return false;
}

bool kroDocStream::skipPieceAt(size_t at) {
  char* chunk = fileBuffer_.get();
  // The piece holding the NUL: its line began after the last newline before it, and the
  // line is cut into pieces of kPieceLength characters from there; the piece ends after
  // its newline or at that length, whichever comes first.
  const char* newline = static_cast<const char*>(memrchr(chunk, '\n', at));
  const unsigned long long lineStart =
      newline != nullptr ? chunkStart_ + (newline - chunk) + 1 : lineStartAtChunk_;
  unsigned long long position = chunkStart_ + at;
  const unsigned long long pieceEnd =
      lineStart + ((position - lineStart) / kPieceLength + 1) * kPieceLength;
  size_t pos = at;
  while (position < pieceEnd) {
    if (pos == fileEnd_) {
      if (!fillBuffer()) return false;
      pos = 0;
    }
    const size_t span =
        static_cast<size_t>(std::min<unsigned long long>(fileEnd_ - pos, pieceEnd - position));
    const char* found = static_cast<const char*>(memchr(chunk + pos, '\n', span));
    if (found != nullptr) {
      pos = static_cast<size_t>(found - chunk) + 1;
      ++newlines_;
      break;
    }
    pos += span;
    position += span;
  }
  linebufptr_ = chunk + pos;
  return true;
}

inline int kroDocStream::nextChar() {
  int c;
  if (!charStack_.empty()) {
    c = charStack_.back();
    charStack_.pop_back();
  } else {
    // A piece that starts with a NUL is skipped like the rest of a piece after a NUL, so a NUL
    // is never delivered as a character.
    while (linebufptr_ == nullptr || *linebufptr_ == '\0') {
      if (!nextPiece()) return kEndOfInput;
    }
    c = static_cast<signed char>(*linebufptr_++);
    if (c == '\n') ++newlines_;
  }
  if (debug_ >= 5) kroTrace::line("kroDocStream: new character: ", c);
  return c;
}

bool kroDocStream::next(vqString& token) {
  bool found;
  if (!tokenStack_.empty()) {
    token = *tokenStack_.back();
    tokenStack_.pop_back();
    found = true;
  } else {
    if (hasPeeked_) {
      // The token read ahead: its reading is traced now, where it is taken.
      hasPeeked_ = false;
      if (!peekedTrace_.empty()) peekedTrace_.release();
      token = peeked_;
      found = peekedFound_;
      if (found) record(token, peekedLine_);
    } else {
      found = readNextToken(token);
      if (found) record(token, tokenLine_);
    }
  }
  if (debug_ >= 4) kroTrace::line("kroDocStream: reading token ", token);
  return found;
}

bool kroDocStream::peek(vqString& token) {
  if (!tokenStack_.empty()) {
    token = *tokenStack_.back();
    return true;
  }
  if (!hasPeeked_) {
    if (debug_ >= 3) {
      kroTrace::Capture::Attach hold(&peekedTrace_);
      peekedFound_ = readNextToken(peeked_);
    } else {
      peekedFound_ = readNextToken(peeked_);
    }
    peekedLine_ = tokenLine_;
    hasPeeked_ = true;
  }
  token = peeked_;
  return peekedFound_;
}

void kroDocStream::pushback(const vqString& token) {
  tokenStack_.push_back(std::unique_ptr<vqString>(new vqString(token)));
}

void kroDocStream::record(const vqString& token, int line) {
  historyHead_ = (historyHead_ == 0 ? kMaxTokens : historyHead_) - 1;
  lastToken_[historyHead_] = token;
  lastLine_[historyHead_] = line;
}

inline bool kroDocStream::direct() const {
  return debug_ < 5 && linebufptr_ != nullptr && charStack_.empty();
}

inline int kroDocStream::appendRun(vqString& token, const bool* set) {
  if (!direct()) return 0;
  const char* p = linebufptr_;
  if (set == kLineCommentRun.has) {
    // The run ends at the first newline or at the end of the piece, whichever comes first:
    // the C library's vectorised search finds it.
    p = strchrnul(p, '\n');
  } else {
    while (set[static_cast<unsigned char>(*p)]) ++p;
  }
  int n = static_cast<int>(p - linebufptr_);
  if (n > 0) token.append(linebufptr_, n);
  linebufptr_ += n;
  return n;
}

bool kroDocStream::readNextToken(vqString& token) {
  token.clear();
  int c;
  for (;;) {
    if (direct()) {
      // Blanks cost what they did before lines were counted; only a newline is counted.
      char* p = linebufptr_;
      for (;;) {
        while (kBlankRun.has[static_cast<unsigned char>(*p)]) ++p;
        if (*p != '\n') break;
        ++newlines_;
        ++p;
      }
      linebufptr_ = p;
    }
    c = nextChar();
    if (!isSpace(c)) break;
  }
  tokenLine_ = newlines_ + 1;

  if (c == '{' || c == '}') {
    token.append(static_cast<char>(c));
  } else if (c == '(') {
    token.append('(');
    readGroup(token);
  } else if (c == '"' || c == '\'') {
    const int quote = c;
    token.append(static_cast<char>(c));
    c = nextChar();
    if (c != kEndOfInput) {
      token.append(static_cast<char>(c));
      bool escape = false;
      while (c != quote || escape) {
        // A backslash escapes the next character unless it is escaped itself.
        escape = !escape && c == '\\';
        if (!escape) appendRun(token, kLiteralRun.has);
        c = nextChar();
        if (c == kEndOfInput) break;
        token.append(static_cast<char>(c));
      }
    }
  } else if (c == ')') {
    // A stray ")" cannot start a word (it is a delimiter); it yields the empty token so that
    // reading goes on after it.
  } else {
    if (c == '/') {
      token.append('/');
      c = nextChar();
      if (c == '*' || c == '/') {
        token.append(static_cast<char>(c));
        readComment(token, c, false);
        return true;
      }
      // Anything else continues a word that began with the slash.
    } else if (c < 0) {
      // The end of input, or a byte 0x80-0xFF where a token should start.
      return false;
    }
    // A delimiter that ends the word is given back. One that directly follows a run is left
    // where it is instead: the next token starts at it either way.
    bool giveBack = true;
    bool quoted = false;
    while (c >= 0 && !isDelimiter(c)) {
      if (c == '"') quoted = true;
      token.append(static_cast<char>(c));
      appendRun(token, kWordRun.has);
      if (direct() && isDelimiter(*linebufptr_)) {
        giveBack = false;
        break;
      }
      c = nextChar();
    }
    // A raw string literal: the word ends with its opening and "(" follows.
    const int stop = giveBack ? c : *linebufptr_;
    int delimiter;
    if (quoted && stop == '(' && endsWithRawOpening(token, &delimiter)) {
      if (!giveBack) nextChar();
      token.append('(');
      char text[kMaxRawDelimiter];
      const int length = token.length() - 1 - delimiter;
      memcpy(text, token.data() + delimiter, static_cast<size_t>(length));
      readRawBody(token, text, length, false);
      return true;
    }
    if (giveBack && c >= 0) pushbackChar(c);
  }
  return true;
}

void kroDocStream::readGroup(vqString& token) {
  int depth = 1;
  bool inString = false, inChar = false, escape = false;
  int c = kNoChar;
  while (depth > 0) {
    if (c == kNoChar) {
      if (!escape) appendRun(token, kGroupRun.has);
      c = nextChar();
    }
    if (c == kEndOfInput) return;
    const int here = c;
    c = kNoChar;
    if (escape) {
      escape = false;
    } else if (here == '\\') {
      escape = true;
    } else if (inString) {
      if (here == '"') inString = false;
    } else if (inChar) {
      if (here == '\'') inChar = false;
    } else if (here == '"') {
      token.append('"');
      if (rawPrefixEndsAt(token, token.length() - 1) && readRawString(token, &c)) continue;
      inString = true;  // c, when set, is the string's next character
      continue;
    } else if (here == '\'') {
      inChar = true;
    } else if (here == '(') {
      ++depth;
    } else if (here == ')') {
      --depth;
    } else if (here == '/') {
      token.append('/');
      c = nextChar();
      if (c == '/' || c == '*') {
        token.append(static_cast<char>(c));
        if (!readComment(token, c, true)) return;
        c = kNoChar;
      }
      continue;  // c, when set, is looked at next
    }
    if (here != '\n') token.append(static_cast<char>(here));
  }
}

bool kroDocStream::readComment(vqString& token, int kind, bool inGroup) {
  int c;
  if (kind == '/') {
    for (;;) {
      appendRun(token, kLineCommentRun.has);
      c = nextChar();
      if (c == kEndOfInput) return false;
      if (c == '\n') return true;
      token.append(static_cast<char>(c));
    }
  }
  // The "*" of the opening counts as the one before a closing "/", so "/*/" is a comment.
  const bool* run = inGroup ? kGroupBlockCommentRun.has : kBlockCommentRun.has;
  int previous = '*';
  for (;;) {
    if (appendRun(token, run) > 0) previous = 0;
    c = nextChar();
    if (c == kEndOfInput) return false;
    if (c != '\n' || !inGroup) token.append(static_cast<char>(c));
    if (c == '/' && previous == '*') return true;
    previous = c;
  }
}

bool kroDocStream::readRawString(vqString& token, int* stop) {
  char delimiter[kMaxRawDelimiter];
  int length = 0;
  for (;;) {
    const int c = nextChar();
    if (c == '(') {
      token.append('(');
      readRawBody(token, delimiter, length, true);
      return true;
    }
    if (!isRawDelimiterChar(c) || length == kMaxRawDelimiter) {
      *stop = c;
      return false;
    }
    delimiter[length++] = static_cast<char>(c);
    token.append(static_cast<char>(c));
  }
}

void kroDocStream::readRawBody(vqString& token, const char* delimiter, int length, bool inGroup) {
  // matched counts the characters of ")delimiter" just read; the quote after them ends the
  // literal. A delimiter holds no ")", so a ")" always starts a new match.
  int matched = 0;
  for (;;) {
    const int c = nextChar();
    if (c == kEndOfInput) return;
    if (c != '\n' || !inGroup) token.append(static_cast<char>(c));
    if (matched == length + 1 && c == '"') return;
    if (c == ')') {
      matched = 1;
    } else if (matched > 0 && matched <= length && c == delimiter[matched - 1]) {
      ++matched;
    } else {
      matched = 0;
    }
  }
}
