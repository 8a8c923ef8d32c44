// author: the kroScriptor team
// description: The one string class: case-ignoring comparisons, growth in steps, tokens
// revision: 12/17/26 case-ignoring only; no insert or replace
// category: Foundations

// Buffer rules: every string starts with the room inside the object. copy() and assign() size
// a heap buffer exactly (len+1) when the room is too small and never shrink it; appends grow
// it to the new length plus 64 bytes (by realloc once the text is on the heap).
// Case folding uses a fixed table that maps only A-Z to a-z, so results never depend on the
// process locale.

#include "vqString.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

const int kSlack = 64;

struct FoldTable {
  unsigned char lower[256];
  FoldTable() {
    for (int i = 0; i < 256; ++i) lower[i] = static_cast<unsigned char>(i);
    for (int i = 'A'; i <= 'Z'; ++i) lower[i] = static_cast<unsigned char>(i - 'A' + 'a');
  }
};
const FoldTable kFold;

inline unsigned char fold(char c) { return kFold.lower[static_cast<unsigned char>(c)]; }

// Compares n bytes ignoring ASCII case: <0, 0 or >0 like memcmp. Equal bytes are equal
// folded, so only bytes that differ are looked up.
int foldCompare(const char* a, const char* b, int n) {
  for (int i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    int d = fold(a[i]) - fold(b[i]);
    if (d != 0) return d;
  }
  return 0;
}

// Compares two whole texts: by folded bytes, then a proper prefix first.
int compareTexts(const char* a, int la, const char* b, int lb) {
  int n = la < lb ? la : lb;
  int d = foldCompare(a, b, n);
  if (d != 0) return d;
  return la < lb ? -1 : (la > lb ? 1 : 0);
}

// Finds needle (length ln) in hay (length lh), ignoring case. Candidates are the places where
// the first character matches (found with memchr when that character has only one form); only
// there is the rest compared.
bool containsText(const char* hay, int lh, const char* needle, int ln) {
  if (ln == 0) return true;
  if (ln > lh) return false;
  const char* p = hay;
  const char* last = hay + (lh - ln);
  const char first = needle[0];
  char other = first;  // the other form of the first character
  if (first >= 'a' && first <= 'z') other = static_cast<char>(first - 'a' + 'A');
  if (first >= 'A' && first <= 'Z') other = static_cast<char>(first - 'A' + 'a');
  while (p <= last) {
    if (first == other) {
      p = static_cast<const char*>(memchr(p, first, last - p + 1));
      if (p == nullptr) return false;
    } else if (*p != first && *p != other) {
      ++p;
      continue;
    }
    if (foldCompare(p + 1, needle + 1, ln - 1) == 0) return true;
    ++p;
  }
  return false;
}

inline bool inSet(char c, const char* set) { return c != '\0' && strchr(set, c) != nullptr; }

char* allocate(int size) { return static_cast<char*>(malloc(size)); }

}  // namespace

vqString::vqString() : data_(inline_), maxDataSize_(kInline), length_(0) { inline_[0] = '\0'; }

vqString::vqString(const char* s) : data_(inline_), maxDataSize_(kInline), length_(0) {
  copy(s, static_cast<int>(strlen(s)));
}

vqString::vqString(const char* s, int len) : data_(inline_), maxDataSize_(kInline), length_(0) {
  copy(s, len);
}

vqString::vqString(const vqString& s) : data_(inline_), maxDataSize_(kInline), length_(0) {
  copy(s.data_, s.length_);
}

vqString::~vqString() {
  if (onHeap()) free(data_);
}

vqString& vqString::operator=(const char* s) {
  copy(s, static_cast<int>(strlen(s)));
  return *this;
}

vqString& vqString::assignSlow(const vqString& s) {
  copy(s.data_, s.length_);
  return *this;
}

void vqString::copy(const char* s, int len) {
  if (maxDataSize_ < len + 1) {
    // s cannot lie inside the old buffer here: a text longer than the buffer holds.
    if (onHeap()) free(data_);
    data_ = allocate(len + 1);
    maxDataSize_ = len + 1;
  }
  memmove(data_, s, len);
  data_[len] = '\0';
  length_ = len;
}

