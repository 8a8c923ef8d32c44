// author: the kroScriptor team
// description: Scans directories and writes the index, class and revisions pages
// revision: 12/17/26 debug level read once per run; the search data beside the index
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
#include <fcntl.h>
#include <fnmatch.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <iterator>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_set>

#include "kroHtml.h"
#include "kroPageFile.h"
#include "kroPageSink.h"
#include "kroPageTemplate.h"
#include "kroSearchData.h"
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

// "WARNING: kroScriptor: no source files in '<directory>'"
void warnNoSources(const vqString& directory) {
  std::string text("WARNING: kroScriptor: no source files in '");
  text.append(directory.data(), static_cast<size_t>(directory.length()));
  text += "'\n";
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

// "ERROR: kroScriptor could not <what> directory '<directory>'", then a line with the reason
// errno gives.
void reportDirectoryError(const char* what, const vqString& directory) {
  const int error = errno;
  std::string message("ERROR: kroScriptor could not ");
  message.append(what).append(" directory '").append(directory.c_str()).append("'\n");
  kroTrace::error(message);
  kroTrace::systemError(directory.c_str(), error);
}

// The last name of directory's path, without a final "/"; for ".", ".." and the like the
// name of the folder they lead to.
vqString lastName(const vqString& directory) {
  std::string path(directory.c_str());
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  if (name.empty() || name == "." || name == "..") {
    char* real = realpath(path.c_str(), nullptr);
    if (real != nullptr) {
      const std::string resolved(real);
      free(real);
      name = resolved.substr(resolved.rfind('/') + 1);
    }
  }
  if (name.empty()) name = "root";
  return vqString(name.c_str());
}

// Where the part of path below directory begins, path being a path scan() made from it; for
// a file given in place of a directory, where its name begins.
int relativeStart(const vqString& directory, const vqString& path) {
  int start = directory.length();
  if (start < path.length() && path[start] == '/') return start + 1;
  if (start < path.length() && start > 0 && path[start - 1] == '/') return start;
  const int slash = path.find_last_of("/", vqString::npos);
  return slash == vqString::npos ? 0 : slash + 1;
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

// The record of the pages a run made, in the output directory: this header line, then one
// path below the output directory per line, in byte order.
const char kRecordName[] = ".kroScriptor-pages";
const char kRecordHeader[] =
    "# pages made by kroScriptor; a later run removes those it no longer makes\n";
const char kForeignRecordStart[] = "WARNING: kroScriptor: cannot use the page record '";
const char kForeignRecordEnd[] = "'; no page is removed\n";

// Reads the whole of a regular file that is no larger than a record can sensibly be.
bool readSmallFile(const std::string& path, std::string* text) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[64 * 1024];
  bool ok = true;
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    text->append(buffer, static_cast<size_t>(n));
    if (text->size() > (64u << 20)) {
      ok = false;
      break;
    }
  }
  close(fd);
  return ok;
}

const char kIndexNotFound[] = "kroScriptor: index template not found";
const char kRevisionsNotFound[] = "kroScriptor: revisions template not found";
const vqString kFilename("filename");
const char kHeadingStart[] = "<tr><th align=\"left\" colspan=\"2\">";  // "<tr>" first
const char kHeadingEnd[] = "</th></tr>\n";

}  // namespace

kroScriptor::kroScriptor(int debug)
    : indexFile("kroIndex.template"),
      templateFile("kroClass.template"),
      revisionsFile("kroRevisions.template"),
      debug(debug),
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

kroDocument* kroScriptor::createDocument() { return new kroDocument(debug); }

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

void kroScriptor::addExclude(const std::string& pattern) { excludes_.push_back(pattern); }

bool kroScriptor::isExcluded(const char* relative) const {
  for (const std::string& pattern : excludes_) {
    if (fnmatch(pattern.c_str(), relative, 0) == 0) return true;
  }
  return false;
}

void kroScriptor::showProgress(const char* program) {
  if (debug != 0) return;
  progress_.reset(new kroProgress(program, true));
  if (!progress_->shown()) {
    progress_.reset();
    return;
  }
  summaryProgram_ = program;
  clock_gettime(CLOCK_MONOTONIC, &started_);
}

