// author: the kroScriptor team
// description: Scans directories and writes the index, class and revisions pages
// revision: 12/16/26 analysis on every core
// category: Project driver

// The report runs in four phases: the index page (each directive lists the documents of one
// category and has each listed document write its class page; a "*" directive does so for
// every category that no other directive names, each under a heading row), the class pages
// of documents without a category, the revision order, and the revisions page.
//
// Analysis on several threads: the listing comes first (its messages held), then the threads
// take the sources in listing order; the main thread, which analyzes too, adds the finished
// documents in that order, writing each one's held output first. Adding a document (the
// same-page warning, the progress line) happens on the main thread only.
//
// The warnings go to standard error after standard output has been flushed, so that they
// stand in their place among the trace lines when both streams reach one terminal or file.
//
// A recursive scan keeps the directories still to be listed on a stack of its own: a
// directory's subdirectories go on it in reverse byte order after its sources are done, so
// the first of them is listed next, with all of its own before the second. Only one
// directory is open at a time, and the depth of the tree is not the depth of the call stack.
//
// Revision order: a document goes in front of the first document already placed whose date is
// earlier than its own; a document whose revision tag is shorter than a date is appended. Only
// documents that are a new minimum of all dates before them (the "records") can be that first
// earlier document, and their dates strictly decrease along the list, so a map from date to
// record finds the place in logarithmic time instead of a walk over the whole list.

#include "kroScriptor.h"

#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_set>

#include "kroHtml.h"
#include "kroPageTemplate.h"
#include "kroTrace.h"

