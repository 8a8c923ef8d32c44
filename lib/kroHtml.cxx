#include "kroHtml.h"

#include <cstring>

namespace {

// The entity for c, or null when c is written as it is.
const char* entityFor(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    default: return nullptr;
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

void kroHtml::appendEscaped(std::string* out, const vqString& text) {
  appendEscaped(out, text.data(), text.length());
}

void kroHtml::appendEscaped(std::string* out, const char* s, int n) {
  // Room for the worst case ("&quot;" for every byte), written through a pointer and cut
  // back: the listing escapes every element it prints, and most bytes are copied as they are.
  const size_t start = out->size();
  out->resize(start + static_cast<size_t>(n) * 6);
  char* const begin = &(*out)[0];
  char* p = begin + start;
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
  out->resize(static_cast<size_t>(p - begin));
}

vqString kroHtml::escape(const vqString& text) {
  vqString result;
  for (int i = 0; i < text.length(); ++i) {
    const char* entity = entityFor(text[i]);
    if (entity)
      result.append(entity);
    else
      result.append(text[i]);
  }
  return result;
}