void kroScriptor::writeSummary() {
  if (summaryProgram_ == nullptr) return;
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const double seconds =
      static_cast<double>(now.tv_sec - started_.tv_sec) + (now.tv_nsec - started_.tv_nsec) / 1e9;
  char line[256];
  snprintf(line, sizeof(line),
           "%s: %d sources, %d pages written, %d unchanged, %d removed, %d warnings in %.2f s\n",
           summaryProgram_, static_cast<int>(documents.size()), sink_.written(), sink_.unchanged(),
           removed_, warnings_, seconds);
  warn(line);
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

bool kroScriptor::scan(const vqString& directory, bool reportErrors,
                       const std::function<void(const vqString& path)>& onSource) {
  // A file is the only source of a directory of its own: the patterns see its name, and a
  // bare name is read as the listing of "." would name it, so that its directory is ".".
  struct stat argument;
  if (stat(directory.c_str(), &argument) == 0 && S_ISREG(argument.st_mode)) {
    const char* slash = strrchr(directory.c_str(), '/');
    if (slash != nullptr) {
      if (!isExcluded(slash + 1)) onSource(directory);
    } else if (!isExcluded(directory.c_str())) {
      onSource(joined(".", directory.c_str()));
    }
    return false;
  }
  // The patterns see the paths below directory without it and the "/" that follows it.
  const int length = directory.length();
  const size_t below = length > 0 && directory[length - 1] == '/' ? length : length + 1;
  bool opened = false;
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
    opened = true;
    subdirectories.clear();
    while (struct dirent* entry = readdir(dir)) {
      if (isSource(entry->d_name)) {
        const vqString path = joined(listed, entry->d_name);
        if (excludes_.empty() || !isExcluded(path.c_str() + below)) onSource(path);
      }
      // Hidden directories (and "." and "..") are not entered, nor links to directories.
      if (!recursive_ || entry->d_name[0] == '.') continue;
      bool isDirectory = entry->d_type == DT_DIR;
      if (entry->d_type == DT_UNKNOWN) {
        struct stat st;
        isDirectory = lstat(joined(listed, entry->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
      }
      if (isDirectory &&
          (excludes_.empty() || !isExcluded(joined(listed, entry->d_name).c_str() + below))) {
        subdirectories.push_back(entry->d_name);
      }
    }
    closedir(dir);
    std::sort(subdirectories.begin(), subdirectories.end(),
              [](const std::string& a, const std::string& b) {
                return strcmp(a.c_str(), b.c_str()) < 0;
              });
    for (auto name = subdirectories.rbegin(); name != subdirectories.rend(); ++name) {
      pending.push_back(joined(listed, name->c_str()));
    }
  }
  return opened;
}

void kroScriptor::analyze(const std::vector<std::string>& directories) {
  std::vector<vqString> listed;
  for (const std::string& directory : directories) listed.emplace_back(directory.c_str());
  analyzeAll(listed);
}

void kroScriptor::analyze(const vqString& directory) { analyzeAll({directory}); }

void kroScriptor::planIndex() {
  indexPlan_ = kroIndexPlan();
  kroPageTemplate index(indexFile);
  if (index.open()) indexPlan_.read(index);  // else the report writes no page at all
}

void kroScriptor::namePagesInFolders(std::vector<Source>& sources) {
  // A source's page is its path without the file's last ending. Where two sources of one
  // folder would share that name (x.h and x.cxx), a source whose ending is not ".cxx"
  // keeps it (x.h). What still clashes, ignoring case, with a page of the run or an earlier
  // source in byte order of the paths, gets "-2", "-3" and so on: every source has a page,
  // and the same tree always gives the same names.
  std::vector<vqString> stems(sources.size());
  std::map<vqString, int> stemCount;  // vqString keys fold case
  for (size_t i = 0; i < sources.size(); ++i) {
    const vqString& page = sources[i].page;
    const int slash = page.find_last_of("/", vqString::npos);
    const int dot = page.find_last_of(".", vqString::npos);
    stems[i] = page;
    if (dot != vqString::npos && (slash == vqString::npos || dot > slash))
      stems[i].erase(dot, vqString::npos);
    ++stemCount[stems[i]];
  }
  std::vector<size_t> order(sources.size());
  for (size_t i = 0; i < order.size(); ++i) {
    const vqString& path = sources[i].path;
    const bool cxx = path.length() >= 4 && memcmp(path.data() + path.length() - 4, ".cxx", 4) == 0;
    if (stemCount[stems[i]] == 1 || cxx) {
      sources[i].page = stems[i];
    }
    order[i] = i;
  }
  std::sort(order.begin(), order.end(), [&sources](size_t a, size_t b) {
    return strcmp(sources[a].path.c_str(), sources[b].path.c_str()) < 0;
  });
  std::set<vqString> taken;
  taken.insert(kroDocument::pageNameOf(pageNameFor(indexFile)));
  taken.insert(kroDocument::pageNameOf(pageNameFor(revisionsFile)));
  for (const std::unique_ptr<kroDocument>& document : documents) taken.insert(document->pageName());
  for (size_t i : order) {
    vqString name = sources[i].page;
    for (int n = 2; taken.count(name) != 0; ++n) {
      name = sources[i].page;
      name.append('-');
      char digits[16];
      snprintf(digits, sizeof(digits), "%d", n);
      name.append(digits);
    }
    taken.insert(name);
    sources[i].page = name;
  }
}

void kroScriptor::planClassPages(const std::vector<Source>& sources) {
  // A source documents the class of its file's name; of two that claim one name, the one
  // first in byte order of the paths has the link.
  classPages_.clear();
  std::vector<std::pair<std::string, std::pair<std::string, vqString>>> claims;
  for (const std::unique_ptr<kroDocument>& document : documents) {
    claims.push_back({document->getTag("filename").c_str(),
                      {document->getTag("directory").c_str(), document->pageName()}});
  }
  for (const Source& source : sources) {
    const vqString name = kroDocument::pageNameOf(source.path);
    claims.push_back(
        {name.c_str(), {source.path.c_str(), source.page.length() > 0 ? source.page : name}});
  }
  std::sort(claims.begin(), claims.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second.first < b.second.first;
  });
  for (const auto& claim : claims) classPages_.emplace(claim.first, claim.second.second);
}

void kroScriptor::planPages(std::vector<Source>& sources) {
  // Every page file name of the run, ignoring case (vqString keys fold it): the project
  // pages, the pages of earlier documents and those of the new sources.
  std::map<vqString, int> writers;
  ++writers[projectPage(indexFile)];
  ++writers[projectPage(revisionsFile)];
  for (const std::unique_ptr<kroDocument>& document : documents) ++writers[document->pagePath()];
  std::vector<vqString> pages;
  pages.reserve(sources.size());
  for (const Source& source : sources) {
    const vqString name =
        source.page.length() > 0 ? source.page : kroDocument::pageNameOf(source.path);
    pages.push_back(kroDocument::pagePathOf(outputDirectory_, name));
    ++writers[pages.back()];
  }
  // A page written by an earlier analyze() whose file a new source now writes too must be
  // written again in its turn: its bytes come back from the file.
  for (const std::unique_ptr<kroDocument>& document : documents) {
    auto page = pages_.find(document.get());
    if (page == pages_.end() || !page->second.written) continue;
    if (writers[document->pagePath()] > 1) readBack(document->pagePath(), &page->second);
  }
  for (size_t i = 0; i < sources.size(); ++i) sources[i].unique = writers[pages[i]] == 1;
}

void kroScriptor::readBack(const vqString& path, Page* page) {
  std::string bytes;
  // Gone or replaced by something else: the report repeats the outcome instead.
  if (!kroPageFile::readPage(path.c_str(), &bytes)) return;
  page->bytes.swap(bytes);
  page->written = false;
  page->writing = kroTrace::Capture();
}

std::unique_ptr<kroDocument> kroScriptor::analyzeSource(const Source& source, Page* page) {
  std::unique_ptr<kroDocument> document(createDocument());
  document->setTemplate(templateFile);
  if (outputDirectory_.length() > 0) document->setOutputDirectory(outputDirectory_);
  if (source.page.length() > 0) document->setPageName(source.page);
  document->setClassPages(&classPages_);
  document->setProjectPages(pageNameFor(indexFile), pageNameFor(revisionsFile));
  if (debug >= 1) kroTrace::line("analyzing: ", source.path);
  document->analyze(source.path);
  if (indexPlan_.givesPage(document->getTag("category"))) {
    // What rendering and writing print belongs where the report writes the page.
    {
      kroTrace::Capture::Attach attach(&page->rendering);
      page->made = document->render(&page->bytes);
    }
    // The search needs the functions of the tree, which goes below.
    if (page->made && indexPlan_.searches()) document->keepSymbols();
    if (page->made && source.unique) {
      kroTrace::Capture::Attach attach(&page->writing);
      page->failed = !document->writePage(sink_, page->bytes);
      std::string().swap(page->bytes);
      page->written = true;
    }
    page->rendered = true;
  }
  document->releaseTree();
  return document;
}

void kroScriptor::addDocument(const vqString& path, std::unique_ptr<kroDocument> document,
                              Page page) {
  checkPageName(document.get(), path);
  if (page.rendered) pages_.emplace(document.get(), std::move(page));
  documents.push_back(std::move(document));
  if (progress_) progress_->step();
}

void kroScriptor::analyzeInParallel(std::vector<Source>& sources, size_t begin, size_t end) {
  // The threads (this one and jobs_ - 1 workers) take the sources in order, each keeping a
  // source's output with its document. Between two sources of its own, and at the end, this
  // thread adds the documents that are done, in order, writing the output held for each.
  struct Result {
    std::unique_ptr<kroDocument> document;
    Page page;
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
    Page page;
    {
      kroTrace::Capture::Attach attach(&output);
      document = analyzeSource(sources[i], &page);
    }
    std::lock_guard<std::mutex> lock(mutex);
    Result& result = results[i - begin];
    result.document = std::move(document);
    result.page = std::move(page);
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
      addDocument(sources[added].path, std::move(result.document), std::move(result.page));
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
      // Under -r, the page's path below the output directory mirrors the source's below
      // its directory argument, after that argument's own name when there are several.
      vqString prefix;
      if (directories.size() > 1) {
        prefix = lastName(directory);
        prefix.append('/');
      }
      const size_t found = sources.size();
      const bool listed = scan(directory, true, [&](const vqString& path) {
        sources.push_back(Source{path, std::move(listing), false, vqString()});
        if (recursive_) {
          sources.back().page = prefix;
          sources.back().page.append(path.c_str() + relativeStart(directory, path));
        }
        listing = kroTrace::Capture();
      });
      if (listed && sources.size() == found) warnNoSources(directory);
      groupEnds.push_back(sources.size());
    }
  }
  if (recursive_) namePagesInFolders(sources);
  planClassPages(sources);
  planIndex();
  planPages(sources);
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
        Page page;
        std::unique_ptr<kroDocument> document = analyzeSource(sources[i], &page);
        addDocument(sources[i].path, std::move(document), std::move(page));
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
  for (size_t i = 0; i < documents.size(); ++i)
    named.emplace_back(&documents[i]->getTag(kFilename), i);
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
    ++warnings_;
  }
  // The project pages are named after the templates as they are set now; the paths are
  // compared exactly, like the file names they become.
  if (page == projectPage(indexFile).c_str()) {
    warnSamePage(path, "the index page", pagePath);
    ++warnings_;
  } else if (page == projectPage(revisionsFile).c_str()) {
    warnSamePage(path, "the revisions page", pagePath);
    ++warnings_;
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
  page << "<tr><td align=\"left\" width=\"30%\"><a href=\"";
  // A file name such as «javascript:x» must not make the link an address of that kind.
  const vqString href = document->pageName();
  if (kroHtml::beginsWithScheme(href.data(), href.length())) page << "./";
  kroHtml::writeEscaped(page, href);
  page << ".html\"><b>";
  // The row names the page: the file name, or under -r the page's own name, so that x.h and
  // x.cxx of one folder read apart (x.h, x).
  vqString shown;
  const int slash = href.find_last_of("/", vqString::npos);
  shown.assign(href, slash == vqString::npos ? 0 : slash + 1, vqString::npos);
  kroHtml::writeEscaped(page, shown);
  page << "</b></td>\n<td align=\"left\" width=\"70%\">";
  kroHtml::writeSanitized(page, second);
  page << "</td>\n";
}

