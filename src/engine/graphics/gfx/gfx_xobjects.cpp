// XObjects, inline images, forms, marked content and annotation appearances.

#include <algorithm>
#include <cmath>

#include "engine/core/base/checked_size.h"
#include "engine/core/base/error.h"
#include "engine/core/optcontent/oc_membership.h"
#include "engine/core/stream/stream.h"
#include "engine/core/unicode/pdf_doc_encoding.h"
#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/color/gfx_image_color_map.h"
#include "engine/graphics/device/output_dev.h"
#include "engine/graphics/gfx/annot_border.h"
#include "engine/graphics/gfx/gfx.h"
#include "engine/graphics/lexer/content_lexer.h"
#include "engine/graphics/resources/gfx_xobject.h"
#include "engine/graphics/state/gfx_state.h"

namespace {

bool isPatternSpace(const std::shared_ptr<GfxColorSpace>& space) {
  return space && space->getMode() == GfxColorSpaceMode::Pattern;
}

// Whether a form's own resources hold a graphics state of this opacity, for strokes or fills, as the appearances
// that writers make for an annotation with a constant opacity do (this program's own too, also once saved): those
// are not faded a second time.
bool carriesOpacity(const Dict& form, double opacity) {
  const Object states = form.lookup("Resources").dictLookup("ExtGState");
  if (!states.isDict()) return false;
  const Dict& dict = *states.getDict();
  for (int i = 0; i < dict.getLength(); ++i) {
    const Object state = dict.getVal(i);
    for (const char* key : {"CA", "ca"}) {
      const Object value = state.dictLookup(key);
      if (value.isNum() && std::fabs(value.getNum() - opacity) < 1e-4) return true;
    }
  }
  return false;
}

bool isWhite(int c) { return c == 0 || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The bytes an inline image's samples take, or nothing when the size cannot be held.
std::optional<std::int64_t> inlineImageBytes(const GfxImageXObject& image) {
  std::int64_t bitsPerRow = image.width;
  if (!image.imageMask) {
    auto bits = checkedMul(bitsPerRow, std::int64_t{image.colorMap->getNumPixelComps()} * image.colorMap->getBits());
    if (!bits) return std::nullopt;
    bitsPerRow = *bits;
  }
  auto bytes = checkedMul(image.height, (bitsPerRow + 7) / 8);
  if (!bytes || *bytes > kMaxBufferBytes) return std::nullopt;
  return bytes;
}

// Whether a row of the image's samples, and of its mask's, fits the memory of one image; reports the image that
// does not, which is then left out and the rest of the page drawn.
bool rowsFitImageBudget(const GfxImageXObject& image, std::int64_t position) {
  const auto samples = [](const GfxImageXObject& img) {
    const int comps = img.imageMask || !img.colorMap ? 1 : std::max(img.colorMap->getNumPixelComps(), 1);
    return std::int64_t{std::max(img.width, 0)} * comps;
  };
  std::int64_t widest = samples(image);
  if (image.maskImage) widest = std::max(widest, samples(*image.maskImage));
  if (widest <= kMaxImageRowSamples) return true;
  error(errSyntaxError, position, "Image rows of {0:lld} samples are too large to draw", widest);
  return false;
}

// An ActualText string as Unicode: UTF-16BE after its byte order mark, else PDFDocEncoding.
std::vector<char32_t> actualTextToUnicode(const GString& s) {
  std::vector<char32_t> text;
  const std::string_view bytes = s.view();
  if (bytes.size() >= 2 && static_cast<std::uint8_t>(bytes[0]) == 0xfe && static_cast<std::uint8_t>(bytes[1]) == 0xff) {
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      text.push_back(
          static_cast<char32_t>((static_cast<std::uint8_t>(bytes[i]) << 8) | static_cast<std::uint8_t>(bytes[i + 1])));
    }
  } else {
    for (char c : bytes) text.push_back(pdfDocEncodingToUnicode(static_cast<std::uint8_t>(c)));
  }
  return text;
}

}  // namespace

