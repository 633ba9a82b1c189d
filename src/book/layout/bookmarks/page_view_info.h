#pragma once

#include <QString>
#include <cstdint>
#include <memory>

// The view state of one personal bookmark, or of one entry of the page window's view history: where the reader
// was, how the window showed it, and the tab's title and colour. The page is a bookmark's identity: at most one
// bookmark per page is loaded from files.
struct CPageViewInfo {
  virtual ~CPageViewInfo() = default;

  // A new bookmark with every value at its default.
  static std::unique_ptr<CPageViewInfo> Create() { return std::make_unique<CPageViewInfo>(); }
  void SetTitle(const QString* text) { title = text ? *text : QString(); }

  QString title;
  int windowCx = 0, windowCy = 0;  // the page window's client size when the bookmark was set
  int scrollX = 0, scrollY = 0;
  float centerX = 0, centerY = 0;  // the page-space point at the window's centre
  int zoom = 100;
  int zoomMode = 0;  // the page window's fit kind; only stored here
  int rotation = 0;
  int page = 0;  // 1-based
  int viewMode = 0;
  std::uint32_t color = 255;  // red in the low byte, then green, then blue
};

// A colour with red in the low byte from its components.
constexpr std::uint32_t MakeTagColor(int r, int g, int b) {
  return static_cast<std::uint32_t>(r & 0xff) | static_cast<std::uint32_t>(g & 0xff) << 8 |
         static_cast<std::uint32_t>(b & 0xff) << 16;
}
constexpr int TagRed(std::uint32_t c) { return static_cast<int>(c & 0xff); }
constexpr int TagGreen(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xff); }
constexpr int TagBlue(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xff); }