void kroScriptor::emitClassPage(kroDocument* document) {
  if (debug >= 1) kroTrace::line("reporting: ", document->getTag("filename"));
  auto found = pages_.find(document);
  if (found == pages_.end()) {
    // A document the driver did not analyze itself: rendered and written now.
    document->report();
    made_.insert(document->pageName().c_str() + std::string(".html"));
  } else {
    // A page listed twice is written twice (another page may share its file) and prints
    // twice, but a page that failed is not tried again: its message was given once. A write
    // made early says what it said first, as a write now would.
    Page& page = found->second;
    const bool first = emitted_.insert(document).second;
    if (page.made && !page.written && !page.failed) {
      page.failed = !document->writePage(sink_, page.bytes);
    } else if (first) {
      kroTrace::Capture said(page.writing);
      said.release();
    }
    if (page.made) made_.insert(document->pageName().c_str() + std::string(".html"));
    kroTrace::Capture again(page.rendering);
    again.release();
  }
  if (progress_ && paged_.insert(document).second) progress_->step();
}

bool kroScriptor::writeProjectPage(const vqString& templateName, const std::string& page) {
  made_.insert(pageNameFor(templateName).c_str());
  if (sink_.write(projectPage(templateName), page, "kroScriptor")) return true;
  failed_ = true;
  return false;
}