//----- Do

void Gfx::opXObject(std::span<Object> args) {
  const std::string_view name = args[0].getName();
  std::shared_ptr<GfxXObject> xObject = res_.lookupXObject(name);
  if (!xObject) {
    error(errSyntaxError, contentPosition(), "XObject '{0:s}' is wrong type", name);
    return;
  }
  if (recording()) {
    opList_->recordXObject(std::move(xObject));
  } else {
    paintXObject(xObject);
  }
}

void Gfx::paintXObject(const std::shared_ptr<GfxXObject>& xObject) {
  if (!ocVisible_ && !out_->needCharCount()) return;
  GfxState* state = state_.get();
  switch (xObject->getKind()) {
    case GfxXObject::kImage: {
      // Images hold no characters to count, so hidden ones are never drawn.
      if (!ocVisible_) return;
      auto image = std::static_pointer_cast<GfxImageXObject>(xObject);
      if (!out_->isRectVisible(0, 0, 1, 1, OutputDev::RectKind::Image, nullptr, state)) return;
      if (out_->useDrawImageXObject()) {
        out_->drawImageXObject(state, image.get());
      } else if (out_->needNonText()) {
        paintImage(image);
      }
      break;
    }
    case GfxXObject::kForm: {
      auto form = std::static_pointer_cast<GfxFormXObject>(xObject);
      if (out_->useDrawForm() && form->getKey().num > 0) {
        out_->drawForm(form->getKey());
      } else {
        paintFormXObject(form);
      }
      break;
    }
    case GfxXObject::kPostScript:
      out_->psXObject(xObject->getObj(), static_cast<const GfxPSXObject&>(*xObject).level1);
      break;
    default:
      error(errSyntaxError, contentPosition(), "XObject subtype is missing or wrong type");
      break;
  }
}

//----- images

void Gfx::paintImage(const std::shared_ptr<GfxImageXObject>& image) {
  GfxState* state = state_.get();
  if (!rowsFitImageBudget(*image, contentPosition()) || !out_->acceptImage(state, image.get())) return;
  if (!ocShows(image->oc.get())) return;
  const Object& obj = image->getObj();
  if (image->imageMask) {
    if (isPatternSpace(state->getFillColorSpace())) {
      paintPatternImageMask(obj, image->width, image->height, image->invert, false);
    } else {
      out_->drawImageMask(state, obj, image->width, image->height, image->invert, false);
    }
  } else if (image->hasSMask && image->maskImage && image->maskImage->colorMap) {
    const GfxImageXObject& mask = *image->maskImage;
    // The soft mask's matte colour in the unit range, for the devices to take the pre-blending out again.
    std::array<double, 32> matte{};
    for (int i = 0; i < mask.nMatte; ++i) matte[static_cast<std::size_t>(i)] = mask.matte[i] / 255.0;
    std::span<const double> matteSpan;
    if (mask.hasMatte) matteSpan = std::span<const double>(matte.data(), static_cast<std::size_t>(mask.nMatte));
    out_->drawSoftMaskedImage(state, obj, image->width, image->height, *image->colorMap, mask.getObj(), mask.width,
                              mask.height, *mask.colorMap, matteSpan);
  } else if (image->hasMask && image->maskImage) {
    const GfxImageXObject& mask = *image->maskImage;
    out_->drawMaskedImage(state, obj, image->width, image->height, *image->colorMap, mask.getObj(), mask.width,
                          mask.height, mask.invert);
  } else {
    std::span<const int> maskColors;
    if (image->hasMaskColors) {
      maskColors = std::span<const int>(image->maskColors.data(), static_cast<std::size_t>(2 * image->nMaskColors));
    }
    out_->drawImage(state, obj, image->width, image->height, *image->colorMap, maskColors, false);
  }
}

