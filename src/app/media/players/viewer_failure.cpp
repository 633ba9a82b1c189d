#include "app/media/players/viewer_failure.h"

#include <QMessageBox>

#include "app/view/page_window/page_window.h"
#include "toolkit/core/resource/resource_string.h"

namespace {

const char* English(MediaViewer viewer) {
  switch (viewer) {
    case MediaViewer::kMediaPlayer:
      return "Failed to create Media Player Viewer";
    case MediaViewer::kHtmlPlayer:
      return "Failed to create HTML Player Viewer";
    case MediaViewer::kAnimationPlayer:
      return "Failed to create Animation Player Viewer";
    case MediaViewer::kPdfViewer:
      return "Failed to create PDF Viewer";
  }
  return "";
}

}  // namespace

void ShowViewerFailure(PageWindow* owner, MediaViewer viewer) {
  QMessageBox::warning(owner != nullptr ? owner->widget() : nullptr, QString(),
                       velto::toolkit::ResourceString(static_cast<int>(viewer), English(viewer)));
}

void ShowClipFailure(QWidget* parent, const QString& text) {
  // The media framework reports from under load or in a loop of clips: a box that waited there would stop the page,
  // the book's other clips and every other window with it.
  auto* box = new QMessageBox(QMessageBox::Warning, QString(), text, QMessageBox::Ok, parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->show();
}
