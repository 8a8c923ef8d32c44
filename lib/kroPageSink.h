// kroPageSink is the one way a finished page reaches its file. Writers render a page into
// memory (kroPageBuffer) and hand its bytes here with the file's path; the sink writes the
// file, or leaves it as it is when it already holds exactly those bytes (time stamp included,
// so that tools which go by time stamps see only the pages that really changed), and reports
// a page that cannot be written:
//   ERROR: <writerName> could not create page '<path>'
//   <path>: <system error description>
// on standard error, once per page.
//
// A sink keeps no state between pages; separate sinks may write from separate threads.

#ifndef KRO_KROPAGESINK_H_
#define KRO_KROPAGESINK_H_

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

  // The message above, for a page that could not be written for the reason err (an errno).
  static void reportError(const char* writerName, const vqString& path, int err);
};

#endif  // KRO_KROPAGESINK_H_