void Gfx::paintPatternImageMask(const Object& stream, int width, int height, bool invert, bool inlineImg) {
  saveState();
  GfxState* state = state_.get();
  out_->setSoftMaskFromImageMask(state, stream, width, height, invert, inlineImg);
  state->resetPath();
  state->moveTo(0, 0);
  state->lineTo(1, 0);
  state->lineTo(1, 1);
  state->lineTo(0, 1);
  state->closePath();
  fillWithPattern(true);
  state->resetPath();
  restoreState();
}

//----- inline images

void Gfx::opBeginImage(std::span<Object> args) {
  (void)args;
  std::unique_ptr<Stream> stream = lexer_->buildInlineImageStream();
  if (!stream) return;
  std::shared_ptr<GfxImageXObject> image = res_.parseInlineImage(*stream);
  Object streamObj = Object::stream(std::move(stream));
  if (image) {
    if (recording()) {
      recordInlineImage(streamObj, std::move(image));
    } else {
      paintInlineImage(streamObj, std::move(image));
    }
  }
  skipInlineImageData();
}

void Gfx::skipInlineImageData() {
  // In the undecoded data: the end marker is "EI" followed by white space (or the end of the content).
  int c1 = lexer_->getChar();
  while (c1 >= 0) {
    const int c2 = lexer_->getChar();
    const int c3 = lexer_->lookChar();
    if (c3 < 0 || (c1 == 'E' && c2 == 'I' && isWhite(c3))) break;
    c1 = c2;
  }
}

void Gfx::recordInlineImage(const Object& streamObj, std::shared_ptr<GfxImageXObject> image) {
  const std::optional<std::int64_t> count = inlineImageBytes(*image);
  if (!count) {
    error(errSyntaxError, contentPosition(), "Inline image is too large");
    return;
  }
  // Only what the data really holds is kept: a damaged image may claim far more than it has.
  std::vector<std::uint8_t> bytes;
  Stream& stream = *streamObj.getStream();
  stream.reset();
  constexpr std::int64_t kBlock = 65536;
  while (static_cast<std::int64_t>(bytes.size()) < *count) {
    const std::size_t at = bytes.size();
    bytes.resize(at + static_cast<std::size_t>(std::min(kBlock, *count - static_cast<std::int64_t>(at))));
    const int got = stream.getBlock(std::span(bytes).subspan(at));
    bytes.resize(at + static_cast<std::size_t>(std::max(got, 0)));
    if (got <= 0) break;
  }
  stream.close();
  bytes.shrink_to_fit();
  opList_->recordInlineImage(std::move(image), std::move(bytes));
}

void Gfx::paintInlineImage(const Object& streamObj, std::shared_ptr<GfxImageXObject> image) {
  GfxState* state = state_.get();
  // The end marker of an image too wide to draw is found by looking for it: its size is no guide.
  if (!rowsFitImageBudget(*image, contentPosition())) return;
  if (ocVisible_ && out_->acceptImage(state, image.get())) {
    drawInlineImage(*image, streamObj);
    return;
  }
  // The device never reads it: pass over the data so that the end marker is found behind it.
  const std::optional<std::int64_t> count = inlineImageBytes(*image);
  Stream& stream = *streamObj.getStream();
  stream.reset();
  if (count) stream.discardChars(*count);
  stream.close();
}

void Gfx::paintRecordedInlineImage(const std::shared_ptr<GfxImageXObject>& image, const Object& stream) {
  if (!image || !ocVisible_ || !rowsFitImageBudget(*image, contentPosition()) ||
      !out_->acceptImage(state_.get(), image.get())) {
    return;
  }
  drawInlineImage(*image, stream);
}

void Gfx::drawInlineImage(const GfxImageXObject& image, const Object& stream) {
  GfxState* state = state_.get();
  if (image.imageMask) {
    if (isPatternSpace(state->getFillColorSpace())) {
      paintPatternImageMask(stream, image.width, image.height, image.invert, true);
    } else {
      out_->drawImageMask(state, stream, image.width, image.height, image.invert, true);
    }
  } else {
    out_->drawImage(state, stream, image.width, image.height, *image.colorMap, {}, true);
  }
}

