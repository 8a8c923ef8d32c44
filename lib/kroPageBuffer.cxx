// author: the kroScriptor team
// description: The bytes of a page while it is made
// revision: 12/17/26 pages rendered in memory
// category: Analysis and class pages

// The page lives in one std::string whose whole size is the put area: the part before pptr()
// is written, the rest is room. Growing doubles the size, so a page of n bytes costs O(n)
// copying in all.

#include "kroPageBuffer.h"

#include <limits.h>

#include <algorithm>

namespace {

// Most pages are a few kilobytes of template.
constexpr size_t kFirstSize = 16 * 1024;

}  // namespace

kroPageBuffer::kroPageBuffer() { setp(nullptr, nullptr); }

kroPageBuffer::~kroPageBuffer() = default;

void kroPageBuffer::grow(size_t n) {
  const size_t used = size();
  size_t wanted = std::max(kFirstSize, bytes_.size() * 2);
  while (wanted - used < n) wanted *= 2;
  bytes_.resize(wanted);
  char* const begin = &bytes_[0];
  setp(begin, begin + bytes_.size());
  // pbump() takes an int; a page may be larger.
  for (size_t left = used; left > 0;) {
    const int step = static_cast<int>(std::min<size_t>(left, INT_MAX));
    pbump(step);
    left -= static_cast<size_t>(step);
  }
}

std::string kroPageBuffer::take() {
  bytes_.resize(size());
  std::string page;
  page.swap(bytes_);
  setp(nullptr, nullptr);
  return page;
}

kroPageBuffer::int_type kroPageBuffer::overflow(int_type c) {
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    const char byte = traits_type::to_char_type(c);
    append(&byte, 1);
  }
  return traits_type::not_eof(c);
}

std::streamsize kroPageBuffer::xsputn(const char* s, std::streamsize n) {
  append(s, static_cast<size_t>(n));
  return n;
}
