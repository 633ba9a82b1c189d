#pragma once

#include <cstdint>
#include <string>

#include "book/net/http_stream.h"
#include "book/net/open_options.h"

class BookContext;

// The book's page window as the download of a streamed document reaches it: codes 37 and 38, posted from the
// download thread to whichever view the book has bound. Each progress notice carries its own copy of the text.
class BookDownloadNotifier : public DownloadNotifyTarget {
 public:
  explicit BookDownloadNotifier(BookContext& context) : context_(context) {}
  void postNotify(DownloadNotice notice, std::int64_t value, std::string text) override;

 private:
  BookContext& context_;
};