void Gfx::opImageData(std::span<Object> args) {
  (void)args;
  // Damaged content, not a fault of ours: reported as such, so that no alarm is raised on every drawing.
  error(errSyntaxError, contentPosition(), "Got 'ID' operator");
}

void Gfx::opEndImage(std::span<Object> args) {
  (void)args;
  error(errSyntaxError, contentPosition(), "Got 'EI' operator");
}

//----- forms

void Gfx::paintFormXObject(const std::shared_ptr<GfxFormXObject>& form) {
  if (formDepth_ > kMaxFormDepth) return;
  GfxState* state = state_.get();
  if (!out_->isRectVisible(form->bbox[0], form->bbox[1], form->bbox[2], form->bbox[3], OutputDev::RectKind::Form,
                           &form->matrix, state)) {
    return;
  }
  const bool savedOcVisible = ocVisible_;
  if (!ocShows(form->oc.get())) {
    if (!out_->needCharCount()) return;
    ocVisible_ = false;
  }
  GfxOpRecorder* savedList = opList_;
  std::shared_ptr<GfxOpRecorder> list;
  if (!useFormList(form->getKey(), form->getObj(), form->resources, list)) {
    ocVisible_ = savedOcVisible;
    return;
  }
  opList_ = list.get();
  ++formDepth_;
  const Object& content = form->getObj();
  out_->beginForm(state, content, form->matrix, form->bbox, OutputDev::FormKind::XObject);
  drawForm(content, form->resources, form->matrix, form->bbox, form->transpGroup, false, form->blendingColorSpace.get(),
           form->isolated, form->knockout);
  out_->endForm(state_.get(), content, OutputDev::FormKind::XObject);
  --formDepth_;
  opList_ = savedList;
  ocVisible_ = savedOcVisible;
}

bool Gfx::useFormList(Ref key, const Object& content, const std::shared_ptr<GfxResources>& resources,
                      std::shared_ptr<GfxOpRecorder>& list) {
  // Direct content has no key to keep a list under: it is always interpreted.
  if (recordingLevel_ < 0 || key.num <= 0 || !hasOpListCache()) return true;
  list = recordOpList(key, content, resources);
  // Without a list at a level that records, the recording was cancelled: nothing is drawn.
  return list || recordingLevel_ == 0;
}

void Gfx::paintSoftMask(const std::shared_ptr<GfxFormXObject>& group, bool alpha, const Function* transfer,
                        const GfxColor& backdrop) {
  if (formDepth_ > kMaxSoftMaskDepth) return;
  GfxState* state = state_.get();
  if (!out_->isRectVisible(group->bbox[0], group->bbox[1], group->bbox[2], group->bbox[3], OutputDev::RectKind::Form,
                           &group->matrix, state) &&
      out_->setEmptySoftMask(state)) {
    return;
  }
  GfxOpRecorder* savedList = opList_;
  std::shared_ptr<GfxOpRecorder> list;
  if (!useFormList(group->getKey(), group->getObj(), group->resources, list)) return;
  opList_ = list.get();
  ++formDepth_;
  out_->beginForm(state, Object::null(), group->matrix, group->bbox, OutputDev::FormKind::AppearanceOrSoftMask);
  drawForm(group->getObj(), group->resources, group->matrix, group->bbox, true, true, group->blendingColorSpace.get(),
           group->isolated, group->knockout, alpha, transfer, &backdrop);
  out_->endForm(state_.get(), Object::null(), OutputDev::FormKind::AppearanceOrSoftMask);
  --formDepth_;
  opList_ = savedList;
}

