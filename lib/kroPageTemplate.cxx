// author: the kroScriptor team
// description: Page templates: lookup, rendering, directives and tag placeholders
// revision: 12/17/26 pages rendered in memory
// category: Analysis and class pages

// open() reads the whole template into memory (normally one read of its size, and the read
// that finds the end); render() works from its layout (makeLayout): the runs of lines that
// are copied as they stand, and the lines between them that need work. A line may have any
// length. While a Reuse exists, the text and its layouts are kept, so a project report works
// the class template out once. The copied lines go straight into the page buffer
// (kroPageBuffer), and so does what the directives generate.
//
// replaceTags resumes its search one character after the start of each replacement, so
// inserted text is searched again. Everything before that point is final, so the result is
// built front to back in a new buffer while the text still to be searched is a stack of
// pieces (the rest of the line, and the rest of each inserted text on top of it). Each
// character is examined a bounded number of times, so the work is linear in the size of the
// result, however many placeholders a long line holds; editing the line in place would move
// its whole tail at every replacement. The bounds declared in the header keep a
// self-referring tag from growing the line forever.

#include "kroPageTemplate.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kroHtml.h"
#include "kroHtmlContext.h"
#include "kroPageBuffer.h"
#include "kroReader.h"
#include "kroScratch.h"
#include "kroTrace.h"

namespace {

// The meta name as it must appear in the name word: inside double quotes.
vqString quotedMeta(const char* metaName) {
  if (metaName[0] == '"') return vqString(metaName);
  vqString quoted("\"");
  quoted += metaName;
  quoted += '"';
  return quoted;
}

// Whether the n bytes at s hold "<meta " in any letter case.
bool holdsMeta(const char* s, size_t n) {
  static const char kMeta[] = "meta ";
  const char* end = s + n;
  for (const char* p = s; end - p >= 6; ++p) {
    p = static_cast<const char*>(memchr(p, '<', static_cast<size_t>(end - p) - 5));
    if (p == nullptr) return false;
    int i = 0;
    while (i < 5 && (p[1 + i] | (i < 4 ? 0x20 : 0)) == kMeta[i]) ++i;
    if (i == 5) return true;
  }
  return false;
}

// Whether the n bytes at a equal those at b, ignoring the case of ASCII letters.
bool foldEqual(const char* a, const char* b, int n) {
  for (int i = 0; i < n; ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return true;
}

// The directive check proper, for a line that is known to contain "<meta ". The words are
// found in place: runs of characters other than the space, the first starting at the first
// character of the line that is one of "<meta ".
bool checkDirective(const vqString& line, const vqString& quoted, vqString* content) {
  const char* text = line.data();
  const int n = line.length();
  int i = line.find_first_of("<meta ", 0);
  if (i == vqString::npos) return false;
  int start[3];
  int end[3];
  for (int w = 0; w < 3; ++w) {
    while (i < n && text[i] == ' ') ++i;
    if (i >= n) return false;
    start[w] = i;
    while (i < n && text[i] != ' ') ++i;
    end[w] = i;
  }
  const char* name = text + start[1];
  const int nameLength = end[1] - start[1];
  if (nameLength < 5 || !foldEqual(name, "name=", 5)) return false;
  bool named = false;
  for (int at = 0; !named && at + quoted.length() <= nameLength; ++at) {
    named = foldEqual(name + at, quoted.data(), quoted.length());
  }
  if (!named) return false;
  if (content != nullptr) content->assign(line, start[2], end[2] - start[2]);
  return true;
}

// Templates larger than this are read each time; a run keeps at most kMaxKept of them.
const off_t kMaxKeptSize = 1 << 20;
const size_t kMaxKept = 16;

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

// What render() does with a template, worked out once per template text: runs of lines that
// are copied as they stand (joined, each with its "\n") and, after each run, at most one line
// that needs work (a placeholder to replace or a directive to check).
struct kroPageTemplate::Layout {
  struct Step {
    std::string plain;
    bool hasLine = false;
    std::string line;        // its text, up to a NUL byte
    kroHtmlContext context;  // where in HTML the line starts
  };
  std::vector<Step> steps;
};

struct kroPageTemplate::Kept {
  struct stat identity;
  std::string text;
  // By whether tags are substituted: that decides which lines need work.
  std::shared_ptr<const Layout> layouts[2];
};

thread_local int kroPageTemplate::reuseDepth_ = 0;
thread_local std::map<std::string, std::shared_ptr<kroPageTemplate::Kept>>*
    kroPageTemplate::keptTemplates_ = nullptr;

kroPageTemplate::Reuse::Reuse() {
  if (reuseDepth_++ == 0) {
    keptTemplates_ = new std::map<std::string, std::shared_ptr<kroPageTemplate::Kept>>;
  }
}

kroPageTemplate::Reuse::~Reuse() {
  if (--reuseDepth_ == 0) {
    delete keptTemplates_;
    keptTemplates_ = nullptr;
  }
}

kroPageTemplate::kroPageTemplate(const vqString& templateName, const char* installDir,
                                 const char* shareDir)
    : templateName_(templateName), installDir_(installDir), shareDir_(shareDir) {}

kroPageTemplate::~kroPageTemplate() = default;

bool kroPageTemplate::open() {
  open_ = false;
  text_.clear();
  kept_.reset();
  const vqString* directories[3] = {nullptr, &installDir_, &shareDir_};
  for (const vqString* directory : directories) {
    if (directory != nullptr && directory->length() == 0) continue;
    const vqString candidate =
        directory == nullptr ? templateName_ : vqString(*directory).append(templateName_);
    if (readTemplate(candidate.c_str())) {
      path_ = candidate;
      open_ = true;
      return true;
    }
  }
  path_.clear();
  return false;
}

std::string kroPageTemplate::shareDirOf(const std::string& programPath) {
  if (programPath.empty() || programPath[0] != '/') return std::string();
  // Two steps up: from the program to its folder ("bin"), from there to the folder that holds
  // both "bin" and "share". Each step drops the last "/" and what follows it; the root,
  // which is then the empty text, is its own parent.
  std::string dir = programPath;
  for (int up = 0; up < 2 && !dir.empty(); ++up) dir.resize(dir.rfind('/'));
  return dir + "/share/kroscriptor/";
}

const char* kroPageTemplate::programShareDir() {
  static const std::string dir = [] {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path));
    // A path that fills the buffer may have been cut short.
    if (n <= 0 || static_cast<size_t>(n) >= sizeof(path)) return std::string();
    return shareDirOf(std::string(path, static_cast<size_t>(n)));
  }();
  return dir.c_str();
}

