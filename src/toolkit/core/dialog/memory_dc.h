#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <memory>

namespace velto::toolkit {

// Paints an area off screen and copies the result to its target in one go, so that a window that draws in layers
// never shows a half-drawn state. Over a printer it draws straight onto the target.
class CExtMemoryDC {
 public:
  enum Flag : unsigned {
    kUseMemory = 0x01,       // draw into a buffer (never for a printer)
    kFillBackground = 0x02,  // start from the target's background
    kMonochrome = 0x04,      // a one-bit buffer
    kDibSection = 0x08,      // a 32-bit buffer whose pixels the caller may touch
    kKeepMapping = 0x10,     // the buffer's origin is its own top-left corner, not the area's
    kCopyTarget = 0x20,      // start from a copy of the target's pixels
  };

  CExtMemoryDC() = default;
  // A null rectangle covers the target's clip area (or its whole device).
  CExtMemoryDC(QPainter* target, const QRect* rect = nullptr, unsigned flags = kUseMemory | kFillBackground) {
    Prepare(target, rect, flags);
  }
  ~CExtMemoryDC() { Flush(true); }
  CExtMemoryDC(const CExtMemoryDC&) = delete;
  CExtMemoryDC& operator=(const CExtMemoryDC&) = delete;

  void Prepare(QPainter* target, const QRect* rect, unsigned flags);
  // Copies the buffer to the target (when `copy`) and lets the target go.
  void Flush(bool copy = true);

  // Where to draw: the buffer's painter, or the target itself.
  QPainter* painter() { return memory_ ? painter_.get() : target_; }
  bool IsMemory() const { return memory_; }
  const QRect& Rect() const { return rect_; }
  // The buffer's pixels, for a 32-bit buffer.
  uchar* Bits() { return memory_ && !monochrome_ ? image_.bits() : nullptr; }

 private:
  QPainter* target_ = nullptr;
  QRect rect_;
  bool memory_ = false;
  bool monochrome_ = false;
  QImage image_;
  std::unique_ptr<QPainter> painter_;
};

}  // namespace velto::toolkit