void kroScriptor::report() {
  // The plan of analyze() holds when the templates are still those it read.
  planIndex();
  // Phase 1: the index page, then the class pages of the categories it lists, in its order.
  kroPageTemplate::Reuse reuse;  // the class template is read once, not once per page
  kroPageTemplate index(indexFile);
  if (!index.open()) {
    progress_.reset();
    kroTrace::line(kIndexNotFound);
    failed_ = true;
    return;
  }
  if (progress_) {
    int pages = 0;
    for (const std::unique_ptr<kroDocument>& document : documents) {
      if (indexPlan_.givesPage(document->getTag("category"))) ++pages;
    }
    progress_->start("pages", pages);
  }
  paged_.clear();
  emitted_.clear();
  made_.clear();
  headedCategories_.clear();
  headedCategory_.clear();
  std::vector<kroDocument*> listed;
  bool catchAll = false;
  std::string page;
  index.render(
      {kroIndexPlan::kMetaName, kroIndexPlan::kOwnMetaName}, nullptr,
      [this, &listed, &catchAll](const char* metaName, const vqString& content, std::ostream& out) {
        listIndexSection(metaName, content, out, &listed, &catchAll);
      },
      &page);
  writeProjectPage(indexFile, page);
  for (kroDocument* document : listed) emitClassPage(document);
  // With "*" every category is listed somewhere.
  if (!catchAll) {
    for (const Category& category : unlistedCategories(indexPlan_.named())) {
      warnUnlisted(*category.name, category.documents);
      ++warnings_;
    }
  }

  // Phase 2: documents without a category still get their class page.
  for (const std::unique_ptr<kroDocument>& document : documents) {
    if (document->getTag("category") == "none") emitClassPage(document.get());
  }
  if (progress_) progress_->finish();
  progress_.reset();
  if (indexPlan_.searches()) writeSearchData();

  // Phases 3 and 4: the revisions page, newest first.
  std::vector<kroDocument*> byRevision = revisionOrder();
  kroPageTemplate revisions(revisionsFile);
  if (!revisions.open()) {
    kroTrace::line(kRevisionsNotFound);
    failed_ = true;
    return;
  }
  revisions.render(
      kroIndexPlan::kMetaName, nullptr,
      [&byRevision](const vqString& content, std::ostream& out) {
        if (kroPageTemplate::quotedValue(content) != "Revisions") return;
        for (kroDocument* document : byRevision) {
          vqString cell(document->getTag("revision"));
          if (cell.length() < 10) {
            cell.append(' ');
            cell.append(document->getTag("author"));
          }
          writeRow(out, document, cell);
        }
      },
      &page);
  writeProjectPage(revisionsFile, page);
  if (outputDirectory_.length() > 0) keepRecord();
  writeSummary();
}

