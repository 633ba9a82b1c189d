#pragma once

#include <memory>

#include "engine/graphics/device/output_dev.h"
#include "engine/graphics/text/text_page.h"

// The device through which a page's text is extracted: it draws nothing and collects every glyph into a TextPage.
class TextOutputDev : public OutputDev {
 public:
  TextOutputDev() : page_(std::make_unique<TextPage>(rawOrder_)) {}

  bool upsideDown() override { return true; }
  bool useDrawChar() override { return true; }
  bool useTilingPatternFill() override { return true; }
  bool useShadedFills() override { return true; }
  bool useDrawForm() override { return false; }
  bool useDrawImageXObject() override { return true; }
  bool interpretType3Chars() override { return false; }
  bool needNonText() override { return false; }
  bool needCharCount() override { return false; }
  bool isOk() const { return ok_; }

  void startPage(int pageNum, GfxState* state) override;
  void endPage() override { page_->endPage(); }
  void restoreState(GfxState* state) override { updateFont(state); }
  void updateFont(GfxState* state) override;
  void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX, double originY,
                std::uint32_t code, int nBytes, std::span<const char32_t> u) override;
  void beginActualText(GfxState* state, std::span<const char32_t> u) override;
  void endActualText(GfxState* state) override;
  bool isRectVisible(double x0, double y0, double x1, double y1, RectKind kind, const Matrix* matrix,
                     GfxState* state) override;

  // Records where an image XObject was drawn: the state's unit square, clipped.
  void addImage(GfxState* state, Ref imageRef);

  // Hands over the page collected so far; the device goes on with an empty one.
  std::unique_ptr<TextPage> takeText();
  TextPage& page() { return *page_; }

 private:
  bool rawOrder_ = true;
  bool ok_ = true;
  std::unique_ptr<TextPage> page_;
};
