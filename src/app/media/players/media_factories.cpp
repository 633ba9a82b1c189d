#include "app/media/players/media_factories.h"

#include <QMessageBox>

#include "app/view/page_window/page_window.h"

// Players not yet in the program: each one's factory fails the way a factory does when its control cannot be made.
namespace {
IMediaPlayer* fail(PageWindow* owner, const char* text) {
  QMessageBox::warning(owner ? owner->widget() : nullptr, QString(), QString::fromLatin1(text));
  return nullptr;
}
}  // namespace

IMediaPlayer* CreateMediaHTMLPlayer(MediaRendition*, PageWindow* owner, const QRect*) {
  return fail(owner, "Failed to create HTML Player Viewer");
}