bool kroPageTemplate::readTemplate(const char* path) {
  kept_.reset();
  if (keptTemplates_ != nullptr) {
    auto kept = keptTemplates_->find(path);
    struct stat now;
    if (kept != keptTemplates_->end() && stat(path, &now) == 0 &&
        sameFile(now, kept->second->identity)) {
      kept_ = kept->second;
      return true;
    }
  }
  // Not blocking: a FIFO would wait for a writer in a blocking open.
  int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // A directory opens for reading but holds no template; a FIFO, socket or device may
    // never end. Neither is a template.
    close(fd);
    return false;
  }
  // The size from fstat is only where the buffer starts: the text ends where a read returns
  // nothing, and any read before that may return less than asked.
  size_t size = 0;
  text_.resize(S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 4096);
  for (;;) {
    if (size == text_.size()) text_.resize(2 * size);
    ssize_t n = kroReader::read(fd, &text_[size], text_.size() - size);
    if (n <= 0) break;  // the end of the file, or a read error: the text ends here
    size += static_cast<size_t>(n);
  }
  text_.resize(size);
  close(fd);
  // Kept only when read whole: a file that changed while it was read is read again.
  if (keptTemplates_ != nullptr && S_ISREG(st.st_mode) && st.st_size <= kMaxKeptSize &&
      static_cast<off_t>(size) == st.st_size) {
    if (keptTemplates_->size() >= kMaxKept) keptTemplates_->clear();
    kept_ = std::make_shared<Kept>();
    kept_->identity = st;
    kept_->text.swap(text_);
    (*keptTemplates_)[path] = kept_;
  }
  return true;
}

