#include "app/media/players/media_swf_player.h"

#include <QMessageBox>

#include "app/view/page_window/page_window.h"

IMediaPlayer* CreateMediaSWFPlayer(MediaRendition*, PageWindow* owner, const QRect*) {
  QMessageBox::warning(owner ? owner->widget() : nullptr, QString(),
                       QStringLiteral("Failed to create Media Player Viewer"));
  return nullptr;
}