void kroScriptor::keepRecord() {
  const std::string folder(outputDirectory_.c_str());
  const std::string record = folder + (folder.back() == '/' ? "" : "/") + kRecordName;
  std::vector<std::string> earlier;
  switch (readRecord(record, &earlier)) {
    case kNoRecord:
      break;
    case kForeignRecord:
      warn(std::string(kForeignRecordStart) + record + kForeignRecordEnd);
      ++warnings_;
      break;
    case kRecordRead:
      for (const std::string& page : earlier) {
        if (made_.count(page) == 0) removePage(folder, page);
      }
      break;
  }
  std::string text(kRecordHeader);
  for (const std::string& page : made_) text.append(page).append("\n");
  kroPageSink sink;  // the record is no page of the run's counts
  if (!sink.write(record.c_str(), text, "kroScriptor")) failed_ = true;
}

kroScriptor::RecordState kroScriptor::readRecord(const std::string& path,
                                                 std::vector<std::string>* pages) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? kNoRecord : kForeignRecord;
  std::string text;
  if (!S_ISREG(st.st_mode) || !readSmallFile(path, &text)) return kForeignRecord;
  if (text.compare(0, strlen(kRecordHeader), kRecordHeader) != 0) return kForeignRecord;
  size_t at = strlen(kRecordHeader);
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) return kForeignRecord;
    std::string page = text.substr(at, end - at);
    if (!isRecordablePage(page)) return kForeignRecord;
    pages->push_back(std::move(page));
    at = end + 1;
  }
  return kRecordRead;
}