void Gfx::drawForm(const Object& content, std::shared_ptr<GfxResources> resources, const Matrix& matrix,
                   const std::array<double, 4>& bbox, bool transpGroup, bool softMask,
                   const GfxColorSpace* blendingColorSpace, bool isolated, bool knockout, bool alpha,
                   const Function* transferFunc, const GfxColor* backdropColor) {
  ContentGuard guard(*this, content);
  if (!guard.entered()) {
    error(errSyntaxError, -1, "Loop in content streams");
    return;
  }
  const bool pushed = resources != nullptr;
  if (pushed) pushResources(std::move(resources));
  std::unique_ptr<GfxState> saved = beginIsolatedState();
  GfxState* state = state_.get();
  state->resetPath();
  ContentLexer* savedLexer = lexer_;

  state->concatCTM(matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5]);
  out_->updateCTM(state, matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5]);
  auto clipToBox = [&] {
    state->moveTo(bbox[0], bbox[1]);
    state->lineTo(bbox[2], bbox[1]);
    state->lineTo(bbox[2], bbox[3]);
    state->lineTo(bbox[0], bbox[3]);
    state->closePath();
    state->clip();
    out_->clip(state);
    state->resetPath();
  };
  clipToBox();

  const bool group = softMask || transpGroup;
  if (group) {
    if (state->getBlendMode() != 0) {
      state->setBlendMode(0);
      out_->updateBlendMode(state);
    }
    if (state->getFillOpacity() != 1) {
      state->setFillOpacity(1);
      out_->updateFillOpacity(state);
    }
    if (state->getStrokeOpacity() != 1) {
      state->setStrokeOpacity(1);
      out_->updateStrokeOpacity(state);
    }
    out_->resetSoftMask(state);
    out_->beginTransparencyGroup(state, bbox, blendingColorSpace, isolated, knockout, softMask);
    // The group's own surface starts unclipped: the box is clipped again there, or a turned box would fill its
    // whole upright bounding rectangle.
    clipToBox();
  }
  const Matrix savedBaseMatrix = baseMatrix_;
  baseMatrix_ = state->getCTM();

  display(content, false);

  if (group) {
    // A q that the group's content left open was saved on the group's surface: it is restored there, before the
    // device goes back to the surface beneath, or those restores would pop the states saved around the group.
    restoreUnbalancedSaves();
    out_->endTransparencyGroup(state_.get());
  }
  lexer_ = savedLexer;
  baseMatrix_ = savedBaseMatrix;
  endIsolatedState(std::move(saved));
  if (pushed) popResources();

  if (softMask) {
    out_->setSoftMask(state_.get(), bbox, alpha, transferFunc, backdropColor ? *backdropColor : GfxColor{});
  } else if (transpGroup) {
    out_->paintTransparencyGroup(state_.get(), bbox);
  }
}

Gfx::ContentGuard::ContentGuard(Gfx& gfx, const Object& content) : gfx_(gfx) {
  GfxContentId id;
  id.ref = gfxObjectKey(content);
  if (id.ref.num <= 0) id.address = content.isStream() ? static_cast<const void*>(content.getStream()) : &content;
  enter(id);
}

Gfx::ContentGuard::ContentGuard(Gfx& gfx, Ref key) : gfx_(gfx) {
  if (key.num > 0)
    enter(GfxContentId{key, nullptr});
  else
    entered_ = true;
}

void Gfx::ContentGuard::enter(const GfxContentId& id) {
  auto& stack = gfx_.contentStack_;
  entered_ = std::find(stack.begin(), stack.end(), id) == stack.end();
  if (!entered_) return;
  stack.push_back(id);
  pushed_ = true;
}

Gfx::ContentGuard::~ContentGuard() {
  if (pushed_) gfx_.contentStack_.pop_back();
}

//----- marked content and compatibility sections

