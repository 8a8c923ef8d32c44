// kroDocStream turns one source file into the sequence of tokens the analyzer consumes. A
// token is a run of characters up to one of "(){} \t\n", except that a brace is a token by
// itself and that a parenthesised group, a string or character literal and a comment are each
// delivered whole as one token. There is no preprocessing and no grammar.
//
// The caller reads tokens with next(), gives back a token it has looked at with pushback(),
// and looks behind with last(), which sees the tokens most recently read from the file (tokens
// given back and taken again are not counted twice).
//
// The stream owns its open file, which it closes at the end of input or on destruction, and
// the copies of pushed-back tokens. A file that cannot be opened, or a path that is not a
// regular file (a directory, FIFO, socket or device), is reported on standard error; the
// stream then behaves as an empty file. Any input, binary data included, is read to its end:
// unclosed groups, literals and comments simply run to the end of the file.
//
// The debug level selects fast paths that give the same tokens as the traced ones. Below
// level 3 (no new-line trace) the pieces of a line are read where the file was read to
// instead of being copied out one by one; below level 5 (no character trace) runs of
// characters that need no decision are taken at once instead of one character at a time.
// The tests PiecesReadInPlaceMatchCopiedPieces and TracedAndUntracedReadingGiveTheSameTokens
// in tests/kroDocStream_test.cxx keep the paths equal.

#ifndef KRO_KRODOCSTREAM_H_
#define KRO_KRODOCSTREAM_H_

#include <cstdio>
#include <memory>
#include <vector>

#include "kroTrace.h"
#include "vqString.h"

class kroDocStream {
 public:
  // Opens filename for reading; debug is the debug level, which selects the traces and the
  // fast paths. The object is usable whether or not the file could be opened.
  kroDocStream(const vqString& filename, int debug);
  ~kroDocStream();

  kroDocStream(const kroDocStream&) = delete;
  kroDocStream& operator=(const kroDocStream&) = delete;

  // Delivers the next token into token: a pushed-back token first (last in, first out), else
  // a new one from the file, which is entered into the history. Returns false, with token
  // empty, at the end of input and at a byte 0x80-0xFF where a token should start (the byte
  // is consumed; the following call goes on after it).
  bool next(vqString& token);

  // Gives token back: the next call of next() delivers a copy of it. The history is unchanged.
  void pushback(const vqString& token);

  // Puts into token the token that the next call of next() will deliver, without delivering
  // it: the history, the push-back stack and the trace stay as they are until next() takes
  // it, and lines the reading would trace are held back until then, so a look-ahead shows in
  // the trace once, where it is taken. Returns false when that next() will report the end of
  // input (token then empty).
  bool peek(vqString& token);

  // How many tokens the history holds.
  static constexpr int kMaxTokens = 10;

  // The token n places back in the history: 0 is the token most recently read from the file,
  // 1 the one before it, and so on; empty until that many tokens have been read. REQUIRES:
  // 0 <= n < kMaxTokens; other n give an empty string. The reference stays valid until the next
  // token is read from the file.
  const vqString& last(const int& n) {
    if (n < 0 || n >= kMaxTokens) return empty_;
    int i = historyHead_ + n;
    if (i >= kMaxTokens) i -= kMaxTokens;
    return lastToken_[i];
  }

  // The line of the file (counted from 1) where the token last(n) began; 0 where last(n) is
  // empty. A token's line is that of its first character; newlines inside tokens, dropped
  // or kept, and NUL-cut pieces count like any other. Same n as last().
  int lastLine(int n) const {
    if (n < 0 || n >= kMaxTokens) return 0;
    int i = historyHead_ + n;
    if (i >= kMaxTokens) i -= kMaxTokens;
    return lastLine_[i];
  }

  // True when the file could not be opened or was refused because it is not a regular file
  // (a directory, FIFO, socket or device); such a stream reads as empty.
  bool openFailed() const { return openFailed_; }

