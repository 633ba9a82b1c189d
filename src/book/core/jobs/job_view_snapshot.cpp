#include "book/core/jobs/job_view_snapshot.h"

bool JobViewSnapshot::IsPageVisible(int page) const {
  if (viewMode < 3) return page >= spreadStart && page <= spreadStart + (viewMode == 2 ? 1 : 0);
  if (page < 1 || page > pageCount) return false;
  return PageRect(page).intersects(visibleArea);
}

QRect JobViewSnapshot::PageRect(int page) const {
  if (page < firstVisible || page > lastVisible) return {};
  const auto index = static_cast<std::size_t>(page - firstVisible);
  return index < pageRects.size() ? pageRects[index] : QRect();
}