void Gfx::opBeginMarkedContent(std::span<Object> args) {
  const std::string_view tag = args[0].getName();
  GfxMarkedContentKind kind = GfxMarkedContentKind::Other;
  std::shared_ptr<const OCMembership> membership;
  std::vector<char32_t> text;
  if (tag == "OC" && args.size() == 2 && args[1].isName()) {
    membership = res_.lookupProperties(args[1].getName());
    if (membership) kind = GfxMarkedContentKind::OptionalContent;
  } else if (tag == "Span" && args.size() == 2 && args[1].isDict()) {
    Object actualText = args[1].dictLookup("ActualText");
    if (actualText.isString()) {
      text = actualTextToUnicode(actualText.getString());
      kind = GfxMarkedContentKind::ActualText;
    }
  }
  if (recording()) {
    opList_->recordBeginMarkedContent(kind, std::move(membership), std::move(text));
  } else {
    pushMarkedContent(kind, membership.get(), text);
  }
}

bool Gfx::ocShows(const OCMembership* membership) const {
  return !membership || out_->showsAllOptionalContent() || membership->isVisible();
}

void Gfx::pushMarkedContent(GfxMarkedContentKind kind, const OCMembership* membership,
                            std::span<const char32_t> actualText) {
  const bool saved = ocVisible_;
  if (kind == GfxMarkedContentKind::OptionalContent) {
    // Asked at every drawing, so a recorded list follows the layers' switches.
    ocVisible_ = ocVisible_ && ocShows(membership);
  } else if (kind == GfxMarkedContentKind::ActualText) {
    out_->beginActualText(state_.get(), actualText);
  }
  markedContent_.push_back({kind, saved});
}

void Gfx::opEndMarkedContent(std::span<Object> args) {
  (void)args;
  if (recording()) {
    opList_->recordEndMarkedContent();
  } else {
    popMarkedContent();
  }
}

void Gfx::popMarkedContent() {
  if (markedContent_.empty()) {
    error(errSyntaxWarning, opList_ ? -1 : contentPosition(), "Mismatched EMC operator");
    return;
  }
  const GfxMarkedContent entry = markedContent_.back();
  markedContent_.pop_back();
  if (entry.kind == GfxMarkedContentKind::OptionalContent) {
    ocVisible_ = entry.savedOcVisible;
  } else if (entry.kind == GfxMarkedContentKind::ActualText) {
    out_->endActualText(state_.get());
  }
}

void Gfx::opMarkPoint(std::span<Object> args) {
  if (!printCommands_) return;
  std::printf("  mark point: %.*s ", static_cast<int>(args[0].getName().size()), args[0].getName().data());
  if (args.size() == 2) std::printf("%s", args[1].isName() ? std::string(args[1].getName()).c_str() : "<<...>>");
  std::printf("\n");
  std::fflush(stdout);
}

void Gfx::opBeginIgnoreUndef(std::span<Object> args) {
  (void)args;
  ++ignoreUndef_;
}

void Gfx::opEndIgnoreUndef(std::span<Object> args) {
  (void)args;
  if (ignoreUndef_ > 0) --ignoreUndef_;
}

//----- annotation appearances

namespace {

// The matrix that keeps a no-rotate annotation upright on a page turned by 90, 180 or 270 degrees; W and H are the
// appearance's width and height.
std::optional<std::array<double, 6>> uprightRotation(int rotate, double w, double h) {
  switch (rotate) {
    case 90:
      return std::array<double, 6>{0, 1, -1, 0, h, 0};
    case 180:
      return std::array<double, 6>{-1, 0, 0, -1, w, h};
    case 270:
      // Its translation is the width: with the height, an appearance that is not square moved off its place.
      return std::array<double, 6>{0, -1, 1, 0, 0, w};
    default:
      return std::nullopt;
  }
}

// Whether the segments p-q and r-s cross, each point an (x, y) pair of the quadrilateral's eight numbers.
bool segmentsCross(const std::array<double, 8>& v, int p, int q, int r, int s) {
  const auto side = [&v](int a, int b, int c) {
    const double turn =
        (v[2 * b] - v[2 * a]) * (v[2 * c + 1] - v[2 * a + 1]) - (v[2 * b + 1] - v[2 * a + 1]) * (v[2 * c] - v[2 * a]);
    return (turn > 0) - (turn < 0);
  };
  return side(p, q, r) * side(p, q, s) < 0 && side(r, s, p) * side(r, s, q) < 0;
}

// QuadPoints come round the edge, as ISO 32000-1 (12.5.6.10) describes them, or as the upper pair then the lower,
// as writers store lines of text; in the second order the edge runs 0, 1, 3, 2. The corners in edge order, and
// the lower edge as its first two.
std::array<int, 4> edgeOrder(const std::array<double, 8>& q) {
  return segmentsCross(q, 1, 2, 3, 0) ? std::array{2, 3, 1, 0} : std::array{0, 1, 2, 3};
}

}  // namespace

