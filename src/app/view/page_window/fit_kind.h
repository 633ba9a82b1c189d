#pragma once

// How the zoom of a page window follows the window.
enum class FitKind : int { kNone = 0, kPage = 1, kWidth = 2, kHeight = 3, kSpreadPage = 4 };
