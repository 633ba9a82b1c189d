// XObjects, inline images, forms, marked content and annotation appearances.

#include "engine/core/base/error.h"
#include "engine/core/stream/stream.h"
#include "engine/graphics/device/output_dev.h"
#include "engine/graphics/gfx/gfx.h"
#include "engine/graphics/lexer/content_lexer.h"
#include "engine/graphics/state/gfx_state.h"

namespace {

void notYetDrawn(const Gfx& gfx, const char* what) {
  error(errUnimplemented, gfx.contentPosition(), "{0:s} not yet drawn", what);
}

}  // namespace

void Gfx::opXObject(std::span<Object> args) {
  (void)args;
  notYetDrawn(*this, "XObject");
}

void Gfx::opBeginImage(std::span<Object> args) {
  (void)args;
  std::unique_ptr<Stream> stream = lexer_->buildInlineImageStream();
  if (!stream) return;
  notYetDrawn(*this, "Inline image");
  // Skip to the end marker in the undecoded data, so that the content goes on behind the image.
  int c1 = lexer_->getChar();
  while (c1 >= 0) {
    const int c2 = lexer_->getChar();
    const int c3 = lexer_->lookChar();
    if (c3 < 0 || (c1 == 'E' && c2 == 'I' && (c3 == ' ' || c3 == '\n' || c3 == '\r' || c3 == '\t' || c3 == '\f')))
      break;
    c1 = c2;
  }
}

void Gfx::opImageData(std::span<Object> args) {
  (void)args;
  error(errSyntaxError, contentPosition(), "Got 'ID' operator");
}

void Gfx::opEndImage(std::span<Object> args) {
  (void)args;
  error(errSyntaxError, contentPosition(), "Got 'EI' operator");
}

void Gfx::opBeginMarkedContent(std::span<Object> args) { (void)args; }
void Gfx::opEndMarkedContent(std::span<Object> args) { (void)args; }
void Gfx::opMarkPoint(std::span<Object> args) { (void)args; }

void Gfx::opBeginIgnoreUndef(std::span<Object> args) {
  (void)args;
  ++ignoreUndef_;
}

void Gfx::opEndIgnoreUndef(std::span<Object> args) {
  (void)args;
  if (ignoreUndef_ > 0) --ignoreUndef_;
}

void Gfx::paintXObject(const std::shared_ptr<GfxXObject>& xObject) { (void)xObject; }
void Gfx::paintRecordedInlineImage(const std::shared_ptr<GfxImageXObject>& image, Stream& stream) {
  (void)image, (void)stream;
}
void Gfx::pushMarkedContent(GfxMarkedContentKind kind, const OCMembership* membership,
                            std::span<const char32_t> actualText) {
  (void)kind, (void)membership, (void)actualText;
}
void Gfx::popMarkedContent() {}
void Gfx::drawAnnot(const Object& appearance, const AnnotBorder* border, bool rotateFlag, double xMin, double yMin,
                    double xMax, double yMax) {
  (void)appearance, (void)border, (void)rotateFlag, (void)xMin, (void)yMin, (void)xMax, (void)yMax;
  notYetDrawn(*this, "Annotation");
}
void Gfx::paintImage(const std::shared_ptr<GfxImageXObject>& image) { (void)image; }
void Gfx::paintPatternImageMask(const Object& stream, int width, int height, bool invert, bool inlineImg) {
  (void)stream, (void)width, (void)height, (void)invert, (void)inlineImg;
}
void Gfx::paintFormXObject(const std::shared_ptr<GfxFormXObject>& form) { (void)form; }
void Gfx::paintSoftMask(const std::shared_ptr<GfxFormXObject>& group, bool alpha, const Function* transfer,
                        const GfxColor& backdrop) {
  (void)group, (void)alpha, (void)transfer, (void)backdrop;
  notYetDrawn(*this, "Soft mask");
}
void Gfx::drawForm(const Object& content, std::shared_ptr<GfxResources> resources, const Matrix& matrix,
                   const std::array<double, 4>& bbox, bool transpGroup, bool softMask,
                   const GfxColorSpace* blendingColorSpace, bool isolated, bool knockout, bool alpha,
                   const Function* transferFunc, const GfxColor* backdropColor) {
  (void)content, (void)resources, (void)matrix, (void)bbox, (void)transpGroup, (void)softMask;
  (void)blendingColorSpace, (void)isolated, (void)knockout, (void)alpha, (void)transferFunc, (void)backdropColor;
  notYetDrawn(*this, "Form");
}
void Gfx::paintInlineImage(Stream& stream, std::shared_ptr<GfxImageXObject> image) { (void)stream, (void)image; }
void Gfx::recordInlineImage(Stream& stream, std::shared_ptr<GfxImageXObject> image) { (void)stream, (void)image; }