namespace {

// The revision date: the first eight characters read as month/day/two-digit year, in the
// local time zone. Fields read before a mismatch stay set; nothing readable gives 1899/1900.
time_t revisionTime(const vqString& revision8) {
  struct tm tm;
  memset(&tm, 0, sizeof(tm));
  strptime(revision8.c_str(), "%m/%d/%y", &tm);
  return mktime(&tm);
}

// The page written from a template: its name up to the first "." followed by ".html".
vqString pageNameFor(const vqString& templateName) {
  vqString page;
  int dot = templateName.find('.', 0);
  page.assign(templateName, 0, dot == vqString::npos ? vqString::npos : dot);
  page.append(".html");
  return page;
}

// Writes text whole to standard error, after whatever standard output holds.
void warn(const std::string& text) { kroTrace::error(text); }

// "WARNING: kroScriptor: '<path>' writes the same page as <other>: <page>"; other is an
// earlier source's path in single quotes or the description of a project page.
void warnSamePage(const vqString& path, const std::string& other, const vqString& page) {
  std::string text("WARNING: kroScriptor: '");
  text.append(path.data(), static_cast<size_t>(path.length()));
  text += "' writes the same page as ";
  text += other;
  text += ": ";
  text.append(page.data(), static_cast<size_t>(page.length()));
  text += '\n';
  warn(text);
}

// "WARNING: kroScriptor: no index directive lists category '<category>'; no page for
// <filename>, <filename>..."
void warnUnlisted(const vqString& category, const std::vector<kroDocument*>& documents) {
  std::string text("WARNING: kroScriptor: no index directive lists category '");
  text.append(category.data(), static_cast<size_t>(category.length()));
  text += "'; no page for ";
  for (size_t i = 0; i < documents.size(); ++i) {
    if (i > 0) text += ", ";
    const vqString& filename = documents[i]->getTag("filename");
    text.append(filename.data(), static_cast<size_t>(filename.length()));
  }
  text += '\n';
  warn(text);
}

// A page file, by device and inode: two page names may be one file (names that differ only
// in case on a file system that ignores it, links).
struct PageFile {
  unsigned long long device;
  unsigned long long inode;
  bool operator<(const PageFile& o) const {
    return device != o.device ? device < o.device : inode < o.inode;
  }
};

// "ERROR: kroScriptor could not <what> directory '<directory>'", then a line with the reason
// errno gives.
void reportDirectoryError(const char* what, const vqString& directory) {
  const int error = errno;
  std::string message("ERROR: kroScriptor could not ");
  message.append(what).append(" directory '").append(directory.c_str()).append("'\n");
  kroTrace::error(message);
  kroTrace::systemError(directory.c_str(), error);
}

// directory, a "/" unless it ends in one, and name.
vqString joined(const vqString& directory, const char* name) {
  vqString path(directory);
  if (path[path.length() - 1] != '/') path.append('/');
  path.append(name);
  return path;
}

// Makes directory and those of its parents that are missing; false, with errno set, when
// that fails or something that is no directory stands in the way.
bool makeDirectories(const std::string& directory) {
  for (size_t end = 1; end <= directory.size(); ++end) {
    if (end < directory.size() && directory[end] != '/') continue;
    if (mkdir(directory.substr(0, end).c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  if (stat(directory.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

bool identify(const vqString& page, PageFile* file) {
  struct stat st;
  if (stat(page.c_str(), &st) != 0) return false;
  *file = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
  return true;
}

const char kIndexNotFound[] = "kroScriptor: index template not found";
const char kRevisionsNotFound[] = "kroScriptor: revisions template not found";
const char kMetaName[] = "\"kroScriptor\"";
const vqString kFilename("filename");
// The index directive value that lists every category no other directive names, each after
// a heading row.
const char kCatchAll[] = "*";
const char kHeadingStart[] = "<tr><th align=\"left\" colspan=\"2\">";
const char kHeadingEnd[] = "</th></tr>\n";

}  // namespace

kroScriptor::kroScriptor()
    : indexFile("kroIndex.template"),
      templateFile("kroClass.template"),
      revisionsFile("kroRevisions.template"),
      debug(kroTrace::debugLevel()),
      failed_(false),
      jobs_(onlineProcessors()),
      extensions_{".cxx"} {}

int kroScriptor::onlineProcessors() {
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online >= 1 ? static_cast<int>(online) : 1;
}

kroScriptor::~kroScriptor() {
  // In list order, as the documents were listed.
  for (std::unique_ptr<kroDocument>& document : documents) document.reset();
}

kroDocument* kroScriptor::createDocument() { return new kroDocument(); }

void kroScriptor::setIndex(const vqString& file) { indexFile = file; }

void kroScriptor::setTemplate(const vqString& file) { templateFile = file; }

void kroScriptor::setRevisions(const vqString& file) { revisionsFile = file; }

bool kroScriptor::failed() const {
  if (failed_) return true;
  for (const std::unique_ptr<kroDocument>& document : documents) {
    if (document->failed()) return true;
  }
  return false;
}

void kroScriptor::addExtension(const std::string& extension) {
  if (std::find(extensions_.begin(), extensions_.end(), extension) == extensions_.end()) {
    extensions_.push_back(extension);
  }
}

bool kroScriptor::setOutputDirectory(const vqString& directory) {
  if (!makeDirectories(directory.c_str())) {
    reportDirectoryError("create", directory);
    failed_ = true;
    return false;
  }
  outputDirectory_ = directory;
  return true;
}

void kroScriptor::showProgress(const char* program) {
  if (debug != 0) return;
  progress_.reset(new kroProgress(program, true));
  if (!progress_->shown()) progress_.reset();
}

bool kroScriptor::isSource(const char* name) const {
  const size_t length = strlen(name);
  for (const std::string& extension : extensions_) {
    if (length >= extension.size() &&
        memcmp(name + length - extension.size(), extension.data(), extension.size()) == 0) {
      return true;
    }
  }
  return false;
}

void kroScriptor::scan(const vqString& directory, bool reportErrors,
                       const std::function<void(const vqString& path)>& onSource) {
  std::vector<vqString> pending(1, directory);
  std::vector<std::string> subdirectories;
  while (!pending.empty()) {
    const vqString listed = std::move(pending.back());
    pending.pop_back();
    DIR* dir = opendir(listed.c_str());
    if (dir == nullptr) {
      if (reportErrors) {
        reportDirectoryError("open", listed);
        failed_ = true;
      }
      continue;
    }
    subdirectories.clear();
    while (struct dirent* entry = readdir(dir)) {
      if (isSource(entry->d_name)) onSource(joined(listed, entry->d_name));
      // Hidden directories (and "." and "..") are not entered, nor links to directories.
      if (!recursive_ || entry->d_name[0] == '.') continue;
      bool isDirectory = entry->d_type == DT_DIR;
      if (entry->d_type == DT_UNKNOWN) {
        struct stat st;
        isDirectory = lstat(joined(listed, entry->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
      }
      if (isDirectory) subdirectories.push_back(entry->d_name);
    }
    closedir(dir);
    std::sort(subdirectories.begin(), subdirectories.end(),
              [](const std::string& a, const std::string& b) { return strcmp(a.c_str(), b.c_str()) < 0; });
    for (auto name = subdirectories.rbegin(); name != subdirectories.rend(); ++name) {
      pending.push_back(joined(listed, name->c_str()));
    }
  }
}

void kroScriptor::analyze(const std::vector<std::string>& directories) {
  std::vector<vqString> listed;
  for (const std::string& directory : directories) listed.emplace_back(directory.c_str());
  analyzeAll(listed);
}

void kroScriptor::analyze(const vqString& directory) { analyzeAll({directory}); }

void kroScriptor::readIndexDirectives(const kroPageTemplate& index, std::set<vqString>* named,
                                      bool* listsAll) {
  *listsAll = false;
  for (const vqString& content : index.directiveContents(kMetaName)) {
    vqString value = kroPageTemplate::quotedValue(content);
    if (value != kCatchAll) {
      named->insert(value);
    } else {
      *listsAll = true;
    }
  }
}

void kroScriptor::choosePagesAhead(std::vector<Source>& sources) {
  if (debug != 0) return;
  kroPageTemplate index(indexFile);
  if (!index.open()) return;  // then no class page is written at all
  aheadCategories_.clear();
  readIndexDirectives(index, &aheadCategories_, &aheadListsAll_);
  // Every page file name of the run, ignoring case (vqString keys fold it): the project
  // pages, the pages of earlier documents and those of the new sources.
  std::map<vqString, int> writers;
  ++writers[projectPage(indexFile)];
  ++writers[projectPage(revisionsFile)];
  for (const std::unique_ptr<kroDocument>& document : documents) ++writers[document->pagePath()];
  std::vector<vqString> pages;
  pages.reserve(sources.size());
  for (const Source& source : sources) {
    pages.push_back(kroDocument::pagePathOf(outputDirectory_, kroDocument::pageNameOf(source.path)));
    ++writers[pages.back()];
  }
  for (const std::unique_ptr<kroDocument>& document : documents) {
    if (writers[document->pagePath()] > 1) document->keepPageAhead();
  }
  for (size_t i = 0; i < sources.size(); ++i) sources[i].ahead = writers[pages[i]] == 1;
}

std::unique_ptr<kroDocument> kroScriptor::analyzeSource(const Source& source) {
  std::unique_ptr<kroDocument> document(createDocument());
  document->setTemplate(templateFile);
  if (outputDirectory_.length() > 0) document->setOutputDirectory(outputDirectory_);
  if (debug >= 1) kroTrace::line("analyzing: ", source.path);
  document->analyze(source.path);
  if (source.ahead) {
    const vqString& category = document->getTag("category");
    if (aheadListsAll_ || category == "none" || aheadCategories_.count(category) != 0) {
      document->reportAhead();
    }
  }
  return document;
}

void kroScriptor::addDocument(const vqString& path, std::unique_ptr<kroDocument> document) {
  checkPageName(document.get(), path);
  documents.push_back(std::move(document));
  if (progress_) progress_->step();
}

void kroScriptor::analyzeInParallel(std::vector<Source>& sources, size_t begin, size_t end) {
  // The threads (this one and jobs_ - 1 workers) take the sources in order, each keeping a
  // source's output with its document. Between two sources of its own, and at the end, this
  // thread adds the documents that are done, in order, writing the output held for each.
  struct Result {
    std::unique_ptr<kroDocument> document;
    kroTrace::Capture output;
    bool done = false;
  };
  std::vector<Result> results(end - begin);
  std::atomic<size_t> next(begin);
  std::mutex mutex;
  std::condition_variable finished;
  // Analyzes the next source not taken yet; false when none is left.
  auto analyzeNext = [&]() {
    const size_t i = next++;
    if (i >= end) return false;
    kroTrace::Capture output;
    std::unique_ptr<kroDocument> document;
    {
      kroTrace::Capture::Attach attach(&output);
      document = analyzeSource(sources[i]);
    }
    std::lock_guard<std::mutex> lock(mutex);
    Result& result = results[i - begin];
    result.document = std::move(document);
    result.output = std::move(output);
    result.done = true;
    finished.notify_one();
    return true;
  };
  size_t added = begin;
  // Adds the documents done, in order; with wait, all of them, waiting for each.
  auto addDone = [&](bool wait) {
    for (; added < end; ++added) {
      Result& result = results[added - begin];
      {
        std::unique_lock<std::mutex> lock(mutex);
        if (wait) {
          finished.wait(lock, [&result] { return result.done; });
        } else if (!result.done) {
          return;
        }
      }
      sources[added].before.release();
      result.output.release();
      addDocument(sources[added].path, std::move(result.document));
    }
  };

  const size_t workerCount = std::min(end - begin, static_cast<size_t>(jobs_)) - 1;
  std::vector<std::thread> workers;
  workers.reserve(workerCount);
  for (size_t t = 0; t < workerCount; ++t) {
    workers.emplace_back([&analyzeNext]() {
      kroPageTemplate::Reuse reuse;
      while (analyzeNext()) {
      }
    });
  }
  {
    kroPageTemplate::Reuse reuse;
    while (analyzeNext()) addDone(false);
  }
  addDone(true);
  for (std::thread& worker : workers) worker.join();
}

void kroScriptor::analyzeAll(const std::vector<vqString>& directories) {
  // The listing comes first. Its messages (directories that cannot be opened) are held and
  // written where a run that analyzes each source as the listing finds it would write them.
  std::vector<Source> sources;
  std::vector<size_t> groupEnds;  // where the sources of each directory end
  kroTrace::Capture listing;
  {
    kroTrace::Capture::Attach attach(&listing);
    for (const vqString& directory : directories) {
      scan(directory, true, [&sources, &listing](const vqString& path) {
        sources.push_back(Source{path, std::move(listing), false});
        listing = kroTrace::Capture();
      });
      groupEnds.push_back(sources.size());
    }
  }
  choosePagesAhead(sources);
  if (progress_) progress_->start("sources", static_cast<int>(sources.size()));

  size_t begin = 0;
  for (size_t end : groupEnds) {
    const size_t firstNew = documents.size();
    if (jobs_ > 1 && end - begin > 1) {
      analyzeInParallel(sources, begin, end);
    } else {
      kroPageTemplate::Reuse reuse;
      for (size_t i = begin; i < end; ++i) {
        sources[i].before.release();
        addDocument(sources[i].path, analyzeSource(sources[i]));
      }
    }
    begin = end;
    mergeByName(firstNew);
  }
  listing.release();
  if (progress_) progress_->finish();
}

void kroScriptor::mergeByName(size_t firstNew) {
  // Keep the list ordered by file name. Merging the sorted new documents behind the old ones
  // (both steps stable) places each exactly where inserting it one by one behind all equal
  // names would, without a walk per document. The names are looked up once, not per
  // comparison.
  typedef std::pair<const vqString*, size_t> Named;  // a name and where its document is
  std::vector<Named> named;
  named.reserve(documents.size());
  for (size_t i = 0; i < documents.size(); ++i) named.emplace_back(&documents[i]->getTag(kFilename), i);
  auto byName = [](const Named& a, const Named& b) { return *a.first < *b.first; };
  auto mid = named.begin() + firstNew;
  std::stable_sort(mid, named.end(), byName);
  std::inplace_merge(named.begin(), mid, named.end(), byName);
  std::vector<std::unique_ptr<kroDocument>> ordered(documents.size());
  for (size_t i = 0; i < named.size(); ++i) ordered[i] = std::move(documents[named[i].second]);
  documents.swap(ordered);
}

void kroScriptor::checkPageName(kroDocument* document, const vqString& path) {
  const vqString pagePath = document->pagePath();
  std::string page(pagePath.data(), static_cast<size_t>(pagePath.length()));
  auto first = pageSources_.try_emplace(page, path);
  if (!first.second) {
    const vqString& earlier = first.first->second;
    warnSamePage(path, "'" + std::string(earlier.data(), earlier.length()) + "'", pagePath);
  }
  // The project pages are named after the templates as they are set now; the paths are
  // compared exactly, like the file names they become.
  if (page == projectPage(indexFile).c_str()) {
    warnSamePage(path, "the index page", pagePath);
  } else if (page == projectPage(revisionsFile).c_str()) {
    warnSamePage(path, "the revisions page", pagePath);
  }
}

vqString kroScriptor::projectPage(const vqString& templateName) const {
  vqString name = pageNameFor(templateName);
  if (outputDirectory_.length() == 0) return name;
  return joined(outputDirectory_, name.c_str());
}

std::vector<kroScriptor::Category> kroScriptor::unlistedCategories(
    const std::set<vqString>& named) {
  std::vector<Category> categories;
  std::map<vqString, size_t> slots;  // vqString keys fold case
  for (const std::unique_ptr<kroDocument>& document : documents) {
    const vqString& category = document->getTag("category");
    if (category == "none" || named.count(category) != 0) continue;
    auto slot = slots.try_emplace(category, categories.size());
    if (slot.second) categories.push_back(Category{&category, {}});
    categories[slot.first->second].documents.push_back(document.get());
  }
  return categories;
}

std::vector<kroDocument*> kroScriptor::revisionOrder() {
  std::list<kroDocument*> order;
  std::map<time_t, std::list<kroDocument*>::iterator, std::greater<time_t>> records;
  // Most documents share a few dates (or have none); each distinct text is converted once,
  // since every conversion consults the time zone file again.
  std::map<std::string, time_t> converted;
  for (const std::unique_ptr<kroDocument>& owned : documents) {
    kroDocument* document = owned.get();
    vqString date;
    date.assign(document->getTag("revision"), 0, 8);
    const std::string text(date.data(), static_cast<size_t>(date.length()));
    auto known = converted.find(text);
    if (known == converted.end()) known = converted.emplace(text, revisionTime(date)).first;
    const time_t when = known->second;
    auto place = order.end();
    bool isRecord;
    if (date.length() == 8) {
      // The first record strictly earlier than this date; with a descending map that is
      // upper_bound. Everything before it is at least as new.
      auto earlier = records.upper_bound(when);
      if (earlier != records.end()) place = earlier->second;
      isRecord = records.find(when) == records.end();
    } else {
      isRecord = records.empty() || when < records.rbegin()->first;
    }
    auto placed = order.insert(place, document);
    if (isRecord) records[when] = placed;
  }
  return std::vector<kroDocument*>(order.begin(), order.end());
}

void kroScriptor::writeRow(std::ostream& page, kroDocument* document, const vqString& second) {
  const vqString& filename = document->getTag("filename");
  page << "<tr><td align=\"left\" width=\"30%\"><a href=\"";
  kroHtml::writeEscaped(page, filename);
  page << ".html\"><b>";
  kroHtml::writeEscaped(page, filename);
  page << "</b></td>\n<td align=\"left\" width=\"70%\">";
  kroHtml::writeSanitized(page, second);
  page << "</td>\n";
}

void kroScriptor::report() {
  // A category named by the index page writes its class pages there, and "none" (the default
  // category) may be one of them; phase 2 then asks the same documents for their pages
  // again. A page written silently holds exactly what a second writing would put there, so
  // it is left as it is, as long as its file has not been written by anything else since:
  // writers records, for each page file, the document that wrote it last (null for the
  // index page). A report that was not silent turns the shortcut off, since it may have
  // written to a file it does not name.
  kroPageTemplate::Reuse reuse;  // the class template is read once, not once per page
  std::map<PageFile, kroDocument*> writers;
  bool allSilent = true;
  auto noteReport = [&writers, &allSilent](kroDocument* document) {
    PageFile file;
    if (document->wroteSilently() && identify(document->pagePath(), &file)) {
      writers[file] = document;
    } else {
      allSilent = false;
    }
  };

  // Phase 1: the index page, and the class pages of the categories it lists.
  kroPageTemplate index(indexFile);
  if (!index.open()) {
    progress_.reset();
    kroTrace::line(kIndexNotFound);
    failed_ = true;
    return;
  }
  const vqString indexPage = projectPage(indexFile);
  // The categories the directives name other than "*", ignoring case, taken before the copy:
  // a "*" directive leaves out those of the directives after it too.
  std::set<vqString> named;
  bool listsAll = false;
  readIndexDirectives(index, &named, &listsAll);
  // The progress counts the documents that get a page, each once, however often it is
  // written.
  std::unordered_set<kroDocument*> paged;
  if (progress_) {
    int pages = 0;
    for (const std::unique_ptr<kroDocument>& document : documents) {
      const vqString& category = document->getTag("category");
      if (listsAll || category == "none" || named.count(category) != 0) ++pages;
    }
    progress_->start("pages", pages);
  }
  auto paging = [this, &paged](kroDocument* document) {
    if (progress_ && paged.insert(document).second) progress_->step();
  };
  bool catchAll = false;
  auto list = [this, &noteReport, &paging](kroDocument* document, std::ofstream& page) {
    writeRow(page, document, document->getTag("description"));
    if (debug >= 1) kroTrace::line("reporting: ", document->getTag("filename"));
    document->report();
    noteReport(document);
    paging(document);
  };
  bool written = index.copy(
      indexPage, "kroScriptor", kMetaName, nullptr,
      [this, &list, &named, &catchAll](const vqString& content, std::ofstream& page) {
        vqString category = kroPageTemplate::quotedValue(content);
        if (category == kCatchAll) {
          catchAll = true;
          for (const Category& unlisted : unlistedCategories(named)) {
            page << kHeadingStart;
            kroHtml::writeSanitized(page, *unlisted.name);
            page << kHeadingEnd;
            for (kroDocument* document : unlisted.documents) list(document, page);
          }
          return;
        }
        for (size_t i = 0; i < documents.size(); ++i) {
          kroDocument* document = documents[i].get();
          if (document->getTag("category") == category) list(document, page);
        }
      });
  if (!written) failed_ = true;
  // With "*" every category is listed somewhere.
  if (!catchAll) {
    for (const Category& category : unlistedCategories(named)) {
      warnUnlisted(*category.name, category.documents);
    }
  }
  PageFile indexFileIdentity;
  if (identify(indexPage, &indexFileIdentity)) writers[indexFileIdentity] = nullptr;

  // Phase 2: documents without a category still get their class page.
  for (const std::unique_ptr<kroDocument>& owned : documents) {
    kroDocument* document = owned.get();
    if (document->getTag("category") != "none") continue;
    if (debug >= 1) kroTrace::line("reporting: ", document->getTag("filename"));
    PageFile file;
    if (allSilent && document->wroteSilently() && identify(document->pagePath(), &file)) {
      auto writer = writers.find(file);
      if (writer != writers.end() && writer->second == document) continue;
    }
    document->report();
    noteReport(document);
    paging(document);
  }
  if (progress_) progress_->finish();
  progress_.reset();

  // Phases 3 and 4: the revisions page, newest first.
  std::vector<kroDocument*> byRevision = revisionOrder();
  kroPageTemplate revisions(revisionsFile);
  if (!revisions.open()) {
    kroTrace::line(kRevisionsNotFound);
    failed_ = true;
    return;
  }
  written = revisions.copy(
      projectPage(revisionsFile), "kroScriptor", kMetaName, nullptr,
      [&byRevision](const vqString& content, std::ofstream& page) {
        if (kroPageTemplate::quotedValue(content) != "Revisions") return;
        for (kroDocument* document : byRevision) {
          vqString cell(document->getTag("revision"));
          if (cell.length() < 10) {
            cell.append(' ');
            cell.append(document->getTag("author"));
          }
          writeRow(page, document, cell);
        }
      });
  if (!written) failed_ = true;
}
