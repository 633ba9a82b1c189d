#pragma once

// The layout modes of the pages: 0 to 2 show one spread at a time, 3 and 4 scroll.
enum class ViewMode : int { kArticle = 0, kSinglePage = 1, kTwoPages = 2, kOneColumn = 3, kTwoColumns = 4 };

// The book, its settings and its layouts keep the view mode as its number; these tell the numbers apart.
namespace view_mode {

constexpr bool Is(int mode, ViewMode named) { return mode == static_cast<int>(named); }

// The single and the two-page view, where pages turn.
constexpr bool IsPage(int mode) { return Is(mode, ViewMode::kSinglePage) || Is(mode, ViewMode::kTwoPages); }

// The column modes, which scroll through every page.
constexpr bool IsScroll(int mode) { return Is(mode, ViewMode::kOneColumn) || Is(mode, ViewMode::kTwoColumns); }

// The article view and the page modes, which show one spread at a time.
constexpr bool ShowsOneSpread(int mode) { return mode < static_cast<int>(ViewMode::kOneColumn); }

// The pages one spread shows side by side: 2 in the two-page view, else 1.
constexpr int SpreadWidth(int mode) { return Is(mode, ViewMode::kTwoPages) ? 2 : 1; }

}  // namespace view_mode
