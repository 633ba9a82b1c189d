#include "book/net/book_download.h"

#include <QString>

#include "book/annots/list/annot_list.h"
#include "book/core/context/book_context.h"
#include "book/core/context/book_type.h"
#include "book/core/document/my_pdf.h"
#include "book/core/jobs/book_jobs.h"
#include "book/core/notify/book_notification.h"
#include "book/core/notify/book_view.h"
#include "book/core/notify/book_window.h"
#include "book/core/prompts/book_prompts.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/bookmarks/book_bookmarks.h"
#include "book/layout/clipboard/book_selections.h"
#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/geometry/book_geometry.h"
#include "book/layout/geometry/book_layout.h"
#include "book/layout/geometry/layout_snapshot.h"
#include "book/layout/images/book_page_images.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/pageturn/book_page_turn.h"
#include "book/layout/tags/book_tags.h"
#include "book/layout/text/pdf_text_engine.h"

void BookDownloadNotifier::postNotify(DownloadNotice notice, std::int64_t value, std::string text) {
  CPDFBookView* view = context_.View();
  if (!view) return;
  if (notice == DownloadNotice::Progress) {
    view->PostNotify(BookNotification::kDownloadProgress, NotifyArg::object(QString::fromStdString(text), value));
  } else {
    view->PostNotify(BookNotification::kDownload, value);
  }
}