bool kroScriptor::isRecordablePage(const std::string& page) {
  // A relative path of plain names below the output directory, ending in ".html", or one
  // of the few names of search data at its top: a record never leads the removal outside
  // the folder or to anything but a page or the data this program writes.
  if (kroSearchData::isFileName(page)) return true;
  if (page.size() <= 5 || page.compare(page.size() - 5, 5, ".html") != 0) return false;
  size_t start = 0;
  for (;;) {
    const size_t slash = page.find('/', start);
    const std::string name = page.substr(start, slash == std::string::npos ? slash : slash - start);
    if (name.empty() || name == "." || name == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  for (char c : page) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

void kroScriptor::removePage(const std::string& folder, const std::string& page) {
  std::string path = folder + (folder.back() == '/' ? "" : "/") + page;
  struct stat st;
  // Only a file or a link the run finds where its page was: never a folder, a FIFO or a
  // device, and a link goes, not what it points to.
  if (lstat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) return;
  if (unlink(path.c_str()) != 0) return;
  ++removed_;
  // The folders the page leaves empty go too, up to the output directory.
  for (size_t slash = page.rfind('/'); slash != std::string::npos && slash > 0;
       slash = page.rfind('/', slash - 1)) {
    if (rmdir((folder + "/" + page.substr(0, slash)).c_str()) != 0) break;
  }
}

void kroScriptor::writeSearchData() {
  // The files in list order, as the index lists them: the data are the same bytes whatever
  // the number of threads. A file is found only when its class page was made.
  kroSearchData data;
  for (const std::string& category : headedCategories_) data.addCategory(category);
  for (const std::unique_ptr<kroDocument>& document : documents) {
    const vqString page = document->pageName();
    if (made_.count(std::string(page.c_str()) + ".html") == 0) continue;
    auto category = headedCategory_.find(document.get());
    const vqString& file = document->getTag("filename");
    data.addFile(std::string_view(page.data(), static_cast<size_t>(page.length())),
                 std::string_view(file.data(), static_cast<size_t>(file.length())),
                 category == headedCategory_.end() ? -1 : category->second, &document->symbols());
  }
  for (const kroSearchData::File& file : data.files()) {
    made_.insert(file.name);
    vqString path(file.name.c_str());
    if (outputDirectory_.length() > 0) path = joined(outputDirectory_, file.name.c_str());
    if (!sink_.write(path, file.bytes, "kroScriptor")) failed_ = true;
  }
}

void kroScriptor::listFolders(std::ostream& out, std::vector<kroDocument*>* listed) {
  // The folder of each page left over, in byte order; the documents of one folder stay in
  // list order.
  std::map<std::string, std::vector<kroDocument*>> folders;
  for (const std::unique_ptr<kroDocument>& document : documents) {
    if (indexPlan_.listsCategory(document->getTag("category"))) continue;
    const vqString name = document->pageName();
    const int slash = name.find_last_of("/", vqString::npos);
    std::string folder = slash == vqString::npos ? "" : std::string(name.data(), slash + 1);
    folders[folder].push_back(document.get());
  }
  for (const auto& folder : folders) {
    // The pages at the top come first, with no heading: in a run without folders, a lone
    // "./" heading above every row would say nothing.
    if (!folder.first.empty()) {
      out << kHeadingStart;
      kroHtml::writeEscaped(out, vqString(folder.first.c_str()));
      out << kHeadingEnd;
    }
    for (kroDocument* document : folder.second) {
      writeRow(out, document, document->getTag("description"));
      listed->push_back(document);
    }
  }
}

void kroScriptor::writeCategoryHeading(std::ostream& out, const Category& category) {
  // The row is the anchor the class pages link to ("cat-" and the category as their source
  // writes it), in the page as written; a category written in other letters by some of its
  // files gets an anchor of that spelling too.
  std::set<std::string> spellings;
  for (kroDocument* document : category.documents) {
    const vqString& name = document->getTag("category");
    spellings.insert(std::string(name.data(), static_cast<size_t>(name.length())));
  }
  const std::string first(category.name->data(), static_cast<size_t>(category.name->length()));
  std::string id;
  kroHtml::appendAttribute(&id, first.data(), static_cast<int>(first.size()), false);
  out << "<tr id=\"cat-" << id << "\">" << kHeadingStart + 4;
  kroHtml::writeSanitized(out, *category.name);
  for (const std::string& spelling : spellings) {
    if (spelling == first) continue;
    id.clear();
    kroHtml::appendAttribute(&id, spelling.data(), static_cast<int>(spelling.size()), false);
    out << "<span id=\"cat-" << id << "\"></span>";
  }
  out << kHeadingEnd;
}

void kroScriptor::listIndexSection(const char* metaName, const vqString& content, std::ostream& out,
                                   std::vector<kroDocument*>* listed, bool* catchAll) {
  vqString category;
  const kroIndexPlan::Kind kind = kroIndexPlan::kindOf(metaName, content, &category);
  if (kind == kroIndexPlan::kUnknown) return;
  if (kind == kroIndexPlan::kSearch) {
    // The data sit beside the index, at the top of the output directory. Deferred, the
    // script runs after the page's own, which takes it whenever it comes.
    out << "<script src=\"" << kroSearchData::kFileName << "\" defer></script>\n";
    return;
  }
  if (kind == kroIndexPlan::kFolders) {
    *catchAll = true;  // every category is listed somewhere
    listFolders(out, listed);
    return;
  }
  if (kind == kroIndexPlan::kOtherCategories) {
    *catchAll = true;
    for (const Category& unlisted : unlistedCategories(indexPlan_.named())) {
      writeCategoryHeading(out, unlisted);
      headedCategories_.emplace_back(unlisted.name->data(),
                                     static_cast<size_t>(unlisted.name->length()));
      for (kroDocument* document : unlisted.documents) {
        headedCategory_.emplace(document, static_cast<int>(headedCategories_.size()) - 1);
        writeRow(out, document, document->getTag("description"));
        listed->push_back(document);
      }
    }
    return;
  }
  for (const std::unique_ptr<kroDocument>& document : documents) {
    if (document->getTag("category") != category) continue;
    writeRow(out, document.get(), document->getTag("description"));
    listed->push_back(document.get());
  }
}