 private:
  // Reads the next piece of a line (at most 1022 characters) into linebuf_; false at the end
  // of input, when the file is closed.
  bool getNextLine();
  // The next character as a signed 8-bit value widened to int, or kEndOfInput.
  inline int nextChar();
  void pushbackChar(int c) { charStack_.push_back(c); }
  // True when characters may be taken straight from linebuf_ in runs: nothing was given back
  // and no character trace is due.
  bool direct() const;
  // Appends to token the run of characters of the current piece that set (256 flags indexed
  // by byte, false for NUL) contains, and returns its length; 0 unless direct().
  int appendRun(vqString& token, const bool* set);
  // Reads one token from the file into token (next() records it in the history).
  bool readNextToken(vqString& token);
  // Reads the rest of a group after its "(" into token: up to the matching ")", literals and
  // comments taken whole (their parentheses and quotes do not count); newlines are dropped.
  void readGroup(vqString& token);
  // Reads the rest of a comment after its "//" or "/*" (kind is '/' or '*') into token; false
  // when the input ends first. The newline that ends a line comment is consumed, not kept; in
  // a group, newlines inside a block comment are dropped too.
  bool readComment(vqString& token, int kind, bool inGroup);
  // In a group, after the quote of a raw string literal (already in token): reads the
  // delimiter, "(" and the body with its closing ")delimiter" and quote, and returns true.
  // When no delimiter and "(" follow, the literal is an ordinary one: returns false with the
  // character that showed it, not yet looked at, in *stop.
  bool readRawString(vqString& token, int* stop);
  // Reads a raw string's body after its "(" up to and including ")delimiter" and the quote
  // (or the end of input). In a group newlines are dropped.
  void readRawBody(vqString& token, const char* delimiter, int length, bool inGroup);
  // Enters token, which began on line line, into the history.
  void record(const vqString& token, int line);
  // Opens the file without blocking on FIFOs or devices; sets fd_ or reports the failure.
  void open();
  // The open error message for path: the path and then the description of error.
  static void reportOpenError(const char* path, int error);
  // Makes the next piece current (linebufptr_ at its first character); false at the end of
  // input, when the file is closed.
  bool nextPiece();
  // For a NUL byte of the file at fileBuffer_[at]: moves linebufptr_ past the rest of the
  // line piece it lies in; false when the file ends first.
  bool skipPieceAt(size_t at);
  // Refills fileBuffer_ from the file and ends the new chunk with a NUL; false at the end of
  // the file or on a read error.
  bool fillBuffer();
  void closeFile();

  vqString filename_;
  const vqString empty_;  // what last() gives for a place out of range
  int fd_;
  // Bytes read from fd_ and not yet cut into pieces: fileBuffer_[filePos_, fileEnd_).
  // Large enough that most source files arrive in one read.
  std::unique_ptr<char[]> fileBuffer_;
  size_t filePos_;
  size_t fileEnd_;
  bool readError_;
  bool fileEnded_;
  // Without the new-line trace, pieces are not copied to linebuf_: linebufptr_ walks the
  // chunk in fileBuffer_ itself, which ends with a NUL, so a run stops only there or at a
  // NUL of the file. The two offsets locate the line pieces that such a NUL cuts short: the
  // chunk's place in the file, and where the line it starts in began.
  bool inPlace_;
  unsigned long long chunkStart_;
  unsigned long long lineStartAtChunk_;
  char linebuf_[1024];
  char* linebufptr_;
  // The length of the piece in linebuf_, so that a NUL that cuts it short still counts the
  // newline it skips.
  size_t pieceLength_;
  // Newlines taken from the file so far (a character given back is not taken twice), and the
  // line of the token being read: counted where newlines are consumed, never by a second pass.
  int newlines_;
  int tokenLine_;
  // Pushed-back tokens; the back is the top.
  std::vector<std::unique_ptr<vqString>> tokenStack_;
  // The history as a ring of kMaxTokens reused strings: lastToken_[historyHead_] is the most
  // recent token, the older ones follow at increasing indexes, wrapping around.
  std::vector<vqString> lastToken_;
  // The line of each token of the history, at the same index.
  std::vector<int> lastLine_;
  // Characters given back by the scanner; the back is the top.
  std::vector<int> charStack_;
  int debug_;
  int historyHead_;
  bool openFailed_;
  // A token read ahead by peek() and not yet taken by next(), whether reading it succeeded,
  // and the trace lines its reading wrote (only kept at debug level 3 and above).
  bool hasPeeked_;
  bool peekedFound_;
  int peekedLine_;
  vqString peeked_;
  kroTrace::Capture peekedTrace_;
};

#endif  // KRO_KRODOCSTREAM_H_
