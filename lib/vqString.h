// vqString is the one text type of the system: every token, name, tag, path and template
// line is one. It owns a NUL-terminated byte string, caches its length and keeps spare room
// for appends, so that text built one character at a time reallocates only about once every
// 64 characters. A text of up to 22 bytes lives inside the object itself; a longer one in a
// heap buffer (malloc/realloc/free). Most tokens and names are short, so most strings never
// touch the heap.
//
// Comparisons (==, !=, <, beginsWith, contains) ignore ASCII letter case, so every ordered set
// or map keyed by vqString treats names that differ only in case as one key. Only A-Z fold
// onto a-z; every other byte compares as itself, taken as unsigned.
//
// Positions are int. A search that finds nothing returns npos; npos given as a count means
// "up to the end". Out-of-range positions are clamped, never fatal.

#ifndef KRO_VQSTRING_H_
#define KRO_VQSTRING_H_

#include <cstdint>
#include <cstring>
#include <ostream>

class vqString {
 public:
  static const int npos = 2147483647;

  vqString();
  vqString(const char* s);  // NOLINT: implicit on purpose, literals stand in for strings
  // The len bytes at s, NUL bytes included, in a buffer of exactly their size. REQUIRES:
  // len >= 0.
  vqString(const char* s, int len);
  vqString(const vqString& s);
  ~vqString();

  // Both assignments replace the text. Assigning a string to itself, or a pointer into its
  // own text, is safe.
  vqString& operator=(const char* s);
  vqString& operator=(const vqString& s) {
    if (this == &s) return *this;
    // Inline when the text fits: the token reader copies every token into its history.
    // Two strings never share a buffer, so the copy cannot overlap.
    if (s.length_ < maxDataSize_) {
      memcpy(data_, s.data_, static_cast<size_t>(s.length_) + 1);
      length_ = s.length_;
      return *this;
    }
    return assignSlow(s);
  }

  vqString& append(char c) {
    if (length_ + 2 > maxDataSize_) grow(1);
    data_[length_++] = c;
    data_[length_] = '\0';
    return *this;
  }
  vqString& append(const char* s);
  // Appends the len bytes at s, NUL bytes included. REQUIRES: len >= 0.
  vqString& append(const char* s, int len) {
    // Inline when the text fits the buffer: the token reader appends runs of characters.
    if (length_ + len + 1 <= maxDataSize_ && !inBuffer(s)) {
      memcpy(data_ + length_, s, static_cast<size_t>(len));
      length_ += len;
      data_[length_] = '\0';
      return *this;
    }
    doAppend(s, len);
    return *this;
  }
  vqString& append(const vqString& s);
  vqString& operator+=(char c) { return append(c); }
  vqString& operator+=(const char* s) { return append(s); }
  vqString& operator+=(const vqString& s) { return append(s); }

  // Removes n characters from pos (pos below 0 counts as 0); n >= length - pos, npos
  // included, cuts the text at pos. Nothing changes when pos >= length. REQUIRES: n >= 0.
  vqString& erase(int pos, int n);
  void clear() {
    length_ = 0;
    data_[0] = '\0';
  }
  // Makes the text the n characters of from starting at start (start clamped into
  // 0..from.length(), n below 0 taken as 0, npos or a too large n meaning the rest).
  vqString& assign(const vqString& from, int start, int n);

  const char* data() const { return data_; }
  const char* c_str() const { return data_; }
  int length() const { return length_; }
  // The character at i, or NUL for any i outside 0..length-1.
  char operator[](int i) const { return (i >= 0 && i < length_) ? data_[i] : '\0'; }

  // Searches compare characters exactly. A start below 0 counts as 0.
  int find(char c, int start) const;
  int find_first_of(const char* set, int start) const;
  int find_first_not_of(const char* set, int start) const;
  // Scan downward from min(start, length-1); npos when start is negative or nothing matches.
  int find_last_of(const char* set, int start) const;

  // 1 if s occurs in the text (an empty s always does), else 0.
  int contains(const char* s) const;
  // 1 if the text starts with s (an empty s begins every text), else 0.
  int beginsWith(const char* s) const;
  int beginsWith(const vqString& s) const;

