// Feeds any text through the HTML sanitizer (kroHtml::appendSanitized) and checks what it
// writes with rules of its own, written apart from the sanitizer's recognisers:
//   - every "<" starts a tag of an allowed name, and that tag ends with a ">" before any other
//     "<"; no event-handler, style or source attribute and no script address is inside it;
//   - outside tags there is no ">" and no "\"";
//   - every "&" starts a character reference: a letter or "#", then letters or digits, then ";";
//   - sanitizing the result again changes nothing.

#include <stddef.h>
#include <stdint.h>

#include <cctype>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "kroHtml.h"

namespace {

const char* const kNames[] = {
    "a",   "b",     "i",    "u",          "s",      "em",   "strong", "code", "tt",   "kbd",
    "var", "samp",  "pre",  "br",         "p",      "ul",   "ol",     "li",   "dl",   "dt",
    "dd",  "hr",    "sub",  "sup",        "small",  "big",  "blockquote",     "center",
    "font", "h1",   "h2",   "h3",         "h4",     "h5",   "h6",     "table", "tr",  "td",
    "th",  "caption", "div", "span"};

std::string lowered(const std::string& s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return out;
}

bool allowedName(const std::string& name) {
  for (const char* n : kNames) {
    if (lowered(name) == n) return true;
  }
  return false;
}

void check(const std::string& out) {
  size_t i = 0;
  while (i < out.size()) {
    const char c = out[i];
    if (c == '<') {
      size_t close = out.find('>', i);
      kroFuzz::expectSame(close != std::string::npos, "kept tag end and tag start");
      std::string tag = out.substr(i, close + 1 - i);
      kroFuzz::expectSame(tag.find('<', 1) == std::string::npos, "one tag and one '<'");
      size_t start = tag[1] == '/' ? 2 : 1;
      size_t end = start;
      while (end < tag.size() && isalnum(static_cast<unsigned char>(tag[end]))) ++end;
      kroFuzz::expectSame(allowedName(tag.substr(start, end - start)), "allowed and kept tag");
      // Outside quoted values: no other attribute than the allowed kind, and no script
      // address; inside them: no href value with a script address.
      std::string bare;
      for (size_t k = 0; k < tag.size(); ++k) {
        const char q = tag[k];
        if ((q == '"' || q == '\'') && k > 0 && tag[k - 1] == '=') {
          size_t quoteEnd = tag.find(q, k + 1);
          kroFuzz::expectSame(quoteEnd != std::string::npos, "quoted value and kept tag");
          std::string value = lowered(tag.substr(k + 1, quoteEnd - k - 1));
          if (lowered(bare).size() >= 5 && lowered(bare).compare(bare.size() - 5, 5, "href=") == 0) {
            value.erase(0, value.find_first_not_of(' ') == std::string::npos
                               ? value.size()
                               : value.find_first_not_of(' '));
            for (const char* scheme : {"javascript:", "vbscript:", "data:"}) {
              kroFuzz::expectSame(value.compare(0, strlen(scheme), scheme) != 0,
                                  "script address and kept tag");
            }
          }
          bare += "''";
          k = quoteEnd;
        } else {
          bare += q;
        }
      }
      // Each word after the element's name is an attribute: name or name=value.
      const std::string lower = lowered(bare);
      size_t at = lower.find(' ');
      while (at != std::string::npos) {
        size_t wordEnd = lower.find(' ', at + 1);
        std::string word = lower.substr(at + 1, wordEnd == std::string::npos ? std::string::npos
                                                                              : wordEnd - at - 1);
        at = wordEnd;
        size_t eq = word.find('=');
        const std::string name = word.substr(0, eq);
        kroFuzz::expectSame(name.compare(0, 2, "on") != 0 && name != "style" && name != "src",
                            "safe attribute and kept attribute");
        if (name == "href" && eq != std::string::npos) {
          const std::string value = word.substr(eq + 1);
          for (const char* scheme : {"javascript:", "vbscript:", "data:"}) {
            kroFuzz::expectSame(value.compare(0, strlen(scheme), scheme) != 0,
                                "script address and kept tag");
          }
        }
      }
      i = close + 1;
    } else if (c == '>' || c == '"') {
      kroFuzz::expectSame(false, "escaped text and output");
    } else if (c == '&') {
      size_t j = i + 1;
      kroFuzz::expectSame(j < out.size() && (isalpha(static_cast<unsigned char>(out[j])) ||
                                             out[j] == '#'),
                          "reference start and '&'");
      ++j;
      while (j < out.size() && isalnum(static_cast<unsigned char>(out[j]))) ++j;
      kroFuzz::expectSame(j < out.size() && out[j] == ';', "reference end and '&'");
      i = j + 1;
    } else {
      ++i;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string out;
  kroHtml::appendSanitized(&out, reinterpret_cast<const char*>(data), static_cast<int>(size));
  check(out);
  std::string again;
  kroHtml::appendSanitized(&again, out.data(), static_cast<int>(out.size()));
  kroFuzz::expectSame(again == out, "sanitized text and its sanitized form");
  return 0;
}