std::shared_ptr<const kroPageTemplate::Layout> kroPageTemplate::makeLayout(const std::string& text,
                                                                           bool substitutes) {
  // Every line break ends a line and the text after the last one is a line too, even when it
  // is empty: that is what gives a template ending in "\n" one more empty line in the page,
  // and an empty template a page of "\n". A NUL byte ends the text of its line, as it ends
  // a C string. A line needs work when it may hold a placeholder (an "&", when tags are
  // substituted) or a directive ("<meta "); substitution changes no other line.
  auto layout = std::make_shared<Layout>();
  layout->steps.emplace_back();
  // Where each line starts in HTML follows from the template's own text: what replaceTags()
  // inserts, and what directives generate, leave the place as it was.
  kroHtmlContext context;
  const char* data = text.data();
  const size_t size = text.size();
  size_t pos = 0;
  for (;;) {
    const char* lineStart = data + pos;
    const char* lineBreak = static_cast<const char*>(memchr(lineStart, '\n', size - pos));
    const char* lineEnd = lineBreak != nullptr ? lineBreak : data + size;
    const size_t length = strnlen(lineStart, static_cast<size_t>(lineEnd - lineStart));
    if ((!substitutes || memchr(lineStart, '&', length) == nullptr) &&
        !holdsMeta(lineStart, length)) {
      Layout::Step& step = layout->steps.back();
      step.plain.append(lineStart, length);
      step.plain.push_back('\n');
    } else {
      Layout::Step& step = layout->steps.back();
      step.hasLine = true;
      step.line.assign(lineStart, length);
      step.context = context;
      layout->steps.emplace_back();
    }
    if (substitutes) {
      context.feed(lineStart, length);
      context.feed('\n');
    }
    if (lineBreak == nullptr) break;
    pos = static_cast<size_t>(lineBreak - data) + 1;
  }
  return layout;
}

bool kroPageTemplate::render(const char* metaName, Tags* tags, const DirectiveHandler& onDirective,
                             std::string* page) {
  if (!onDirective) return render({metaName}, tags, NamedDirectiveHandler(), page);
  return render(
      {metaName}, tags,
      [&onDirective](const char*, const vqString& content, std::ostream& out) {
        onDirective(content, out);
      },
      page);
}

bool kroPageTemplate::render(const std::vector<const char*>& metaNames, Tags* tags,
                             const NamedDirectiveHandler& onDirective, std::string* page) {
  if (!open_) return false;
  std::vector<vqString> quoted;
  for (const char* metaName : metaNames) quoted.push_back(quotedMeta(metaName));
  kroPageBuffer buffer;
  std::ostream out(&buffer);

  // The copied lines are gathered and reach the page in one append per run of lines between
  // two directives.
  std::shared_ptr<const Layout> layout;
  if (kept_) {
    std::shared_ptr<const Layout>& known = kept_->layouts[tags != nullptr ? 1 : 0];
    if (!known) known = makeLayout(kept_->text, tags != nullptr);
    layout = known;
  } else {
    layout = makeLayout(text_, tags != nullptr);
  }
  vqString content;
  for (const Layout::Step& step : layout->steps) {
    buffer.append(step.plain.data(), step.plain.size());
    if (!step.hasLine) continue;
    line_.clear();
    line_.append(step.line.data(), static_cast<int>(step.line.size()));
    if (tags != nullptr) replaceTags(line_, *tags, step.context);
    buffer.append(line_.data(), static_cast<size_t>(line_.length()));
    buffer.append("\n", 1);
    if (!onDirective || !line_.contains("<meta ")) continue;
    for (size_t i = 0; i < quoted.size(); ++i) {
      if (checkDirective(line_, quoted[i], &content)) {
        onDirective(metaNames[i], content, out);
        break;
      }
    }
  }

  open_ = false;
  text_.clear();
  kept_.reset();
  *page = buffer.take();
  return true;
}