  // Returns the next field after *index, skipping runs of separator characters, as a new
  // string that the caller owns and must delete; null when no field is left. *index becomes
  // the position of the separator that ended the field, or npos at the end of the text.
  vqString* nextToken(const char* separators, int* index) const;

 private:
  friend int operator==(const vqString& a, const vqString& b);
  friend int operator==(const vqString& a, const char* b);
  // True when the n bytes at a and b are equal, ignoring ASCII case.
  static bool sameBytes(const char* a, const char* b, int n);
  friend int operator<(const vqString& a, const vqString& b);

  // Replaces the content by len bytes of s; resizes to exactly len+1 bytes when too small.
  void copy(const char* s, int len);
  // operator= for a text that does not fit the buffer.
  vqString& assignSlow(const vqString& s);
  // Appends len bytes of s, growing to length+len+64 bytes when too small.
  void doAppend(const char* s, int len);
  // True when p points into this string's buffer. Compared as integers: ordering pointers
  // into different objects is undefined.
  bool inBuffer(const char* p) const {
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    const uintptr_t start = reinterpret_cast<uintptr_t>(data_);
    return at >= start && at - start < static_cast<uintptr_t>(maxDataSize_);
  }
  // Reallocates, keeping the content, so that extra more characters fit, with 64 bytes slack.
  void grow(int extra);
  bool onHeap() const { return data_ != inline_; }

  // The room inside the object, NUL included.
  static const int kInline = 23;

  char* data_;  // inline_ or a heap buffer
  int maxDataSize_;
  int length_;
  char inline_[kInline];
};

// Inline, because every walker compares object types and kinds with literals all the time.
// Eight bytes are compared at a time and folded only when they differ; a tail shorter than a
// word is the text's last word, overlapping the one before. Folding a word adds 0x20 to each
// byte whose high bit is clear and whose low seven bits lie in 'A'..'Z' (sums of a seven-bit
// value and a constant below 0x80 never carry into the next byte).
inline bool vqString::sameBytes(const char* a, const char* b, int n) {
  if (n < 8) {
    for (int i = 0; i < n; ++i) {
      unsigned char x = static_cast<unsigned char>(a[i]);
      unsigned char y = static_cast<unsigned char>(b[i]);
      if (x == y) continue;
      if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
      if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
      if (x != y) return false;
    }
    return true;
  }
  static constexpr uint64_t ones = 0x0101010101010101ULL;
  auto fold = [](uint64_t w) {
    const uint64_t low = w & (0x7F * ones);
    const uint64_t upper =
        (low + (0x80 - 'A') * ones) & ~(low + (0x80 - 'Z' - 1) * ones) & ~w & (0x80 * ones);
    return w | (upper >> 2);
  };
  for (int i = 0;; i += 8) {
    if (i > n - 8) i = n - 8;
    uint64_t x, y;
    memcpy(&x, a + i, sizeof x);
    memcpy(&y, b + i, sizeof y);
    if (x != y && fold(x) != fold(y)) return false;
    if (i == n - 8) return true;
  }
}

// The lengths are compared inline first: most names that differ, differ in length, and
// linear searches by name compare many of them.
inline int operator==(const vqString& a, const vqString& b) {
  if (a.length_ != b.length_) return 0;
  return vqString::sameBytes(a.data_, b.data_, a.length_) ? 1 : 0;
}
// Inline too, so that the length of a literal is known at compile time.
inline int operator==(const vqString& a, const char* b) {
  if (static_cast<size_t>(a.length_) != strlen(b)) return 0;
  return vqString::sameBytes(a.data_, b, a.length_) ? 1 : 0;
}
inline int operator!=(const vqString& a, const vqString& b) { return (a == b) ? 0 : 1; }
inline int operator!=(const vqString& a, const char* b) { return (a == b) ? 0 : 1; }
// Lexicographic order over case-folded unsigned bytes; a proper prefix orders first.
int operator<(const vqString& a, const vqString& b);
std::ostream& operator<<(std::ostream& s, const vqString& str);

#endif  // KRO_VQSTRING_H_