void vqString::grow(int extra) {
  int size = length_ + extra + kSlack;
  if (onHeap()) {
    data_ = static_cast<char*>(realloc(data_, size));
  } else {
    char* heap = allocate(size);
    memcpy(heap, inline_, static_cast<size_t>(length_) + 1);
    data_ = heap;
  }
  maxDataSize_ = size;
}

void vqString::doAppend(const char* s, int len) {
  if (maxDataSize_ < length_ + len + 1) {
    // Appending a piece of this same string: find it again after the buffer moves.
    const bool inside = inBuffer(s);
    const size_t offset = inside ? static_cast<size_t>(s - data_) : 0;
    grow(len);
    if (inside) s = data_ + offset;
  }
  memmove(data_ + length_, s, len);
  length_ += len;
  data_[length_] = '\0';
}

vqString& vqString::append(const char* s) {
  doAppend(s, static_cast<int>(strlen(s)));
  return *this;
}

vqString& vqString::append(const vqString& s) {
  doAppend(s.data_, s.length_);
  return *this;
}

vqString& vqString::erase(int pos, int n) {
  if (length_ == 0 || pos >= length_) return *this;
  if (pos < 0) pos = 0;
  if (n < length_ - pos) {
    memmove(data_ + pos, data_ + pos + n, length_ - pos - n + 1);
    length_ -= n;
  } else {
    data_[pos] = '\0';
    length_ = pos;
  }
  return *this;
}

vqString& vqString::assign(const vqString& from, int start, int n) {
  if (start < 0) start = 0;
  if (start > from.length_) start = from.length_;
  if (n < 0) n = 0;
  int count = (n == npos || n > from.length_ - start) ? from.length_ - start : n;
  // When from is this string, the substring already fits and copy() keeps the buffer.
  copy(from.data_ + start, count);
  return *this;
}

int vqString::find(char c, int start) const {
  if (start < 0) start = 0;
  if (start >= length_) return npos;
  const void* at = memchr(data_ + start, c, length_ - start);
  return at == nullptr ? npos : static_cast<int>(static_cast<const char*>(at) - data_);
}

int vqString::find_first_of(const char* set, int start) const {
  if (start < 0) start = 0;
  for (int i = start; i < length_; ++i) {
    if (inSet(data_[i], set)) return i;
  }
  return npos;
}

int vqString::find_first_not_of(const char* set, int start) const {
  if (start < 0) start = 0;
  for (int i = start; i < length_; ++i) {
    if (!inSet(data_[i], set)) return i;
  }
  return npos;
}

int vqString::find_last_of(const char* set, int start) const {
  if (start < 0 || length_ == 0) return npos;
  for (int i = start < length_ - 1 ? start : length_ - 1; i >= 0; --i) {
    if (inSet(data_[i], set)) return i;
  }
  return npos;
}

int vqString::contains(const char* s) const {
  return containsText(data_, length_, s, static_cast<int>(strlen(s))) ? 1 : 0;
}

int vqString::beginsWith(const char* s) const {
  int len = static_cast<int>(strlen(s));
  if (len > length_) return 0;
  return foldCompare(data_, s, len) == 0 ? 1 : 0;
}

int vqString::beginsWith(const vqString& s) const {
  if (s.length_ > length_) return 0;
  return foldCompare(data_, s.data_, s.length_) == 0 ? 1 : 0;
}

vqString* vqString::nextToken(const char* separators, int* index) const {
  *index = find_first_not_of(separators, *index);
  if (*index == npos) return nullptr;
  int end = find_first_of(separators, *index);
  vqString* field = new vqString();
  field->assign(*this, *index, end == npos ? npos : end - *index);
  *index = end;
  return field;
}

int operator<(const vqString& a, const vqString& b) {
  return compareTexts(a.data_, a.length_, b.data_, b.length_) < 0 ? 1 : 0;
}

std::ostream& operator<<(std::ostream& s, const vqString& str) {
  // Like any formatted output, the field width is used up (and ignored: no fill characters).
  s.width(0);
  return s.write(str.data(), str.length());
}
