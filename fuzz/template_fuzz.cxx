// Feeds a page template and a set of tag texts through the template copy (kroPageTemplate)
// and tag substitution (kroPageTemplate::replaceTags).
//
// Input layout: parts separated by the byte 0x1E. The first part is the template; each
// further part is one tag, its name up to the first "=" and its text after it (a part
// without "=" is a name with an empty text). Tag texts may hold anything but that byte, line
// breaks and placeholders included, as texts gathered from block comments do.
//
// The template is rendered twice, the way the two kinds of writer do it: with substitution and
// the class page's quoted meta name, and without substitution under an unquoted meta name,
// reading directive values as the project pages do. The whole text also goes through
// replaceTags in one piece, which reaches long lines quickly.

#include <stddef.h>
#include <stdint.h>

#include <fstream>
#include <map>
#include <string>

#include "fuzz_support.h"
#include "kroPageTemplate.h"
#include "vqString.h"

namespace {

const char kSeparator = '\x1e';
const char kTemplateName[] = "fuzz.template";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kroFuzz::enterScratchDir();
  const std::string input(reinterpret_cast<const char*>(data), size);

  size_t end = input.find(kSeparator);
  const std::string templateText = input.substr(0, end);
  std::map<vqString, vqString> tags;
  while (end != std::string::npos) {
    size_t start = end + 1;
    end = input.find(kSeparator, start);
    std::string part = input.substr(start, end == std::string::npos ? end : end - start);
    size_t eq = part.find('=');
    std::string name = part.substr(0, eq);
    std::string text = eq == std::string::npos ? "" : part.substr(eq + 1);
    tags[vqString(name.c_str())] = vqString(text.c_str());
  }
  kroFuzz::writeFile(kTemplateName, templateText);

  kroPageTemplate substituted(kTemplateName, "/nonexistent/");
  if (substituted.open()) {
    std::string page;
    substituted.render(
        "\"kroDocument\"", &tags,
        [](const vqString& content, std::ostream& out) {
          if (content.contains("\"print\"")) out << "printed\n";
          out << content << "\n";
        },
        &page);
  }

  kroPageTemplate plain(kTemplateName, "/nonexistent/");
  if (plain.open()) {
    std::string page;
    plain.render("kroScriptor", nullptr,
                 [](const vqString& content, std::ostream& out) {
                   out << kroPageTemplate::quotedValue(content) << "\n";
                 },
                 &page);
  }

  vqString whole(templateText.c_str());
  kroPageTemplate::replaceTags(whole, tags);
  vqString content;
  kroPageTemplate::directiveContent(whole, "kroDocument", &content);
  kroPageTemplate::quotedValue(content);
  return 0;
}
