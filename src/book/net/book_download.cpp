#include "book/net/book_download.h"

#include <QString>

#include "book/core/book/pdf_book.h"

void BookDownloadNotifier::postNotify(DownloadNotice notice, std::int64_t value, std::string text) {
  CPDFBookView* view = book_.GetView();
  if (!view) return;
  if (notice == DownloadNotice::Progress) {
    view->PostNotify(BookNotification::kDownloadProgress, NotifyArg::object(QString::fromStdString(text), value));
  } else {
    view->PostNotify(BookNotification::kDownload, value);
  }
}
