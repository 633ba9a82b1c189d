#pragma once

#include "book/core/notify/book_notification.h"

// Notification codes that the view answers and the book's vocabulary leaves unnamed.
namespace view_notification {
// A bulk update begins and ends: the view holds its painting meanwhile. The end may carry a PagePoint to show.
inline constexpr auto kBeginBulkUpdate = static_cast<BookNotification>(13);
inline constexpr auto kEndBulkUpdate = static_cast<BookNotification>(14);
// Show a view record (CPageViewInfo) centred at its zoom.
inline constexpr BookNotification kShowPageView = BookNotification::kZoomToRect;
// Restore a view record (CPageViewInfo) as the history does.
inline constexpr auto kRestoreView = static_cast<BookNotification>(33);
// The book's "EnableAnnotation" or "EnableBookmark" property changed; the argument names it (a QString) or is
// empty for both.
inline constexpr auto kLayerPropertyChanged = static_cast<BookNotification>(3074);

// A page window's relayouts drop their own notifications, but for these. The bulk-update pair must get through, or
// the window stays locked, and so must the book's last word, or the window keeps a book that is gone, and the
// links' going, or a player keeps a clip record that is gone.
inline bool PassesUpdateLock(BookNotification code) {
  return code == kBeginBulkUpdate || code == kEndBulkUpdate || code == BookNotification::kBookDestroyed ||
         code == BookNotification::kLinksResetting;
}
}  // namespace view_notification