void Gfx::drawAnnot(const Object& appearance, const AnnotBorder* border, bool rotateFlag, double xMin, double yMin,
                    double xMax, double yMax, double opacity) {
  GfxState* state = state_.get();
  if (!out_->isRectVisible(xMin, yMin, xMax, yMax, OutputDev::RectKind::Annotation, nullptr, state)) return;
  if (xMin == xMax || yMin == yMax) return;
  if (!border) {
    drawAnnotAppearance(appearance, rotateFlag, xMin, yMin, xMax, yMax, opacity);
  } else if (border->width > 0) {
    drawAnnotBorder(*border, xMin, yMin, xMax, yMax);
  }
}

void Gfx::drawAnnotAppearance(const Object& appearance, bool rotateFlag, double xMin, double yMin, double xMax,
                              double yMax, double opacity) {
  Object fetched = appearance.fetch(docContext_.xref);
  if (!fetched.isStream()) return;
  const Dict* dict = fetched.streamGetDict();
  std::array<double, 4> bbox{};
  Matrix m{1, 0, 0, 1, 0, 0};
  if (!gfxReadNumberArray(dict->lookup("BBox"), bbox)) return;
  if (!gfxReadNumberArray(dict->lookup("Matrix"), m)) m = {1, 0, 0, 1, 0, 0};
  std::shared_ptr<GfxResources> resources = GfxResources::create(docContext_, dict->lookupNF("Resources"));

  // The box through the matrix, scaled and moved onto the annotation's rectangle.
  const double xs[4] = {bbox[0], bbox[0], bbox[2], bbox[2]};
  const double ys[4] = {bbox[1], bbox[3], bbox[1], bbox[3]};
  double fxMin = 0, fyMin = 0, fxMax = 0, fyMax = 0;
  for (int i = 0; i < 4; ++i) {
    const double x = m[0] * xs[i] + m[2] * ys[i] + m[4];
    const double y = m[1] * xs[i] + m[3] * ys[i] + m[5];
    if (i == 0 || x < fxMin) fxMin = x;
    if (i == 0 || x > fxMax) fxMax = x;
    if (i == 0 || y < fyMin) fyMin = y;
    if (i == 0 || y > fyMax) fyMax = y;
  }
  const int rotate = state_->getRotate();
  const bool sideways = rotateFlag && (rotate / 90) % 2 != 0;
  const double sx = fxMin == fxMax ? 1 : (sideways ? yMax - yMin : xMax - xMin) / (fxMax - fxMin);
  const double sy = fyMin == fyMax ? 1 : (sideways ? xMax - xMin : yMax - yMin) / (fyMax - fyMin);
  m = {m[0] * sx, m[1] * sy, m[2] * sx, m[3] * sy, xMin - fxMin * sx + sx * m[4], yMin - fyMin * sy + sy * m[5]};
  if (rotateFlag) {
    if (auto r = uprightRotation(rotate, fxMax - fxMin, fyMax - fyMin)) {
      const auto [a, b, c, d, e, f] = *r;
      m = {a * m[0] + b * m[2], a * m[1] + b * m[3],        c * m[0] + d * m[2],
           c * m[1] + d * m[3], e * m[0] + f * m[2] + m[4], e * m[1] + f * m[3] + m[5]};
      for (double& v : m) v = std::clamp(v, -1e10, 1e10);
    }
  }

  // Appearances are drawn as they are each time: they are never recorded.
  const int savedLevel = recordingLevel_;
  GfxOpRecorder* savedList = opList_;
  recordingLevel_ = -1;
  opList_ = nullptr;
  // The annotation's constant opacity covers the whole appearance at once, as a group, so that shapes overlapping
  // inside it do not show through one another.
  const bool faded = opacity < 1 && !carriesOpacity(*dict, opacity);
  std::unique_ptr<GfxState> saved;
  if (faded) {
    saved = beginIsolatedState();
    state_->setFillOpacity(opacity);
    state_->setStrokeOpacity(opacity);
    out_->updateFillOpacity(state_.get());
    out_->updateStrokeOpacity(state_.get());
  }
  out_->beginForm(state_.get(), appearance, m, bbox, OutputDev::FormKind::AppearanceOrSoftMask);
  drawForm(appearance, std::move(resources), m, bbox, faded);
  out_->endForm(state_.get(), appearance, OutputDev::FormKind::AppearanceOrSoftMask);
  if (faded) endIsolatedState(std::move(saved));
  recordingLevel_ = savedLevel;
  opList_ = savedList;
}