std::vector<vqString> kroPageTemplate::directiveContents(const char* metaName) const {
  std::vector<vqString> contents;
  if (!open_) return contents;
  const std::string& text = kept_ ? kept_->text : text_;
  const vqString quoted = quotedMeta(metaName);
  vqString line;
  vqString content;
  // Lines as render() sees them: each "\n" ends one, and a NUL byte ends the text of its line.
  size_t pos = 0;
  for (;;) {
    const char* start = text.data() + pos;
    const char* lineBreak = static_cast<const char*>(memchr(start, '\n', text.size() - pos));
    const size_t length = strnlen(
        start, lineBreak != nullptr ? static_cast<size_t>(lineBreak - start) : text.size() - pos);
    if (holdsMeta(start, length)) {
      line.clear();
      line.append(start, static_cast<int>(length));
      if (checkDirective(line, quoted, &content)) contents.push_back(content);
    }
    if (lineBreak == nullptr) break;
    pos = static_cast<size_t>(lineBreak - text.data()) + 1;
  }
  return contents;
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

namespace {

// The text still to be searched by replaceTags: a stack of pieces, the top one first. The
// bottom piece is the rest of the line as written; each piece above it is the rest of a tag
// text inserted into the line (which is searched again), in front of what lay after its
// placeholder. Pieces point into the line's copy and into the tag table, which do not change
// during the call.
class PendingText {
 public:
  struct Piece {
    const char* text;
    int pos;
    int end;
    bool inserted;
  };

  // The pieces live in storage, which is emptied first: callers keep it from line to line.
  PendingText(const char* line, int length, std::vector<Piece>* storage)
      : pieces_(*storage), length_(length) {
    pieces_.clear();
    pieces_.push_back({line, 0, length, false});
  }

  bool empty() const { return length_ == 0; }
  // Characters left in all pieces together.
  long long length() const { return length_; }
  // Whether the next character comes from inserted tag text.
  bool inInserted() const { return pieces_.back().inserted; }

  // The character n places ahead (0: the next one), or -1 past the end.
  int peek(int n) const {
    for (auto it = pieces_.rbegin(); it != pieces_.rend(); ++it) {
      int left = it->end - it->pos;
      if (n < left) return static_cast<unsigned char>(it->text[it->pos + n]);
      n -= left;
    }
    return -1;
  }

  // Moves the characters before the next "&" of the top piece to out; false when the top
  // piece holds no "&" (it is then moved whole and dropped).
  bool moveToAmpersand(std::string& out) {
    Piece& top = pieces_.back();
    const char* from = top.text + top.pos;
    const char* amp = static_cast<const char*>(memchr(from, '&', top.end - top.pos));
    int n = amp ? static_cast<int>(amp - from) : top.end - top.pos;
    out.append(from, n);
    top.pos += n;
    length_ -= n;
    if (amp == nullptr) drop();
    return amp != nullptr;
  }

  // Drops n characters.
  void skip(int n) {
    while (n > 0) {
      Piece& top = pieces_.back();
      int take = std::min(n, top.end - top.pos);
      top.pos += take;
      length_ -= take;
      n -= take;
      if (top.pos == top.end) drop();
    }
  }

  // Moves the remaining inserted text to out unsearched, down to the line's own text.
  void moveInserted(std::string& out) {
    while (!pieces_.empty() && pieces_.back().inserted) {
      Piece& top = pieces_.back();
      out.append(top.text + top.pos, top.end - top.pos);
      length_ -= top.end - top.pos;
      drop();
    }
  }

  void insert(const vqString& text, int from) {
    if (from >= text.length()) return;
    pieces_.push_back({text.data(), from, text.length(), true});
    length_ += text.length() - from;
  }

 private:
  void drop() {
    pieces_.pop_back();
    // An empty piece never stays on top, so peek() and moveToAmpersand() see text.
    while (!pieces_.empty() && pieces_.back().pos == pieces_.back().end) pieces_.pop_back();
  }

  std::vector<Piece>& pieces_;
  long long length_;
};

// Tags whose texts are names taken from code (the file, its directory, the base class): in a
// link they never begin an address with a scheme, not even a web one.
bool isCodeTag(const vqString& name) {
  return name == "filename" || name == "directory" || name == "parentname";
}

// Whether text, inserted into a link value whose address so far is url in place of the
// placeholder that takes the next skip characters of rest, makes the address begin with a
// scheme it may not have: any scheme for a code tag, else one other than http, https and
// mailto. text is escaped for the value, so an "&" in it is one. The address is read on
// through the text and the rest of the line up to the next "&" there (a placeholder, checked
// in its turn) or, at most, kLookAhead characters, beyond
// which an address still undecided counts as having a scheme.
bool needsPrefix(kroHtmlContext::UrlStart url, const vqString& text, const PendingText& rest,
                 int skip, bool codeTag) {
  const int kLookAhead = 256;
  int looked = 0;
  for (int i = 0;
       i < text.length() && url.verdict() == kroHtmlContext::UrlStart::kOpen && looked < kLookAhead;
       ++i, ++looked) {
    url.feed(text[i]);
  }
  for (int i = skip; url.verdict() == kroHtmlContext::UrlStart::kOpen && looked < kLookAhead;
       ++i, ++looked) {
    const int c = rest.peek(i);
    if (c == -1 || c == '&') break;
    url.feed(static_cast<char>(c));
  }
  if (url.verdict() == kroHtmlContext::UrlStart::kOpen) return looked >= kLookAhead;
  return url.verdict() == kroHtmlContext::UrlStart::kScheme && (codeTag || !url.webScheme());
}

}  // namespace

void kroPageTemplate::replaceTags(vqString& data, Tags& tags) {
  replaceTags(data, tags, kroHtmlContext());
}

void kroPageTemplate::replaceTags(vqString& data, Tags& tags, const kroHtmlContext& start) {
  if (data.find('&', 0) == vqString::npos) return;
  // Scratch space kept from call to call on this thread: a page has a few lines with
  // placeholders, a project thousands of pages. The pieces point into data's own text, which
  // stays as it is until the result replaces it at the end.
  struct Scratch {
    std::vector<PendingText::Piece> pieces;
    std::string out;
    std::string name;
    vqString key;
    std::map<std::pair<const vqString*, int>, vqString> written;
  };
  kroScratch<Scratch> scratch;
  auto& [pieces, out, name, key, written] = *scratch;
  written.clear();
  PendingText rest(data.data(), data.length(), &pieces);
  out.clear();
  int replacements = 0;
  // Where the text written so far stands in HTML; fed up to out's end before each decision.
  kroHtmlContext context = start;
  size_t fed = 0;
  while (!rest.empty()) {
    if (!rest.moveToAmpersand(out)) continue;
    // At an "&". Alone at the very end it stays; "&&" becomes "&".
    const int next = rest.peek(1);
    if (next == -1 || next == '&') {
      out.push_back('&');
      rest.skip(next == -1 ? 1 : 2);
      continue;
    }
    // The name runs to the first ";" or to the end of the text; a name longer than
    // kMaxNameLength is not looked for at all.
    name.clear();
    int n = 1;
    int c;
    while ((c = rest.peek(n)) != -1 && c != ';' && n <= kMaxNameLength) {
      name.push_back(static_cast<char>(c));
      ++n;
    }
    const bool hasSemicolon = c == ';';
    const vqString* text = nullptr;
    bool prefixLink = false;
    if (c == -1 || hasSemicolon) {
      key = name.c_str();
      const vqString& raw = tags[key];
      context.feed(out.data() + fed, out.size() - fed);
      fed = out.size();
      const kroHtmlContext::Place place = context.place();
      // Inside a tag, a script or a script-like attribute no text is safe: the placeholder
      // stays as written.
      if (raw.length() > 0 && place != kroHtmlContext::kInTag &&
          place != kroHtmlContext::kRawText && place != kroHtmlContext::kScriptValue) {
        // Tag texts come from comments and code: what goes into the page is their form for
        // the place (sanitized in text, escaped in an attribute value), made once per tag,
        // place and call, and that form is what is searched again.
        auto found = written.find({&raw, place});
        if (found == written.end()) {
          vqString form;
          if (place == kroHtmlContext::kText) {
            form = key == "parentname" && raw == kNoBaseClass ? raw : kroHtml::sanitize(raw);
          } else {
            std::string escaped;
            kroHtml::appendAttribute(&escaped, raw.data(), raw.length(),
                                     place == kroHtmlContext::kUnquotedValue);
            form.append(escaped.data(), static_cast<int>(escaped.size()));
          }
          found = written.emplace(std::make_pair(&raw, static_cast<int>(place)), form).first;
        }
        text = &found->second;
        if (context.inLink() && text->length() > 0) {
          prefixLink = needsPrefix(context.urlStart(), *text, rest, n + (hasSemicolon ? 1 : 0),
                                   isCodeTag(key));
        }
      }
    }
    if (text != nullptr && text->length() > 0) {
      const int removed = n + (hasSemicolon ? 1 : 0);
      const long long newLength =
          static_cast<long long>(out.size()) + rest.length() - removed + text->length();
      const long long oldLength = static_cast<long long>(out.size()) + rest.length();
      const bool grows = newLength > oldLength;
      const bool allowed = rest.inInserted() ? replacements < kMaxReplacements &&
                                                   !(grows && newLength > kMaxLineLength)
                                             : !(grows && newLength > kMaxExpandedLength);
      if (allowed) {
        // The inserted text is searched again from its second character on.
        rest.skip(removed);
        if (prefixLink) out.append("./");
        out.push_back((*text)[0]);
        rest.insert(*text, 1);
        ++replacements;
        continue;
      }
      if (rest.inInserted()) {
        // A bound is reached inside text that came from tags: the rest of that text stays
        // as it stands, and the search goes on in the line's own text.
        rest.moveInserted(out);
        continue;
      }
    }
    out.push_back('&');
    rest.skip(1);
  }
  data = out.c_str();
  // A very long result is not kept around for the lines to come.
  if (out.capacity() > kMaxLineLength) std::string().swap(out);
}
