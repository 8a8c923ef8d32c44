// kroPageSink is the one way a finished page reaches its file. Writers render a page into
// memory (kroPageBuffer) and hand its bytes here with the file's path; the sink writes them
// through kroPageFile, which compares first and leaves a file that already holds exactly
// those bytes as it is and puts any other page under its name whole, and reports a page
// that cannot be written:
//   ERROR: <writerName> could not create page '<path>'
//   <path>: <system error description>
// on standard error, once per page.
//
// A sink counts what it did, for a run's summary. One sink may be used from several threads
// at once: it keeps no other state between pages.

#ifndef KRO_KROPAGESINK_H_
#define KRO_KROPAGESINK_H_

#include <atomic>
#include <string>

#include "vqString.h"

class kroPageSink {
 public:
  kroPageSink() = default;

  kroPageSink(const kroPageSink&) = delete;
  kroPageSink& operator=(const kroPageSink&) = delete;

  // Makes the file at path hold exactly page; with makeFolders, the folders of path that are
  // missing are made first. False, after the message above, when it could not.
  bool write(const vqString& path, const std::string& page, const char* writerName,
             bool makeFolders = false);

  // Pages written, pages found holding their bytes already, and pages that failed.
  int written() const { return written_; }
  int unchanged() const { return unchanged_; }
  int failures() const { return failures_; }

 private:
  std::atomic<int> written_{0};
  std::atomic<int> unchanged_{0};
  std::atomic<int> failures_{0};
};

#endif  // KRO_KROPAGESINK_H_
