// The copy reads the template with std::getline into one reused buffer, so a line may have any
// length. The loop processes the text of every read, including the final read that meets the
// end of the file with nothing after the last line break; that is what gives a template
// ending in "\n" one more empty line in the page, and an empty template a page of "\n".
//
// Page errors: errno is cleared before each write to the page (a line, a directive's output,
// the final close) and taken right after the stream is seen to fail; a failure that left no
// errno is described as EIO. Only the first failure of a copy is reported.
//
// replaceTags edits the line in place and resumes its search one character after the start
// of each replacement, so inserted text is searched again; the bounds declared in the header
// keep a self-referring tag from growing the line forever.

#include "kroPageTemplate.h"

#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>

namespace {

// The meta name as it must appear in the name word: inside double quotes.
vqString quotedMeta(const char* metaName) {
  if (metaName[0] == '"') return vqString(metaName);
  vqString quoted("\"");
  quoted += metaName;
  quoted += '"';
  return quoted;
}

// The directive check proper, for a line that is known to contain "<meta ".
bool checkDirective(const vqString& line, const vqString& quoted, vqString* content) {
  int index = line.find_first_of("<meta ", 0);
  vqString* words[3] = {nullptr, nullptr, nullptr};
  for (int i = 0; i < 3; ++i) {
    words[i] = line.nextToken(" ", &index);
    if (words[i] == nullptr) break;
  }
  bool isDirective = words[2] != nullptr && words[1]->beginsWith("name=") &&
                     words[1]->contains(quoted);
  if (isDirective && content != nullptr) *content = *words[2];
  for (vqString* word : words) delete word;
  return isDirective;
}

}  // namespace

kroPageTemplate::kroPageTemplate(const vqString& templateName, const char* installDir)
    : templateName_(templateName), installDir_(installDir) {}

kroPageTemplate::~kroPageTemplate() = default;

bool kroPageTemplate::open() {
  if (in_.is_open()) in_.close();
  in_.clear();
  const vqString candidates[2] = {templateName_, vqString(installDir_).append(templateName_)};
  for (const vqString& candidate : candidates) {
    struct stat st;
    // An ifstream opens a directory without complaint and then reads nothing from it.
    if (stat(candidate.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    in_.open(candidate.c_str());
    if (in_.is_open()) {
      path_ = candidate;
      return true;
    }
    in_.clear();
  }
  path_.clear();
  return false;
}

bool kroPageTemplate::copy(const vqString& pageName, const char* writerName,
                           const char* metaName, const Substitute& substitute,
                           const DirectiveHandler& onDirective) {
  if (!in_.is_open()) return false;
  const vqString quoted = quotedMeta(metaName);
  bool ok = true;
  // Reports the first failure of the page; errno is read before anything else can change it.
  auto checkPage = [&](const std::ofstream& page) {
    if (ok && page.fail()) {
      int err = errno != 0 ? errno : EIO;
      reportPageError(writerName, pageName, err);
      ok = false;
    }
  };

  errno = 0;
  std::ofstream page(pageName.c_str(), std::ios::out | std::ios::trunc);
  checkPage(page);

  vqString content;
  for (;;) {
    std::getline(in_, readBuf_);
    line_ = readBuf_.c_str();
    if (substitute) substitute(line_);
    errno = 0;
    page.write(line_.data(), line_.length());
    page.put('\n');
    checkPage(page);
    if (line_.contains("<meta ") && checkDirective(line_, quoted, &content) && onDirective) {
      errno = 0;
      onDirective(content, page);
      checkPage(page);
    }
    // A read that met the end of the file (or failed) was the last one.
    if (!in_.good()) break;
  }

  in_.close();
  in_.clear();
  if (page.is_open()) {
    errno = 0;
    page.close();
    checkPage(page);
  }
  return ok;
}

bool kroPageTemplate::directiveContent(const vqString& line, const char* metaName,
                                       vqString* content) {
  if (!line.contains("<meta ")) return false;
  return checkDirective(line, quotedMeta(metaName), content);
}

vqString kroPageTemplate::quotedValue(const vqString& content) {
  vqString value;
  int first = content.find('"', 0);
  if (first == vqString::npos) return value;
  int second = content.find('"', first + 1);
  value.assign(content, first + 1, second == vqString::npos ? vqString::npos : second - first - 1);
  return value;
}

void kroPageTemplate::replaceTags(vqString& data, std::map<vqString, vqString>& tags) {
  int replacements = 0;
  vqString name;
  int amphPos = data.find('&', 0);
  while (amphPos != vqString::npos && amphPos != data.length() - 1) {
    if (data[amphPos + 1] == '&') {
      data.erase(amphPos + 1, 1);
    } else {
      int end = data.find(';', amphPos);
      int nameEnd = end == vqString::npos ? data.length() : end;
      name.assign(data, amphPos + 1, nameEnd - amphPos - 1);
      const vqString& tagString = tags[name];
      if (tagString.length() > 0) {
        int removed = (end == vqString::npos ? data.length() : end + 1) - amphPos;
        long long newLength =
            static_cast<long long>(data.length()) - removed + tagString.length();
        bool tooLong = newLength > kMaxLineLength && newLength > data.length();
        if (replacements >= kMaxReplacements || tooLong) break;
        data.replace(amphPos, removed, tagString);
        ++replacements;
      }
    }
    amphPos = data.find('&', amphPos + 1);
  }
}

void kroPageTemplate::reportPageError(const char* writerName, const vqString& pageName, int err) {
  fprintf(stderr, "ERROR: %s could not create page '%s'\n", writerName, pageName.c_str());
  errno = err;
  perror(pageName.c_str());
}
