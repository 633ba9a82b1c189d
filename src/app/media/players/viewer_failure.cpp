#include "app/media/players/viewer_failure.h"

#include <QApplication>
#include <QMessageBox>

#include "app/view/page_window/page_window.h"
#include "toolkit/core/resource/resource_string.h"

namespace {

// Marks the boxes of failed clips, so that a repeated failure finds its own box and not another message.
constexpr char kClipFailureBox[] = "veltoClipFailure";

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
  // A clip that fails each time round its loop says so once: the box still open over the same window with the same
  // text comes forward instead.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* open = qobject_cast<QMessageBox*>(window);
    if (open != nullptr && open->property(kClipFailureBox).toBool() && open->parentWidget() == parent &&
        open->isVisible() && open->text() == text) {
      open->raise();
      open->activateWindow();
      return;
    }
  }
  auto* box = new QMessageBox(QMessageBox::Warning, QString(), text, QMessageBox::Ok, parent);
  box->setProperty(kClipFailureBox, true);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->show();
}
