#include "book/core/jobs/job_view_snapshot.h"

#include <tuple>

#include "book/layout/geometry/view_mode.h"

JobViewSnapshot JobViewSnapshot::Of(const LayoutSnapshot& layout, int viewRotation, int zoomPercent) {
  const LayoutGeometry& geometry = *layout.geometry;
  JobViewSnapshot view;
  view.viewMode = layout.ViewMode();
  view.spreadStart = geometry.inputs.spreadStart;
  view.pageCount = layout.PageCount();
  view.visibleArea = layout.visibleArea;
  view.viewRotation = viewRotation;
  view.zoomPercent = zoomPercent;
  // A tile is placed on its page's rectangle before it is compared with the visible area, in the page modes too,
  // where a zoomed page may be scrolled far from the origin.
  if (geometry.IsScrollMode()) {
    std::tie(view.firstVisible, view.lastVisible) = geometry.PagesMeeting(layout.visibleArea);
  } else {
    view.firstVisible = view.spreadStart;
    view.lastVisible = view.spreadStart + view_mode::SpreadWidth(view.viewMode) - 1;
  }
  for (int page = view.firstVisible; page <= view.lastVisible; ++page) {
    view.pageRects.push_back(geometry.PageWindowRect(page));
  }
  return view;
}

bool JobViewSnapshot::IsPageVisible(int page) const {
  if (view_mode::ShowsOneSpread(viewMode))
    return page >= spreadStart && page <= spreadStart + view_mode::SpreadWidth(viewMode) - 1;
  if (page < 1 || page > pageCount) return false;
  return PageRect(page).intersects(visibleArea);
}

QRect JobViewSnapshot::PageRect(int page) const {
  if (page < firstVisible || page > lastVisible) return {};
  const auto index = static_cast<std::size_t>(page - firstVisible);
  return index < pageRects.size() ? pageRects[index] : QRect();
}
