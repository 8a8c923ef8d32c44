// Feeds any text through the HTML sanitizer (kroHtml::appendSanitized) and checks what it
// writes with rules of its own, written apart from the sanitizer's recognisers:
//   - every "<" starts a tag of an allowed name, and that tag ends with a ">" before any other
//     "<"; no event-handler, style or source attribute and no script address is inside it;
//   - outside tags there is no ">" and no "\"";
//   - every "&" starts a character reference: a letter or "#", then letters or digits, then ";";
//   - every element opened is closed in the text, innermost first, and no closing tag closes
//     an element the text did not open (br and hr open none);
//   - sanitizing the result again changes nothing.
// The same text then goes, as a tag text, into template lines where the placeholder stands in
// each place a template puts one (text, a double-quoted and a single-quoted attribute value,
// an unquoted one, an href), also through a second tag whose text holds the placeholder of the
// first inside a kept attribute. Whatever is inserted must leave the line's frame as it is:
// in text the checks above hold; in a value no quote, "<" or ">" (nor white space or "="
// without quotes), and every "&" begins a reference; in an href no address that begins with a
// scheme other than http, https and mailto.

#include <stddef.h>
#include <stdint.h>

#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "kroHtml.h"
#include "kroPageTemplate.h"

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

// oneText: out is one sanitized text, whose open elements never pass the depth limit. Text
// that placeholders nested in tag texts made holds one such text inside another, each
// balanced on its own, so it may go deeper.
void check(const std::string& out, bool oneText = true) {
  std::vector<std::string> open;  // the elements open at i, innermost last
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
      const std::string name = lowered(tag.substr(start, end - start));
      kroFuzz::expectSame(allowedName(name), "allowed and kept tag");
      // Balanced: a closing tag closes the innermost open element, and only that one.
      if (start == 2) {
        kroFuzz::expectSame(!open.empty() && open.back() == name, "closing tag and open element");
        if (!open.empty()) open.pop_back();
      } else if (name != "br" && name != "hr") {
        open.push_back(name);
        kroFuzz::expectSame(
            !oneText || open.size() <= static_cast<size_t>(kroHtml::OpenElements::kMaxDepth),
            "open elements and depth limit");
      }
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
  kroFuzz::expectSame(open.empty(), "end of text and open element");
}

// Every "&" in value begins a character reference.
void checkReferences(const std::string& value) {
  for (size_t i = value.find('&'); i != std::string::npos; i = value.find('&', i + 1)) {
    size_t j = i + 1;
    kroFuzz::expectSame(j < value.size() && (isalpha(static_cast<unsigned char>(value[j])) ||
                                             value[j] == '#'),
                        "reference start and '&' in a value");
    ++j;
    while (j < value.size() && isalnum(static_cast<unsigned char>(value[j]))) ++j;
    kroFuzz::expectSame(j < value.size() && value[j] == ';', "reference end and '&' in a value");
  }
}

// The scheme that a browser reads at the start of url (lower case), or "" for none.
std::string schemeOf(const std::string& url) {
  std::string kept;
  size_t i = 0;
  while (i < url.size() && static_cast<unsigned char>(url[i]) <= 0x20) ++i;
  for (; i < url.size(); ++i) {
    const char c = url[i];
    if (c == '\t' || c == '\n' || c == '\r') continue;
    if (c == ':') return kept;
    if (!(isalpha(static_cast<unsigned char>(c)) ||
          (!kept.empty() && (isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' ||
                             c == '.')))) {
      return "";
    }
    kept += static_cast<char>(tolower(static_cast<unsigned char>(c)));
  }
  return "";
}

// The text's places in template lines: each line is a frame, prefix + what is inserted +
// suffix, and check() judges what is inserted.
void checkPlaces(const std::string& text) {
  struct Frame {
    const char* prefix;
    const char* suffix;
    char quote;  // the value's quote; 0 for text, ' ' for a value without quotes
    bool link;
  } frames[] = {
      {"<p>", "</p>", 0, false},
      {"<a title=\"", "\">", '"', false},
      {"<a title='", "'>", '\'', false},
      {"<a title=", ">", ' ', false},
      {"<a href=\"", ".html\">", '"', true},
      {"<a href='x", "'>", '\'', true},
  };
  std::map<vqString, vqString> tags;
  tags["t"] = vqString(text.c_str());
  tags["outer"] = "<b title=\"&t;\">x</b>";
  for (const Frame& frame : frames) {
    for (const char* placeholder : {"&t;", "&outer;"}) {
      if (frame.quote != 0 && placeholder[1] == 'o') continue;  // markup only goes into text
      vqString line(frame.prefix);
      line.append(placeholder);
      line.append(frame.suffix);
      kroPageTemplate::replaceTags(line, tags);
      const std::string out(line.data(), static_cast<size_t>(line.length()));
      const std::string prefix = frame.prefix;
      const std::string suffix = frame.suffix;
      kroFuzz::expectSame(out.compare(0, prefix.size(), prefix) == 0 && out.size() >=
                              prefix.size() + suffix.size() &&
                              out.compare(out.size() - suffix.size(), suffix.size(), suffix) == 0,
                          "frame and inserted text");
      const std::string inserted =
          out.substr(prefix.size(), out.size() - prefix.size() - suffix.size());
      if (frame.quote == 0) {
        check(inserted, false);
        continue;
      }
      for (char c : inserted) {
        const bool ends = c == '"' || c == '\'' || c == '<' || c == '>' ||
                          (frame.quote == ' ' && c != '\0' && strchr(" \t\n\f\r=`", c) != nullptr);
        kroFuzz::expectSame(!ends, "value and inserted text");
      }
      checkReferences(inserted);
      if (frame.link) {
        const std::string url = prefix.substr(prefix.find('=') + 2) + inserted;
        const std::string scheme = schemeOf(url);
        kroFuzz::expectSame(scheme.empty() || scheme == "http" || scheme == "https" ||
                                scheme == "mailto",
                            "link scheme and inserted text");
      }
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
  // Tag texts are C strings: the text up to a NUL byte.
  checkPlaces(std::string(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size)));
  return 0;
}
