/*
 * Hands download notices on to the bound view and drops them while there is none; progress carries
 * the text and the value together, other notices the value alone.
 */
#include "book/net/book_download.h"

#include <QString>

#include "book/core/context/book_context.h"
#include "book/core/notify/book_notification.h"
#include "book/core/notify/book_view.h"

void BookDownloadNotifier::postNotify(DownloadNotice notice, std::int64_t value, std::string text) {
  CPDFBookView* view = context_.View();
  if (!view) return;
  if (notice == DownloadNotice::Progress) {
    view->PostNotify(BookNotification::kDownloadProgress, NotifyArg::object(QString::fromStdString(text), value));
  } else {
    view->PostNotify(BookNotification::kDownload, value);
  }
}