void Gfx::drawAnnotBorder(const AnnotBorder& border, double xMin, double yMin, double xMax, double yMax) {
  std::unique_ptr<GfxState> saved = beginIsolatedState();
  GfxState* state = state_.get();
  const std::shared_ptr<GfxColorSpace>& space = state->getStrokeColorSpace();
  if (!space || space->getMode() != GfxColorSpaceMode::DeviceRGB) {
    state->setStrokePattern(nullptr);
    state->setStrokeColorSpace(GfxColorSpace::create(GfxColorSpaceMode::DeviceRGB, docContext_.gfxCaches()));
    out_->updateStrokeColorSpace(state);
  }
  GfxColor color;
  color.c[0] = dblToColComp(border.red);
  color.c[1] = dblToColComp(border.green);
  color.c[2] = dblToColComp(border.blue);
  state->setStrokeColor(color);
  out_->updateStrokeColor(state);
  // Border widths and dashes are meant in device pixels, whatever the page's scale.
  double unit = state->transformWidth(1);
  if (!(unit > 0)) unit = 1;
  state->setLineWidth(border.width / unit);
  out_->updateLineWidth(state);
  const double half = state->getLineWidth() * 0.5;
  if (border.style == AnnotBorder::kDashed && !border.dash.empty()) {
    std::vector<double> dash;
    for (double d : border.dash) dash.push_back(d / unit);
    state->setLineDash(std::move(dash), 0);
    out_->updateLineDash(state);
  }
  state->resetPath();
  const bool underline = border.style == AnnotBorder::kUnderline;
  if (underline) {
    state->setLineCap(0);
    out_->updateLineCap(state);
  } else {
    state->setLineJoin(0);
    out_->updateLineJoin(state);
  }
  if (!border.shapes.empty()) {
    for (const auto& q : border.shapes) {
      const std::array<int, 4> corner = edgeOrder(q);
      state->moveTo(q[2 * corner[0]], q[2 * corner[0] + 1]);
      state->lineTo(q[2 * corner[1]], q[2 * corner[1] + 1]);
      if (underline) continue;
      state->lineTo(q[2 * corner[2]], q[2 * corner[2] + 1]);
      state->lineTo(q[2 * corner[3]], q[2 * corner[3] + 1]);
      state->closePath();
    }
  } else if (underline) {
    state->moveTo(xMin, yMin + half);
    state->lineTo(xMax, yMin + half);
  } else {
    state->moveTo(xMin + half, yMin + half);
    state->lineTo(xMax - half, yMin + half);
    state->lineTo(xMax - half, yMax - half);
    state->lineTo(xMin + half, yMax - half);
    state->closePath();
  }
  out_->stroke(state);
  endIsolatedState(std::move(saved));
}
