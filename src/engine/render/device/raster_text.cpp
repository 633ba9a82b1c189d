// Fonts and text of the raster device: loading a font's program at the first character after a change, the
// fallback for characters a substituted composite font lacks, the text render modes and the text clip.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/base/error.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/font/config/global_params.h"
#include "engine/graphics/font/fontfile/font_program_truetype.h"
#include "engine/graphics/font/gfxfont/builtin_fonts.h"
#include "engine/graphics/font/gfxfont/gfx_8bit_font.h"
#include "engine/graphics/font/gfxfont/gfx_cid_font.h"
#include "engine/graphics/state/gfx_state.h"
#include "engine/render/device/raster_blend_functions.h"
#include "engine/render/device/raster_out_font_file_id.h"
#include "engine/render/device/raster_output_dev.h"

namespace {

constexpr int kSubstituteCount = 12;
constexpr std::string_view kFallbackFontName = "DroidSansFallback";

GString displayName(const GfxFont& font) { return font.getName() ? *font.getName() : GString("(unnamed)"); }

bool isNonMarking(const std::shared_ptr<GfxColorSpace>& space) { return space && space->isNonMarking(); }

// The glyphs of a substituted font are narrowed when the document's widths are on average narrower than the
// substitute's, so that its words keep their lengths: by the mean of the average and the narrowest ratio.
double substituteWidthFactor(const Gfx8BitFont& font, int substIdx) {
  const BuiltinFont* builtin = findBuiltinFont(base14SubstituteName(substIdx));
  if (!builtin) return 1;
  double smallest = 1, sum = 0;
  int count = 0;
  for (int code = 0; code < 256; ++code) {
    const std::string& name = font.getEncoding()[static_cast<std::size_t>(code)];
    if (name.size() != 1 || !std::isalnum(static_cast<unsigned char>(name[0]))) continue;
    const double w = font.getWidth(static_cast<std::uint8_t>(code));
    const std::optional<double> s = builtin->width(name);
    if (!s || !(w > 0.01) || !(*s > 10)) continue;
    const double r = w / (*s * 0.001);
    smallest = std::min(smallest, r);
    sum += r;
    ++count;
  }
  if (count == 0 || sum / count >= 1) return 1;
  return (sum / count + smallest) / 2;
}

// The TrueType code-to-glyph map of a simple font, or nothing when the program does not open.
std::vector<int> simpleTrueTypeMap(const GfxFont& font, const GString& source, int faceIndex, bool fromMemory) {
  const auto* simple = dynamic_cast<const Gfx8BitFont*>(&font);
  if (!simple) return {};
  std::unique_ptr<FontProgramTrueType> program = fromMemory ? FontProgramTrueType::make(source.bytes(), faceIndex)
                                                            : FontProgramTrueType::load(source.str(), faceIndex);
  if (!program) return {};
  std::vector<int> map = simple->getCodeToGIDMap(*program);
  // A TrueType program standing in for another kind of font has no glyph 0 to show: its .notdef box is left out.
  if (font.getType() != GfxFontType::TrueType && font.getType() != GfxFontType::TrueTypeOT) {
    for (int& gid : map) {
      if (gid == 0) gid = -1;
    }
  }
  return map;
}

}  // namespace

bool RasterOutputDev::fontTooLarge(GfxState* state) const {
  const double size = state->getTransformedFontSize();
  return !std::isfinite(size) || size > 10 * (state->getHDPI() + state->getVDPI());
}

std::array<double, 4> RasterOutputDev::fontTextMatrix(GfxState* state) {
  const GfxState::Matrix& tm = state->getTextMat();
  const double size = state->getFontSize(), scale = state->getHorizScaling();
  return {size * tm[0] * scale, size * tm[1] * scale, size * tm[2], size * tm[3]};
}

std::shared_ptr<RasterFontFile> RasterOutputDev::loadFontFile(const GfxFont& font) {
  const Ref ref = font.getID();
  auto id = std::make_unique<RasterOutFontFileID>(ref.num, ref.gen, -1);
  if (std::shared_ptr<RasterFontFile> file = fontEngine_->getFontFile(*id)) return file;

  std::optional<GfxFontLoc> loc = font.locateFont(xref_);
  GString source;
  bool fromMemory = false;
  int faceIndex = 0;
  for (bool ignoreEmbedded = false;;) {
    if (!loc) {
      error(errSyntaxError, -1, "Couldn't find a font for '{0:t}'", displayName(font));
      return nullptr;
    }
    if (loc->where == GfxFontLoc::Where::File) {
      source = loc->path;
      faceIndex = loc->faceIndex;
      if (loc->substituteIndex >= 0) id->setSubstIdx(loc->substituteIndex);
      break;
    }
    std::optional<std::vector<std::uint8_t>> bytes = font.readEmbFontFile(xref_);
    if (!bytes || (bytes->empty() && ignoreEmbedded)) return nullptr;
    if (!bytes->empty()) {
      source = GString(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
      fromMemory = true;
      break;
    }
    // An empty embedded program: look for the font elsewhere, as if none were embedded.
    ignoreEmbedded = true;
    loc = font.locateFont(xref_, true);
  }

  const std::shared_ptr<const CharCodeToUnicode> toUnicode = font.getToUnicode();
  const auto* cidFont = dynamic_cast<const GfxCIDFont*>(&font);
  std::shared_ptr<RasterFontFile> file;
  std::unique_ptr<RasterFontFileID> fileID = std::move(id);
  switch (loc->type) {
    case GfxFontType::Type1:
    case GfxFontType::Type1C:
    case GfxFontType::Type1COT: {
      const auto* simple = dynamic_cast<const Gfx8BitFont*>(&font);
      std::span<const std::string> encoding;
      if (simple) encoding = simple->getEncoding();
      file = fontEngine_->loadType1Font(fileID, source, fromMemory, encoding, toUnicode.get());
      break;
    }
    case GfxFontType::TrueType:
    case GfxFontType::TrueTypeOT: {
      std::vector<int> map = simpleTrueTypeMap(font, source, faceIndex, fromMemory);
      file = fontEngine_->loadTrueTypeFont(fileID, source, faceIndex, fromMemory, std::move(map));
      break;
    }
    case GfxFontType::CIDType0:
    case GfxFontType::CIDType0C:
      file = fontEngine_->loadCIDFont(fileID, source, fromMemory);
      break;
    case GfxFontType::CIDType0COT: {
      std::vector<int> map;
      if (cidFont && !cidFont->getCIDToGID().empty()) {
        map = cidFont->getCIDToGID();
      } else if (!fromMemory && toUnicode) {
        // An embedded program's CIDs are its own; the engine reads them from its charset. Only an installed
        // font needs the detour through Unicode.
        map = fontEngine_->makeUnicodeCodeToGIDMap(source, faceIndex, false, toUnicode.get(), {});
      }
      file = fontEngine_->loadOpenTypeCFFFont(fileID, source, fromMemory, std::move(map));
      break;
    }
    case GfxFontType::CIDType2:
    case GfxFontType::CIDType2OT: {
      std::vector<int> map;
      if (!fromMemory) {
        if (toUnicode) {
          map = fontEngine_->makeUnicodeCodeToGIDMap(source, faceIndex, false, toUnicode.get(), {});
        } else {
          error(errSyntaxError, -1, "Couldn't find a mapping to Unicode for font '{0:t}'", displayName(font));
        }
      } else if (cidFont) {
        map = cidFont->getCIDToGID();
      }
      file = fontEngine_->loadTrueTypeFont(fileID, source, faceIndex, fromMemory, std::move(map));
      break;
    }
    default:
      return nullptr;
  }
  if (!file) error(errSyntaxError, -1, "Couldn't create a font for '{0:t}'", displayName(font));
  return file;
}

void RasterOutputDev::doUpdateFont(GfxState* state) {
  needFontUpdate_ = false;
  font_.reset();
  const std::shared_ptr<GfxFont>& gfxFont = state->getFont();
  if (!gfxFont || !fontEngine_ || gfxFont->getType() == GfxFontType::Type3 || fontTooLarge(state)) return;
  std::shared_ptr<RasterFontFile> file = loadFontFile(*gfxFont);
  if (!file) return;
  std::array<double, 4> textMat = fontTextMatrix(state);
  const int substIdx = file->getID().getSubstIdx();
  if (substIdx >= 0 && substIdx < kSubstituteCount) {
    if (const auto* simple = dynamic_cast<const Gfx8BitFont*>(gfxFont.get())) {
      const double factor = substituteWidthFactor(*simple, substIdx);
      textMat[0] *= factor;
      textMat[1] *= factor;
    }
  }
  font_ = fontEngine_->getFont(file, textMat, rasterizer_->getState().matrix);
}

std::shared_ptr<RasterFont> RasterOutputDev::getFallbackFont(GfxState* state) {
  const std::shared_ptr<GfxFont>& gfxFont = state->getFont();
  if (!gfxFont || !fontEngine_ || gfxFont->getType() == GfxFontType::Type3 || fontTooLarge(state) ||
      gfxFont->getEmbeddedFontID().num >= 0 || !gfxFont->isCIDFont()) {
    return nullptr;
  }
  const Ref ref = gfxFont->getID();
  auto id = std::make_unique<RasterOutFontFileID>(ref.num, RasterOutFontFileID::kFallbackGeneration, -1);
  std::shared_ptr<RasterFontFile> file = fontEngine_->getFontFile(*id);
  if (!file) {
    if (!globalParams) return nullptr;
    std::optional<FontFileRecord> record = globalParams->findFontFile(GString(kFallbackFontName));
    if (!record) {
      const auto hit = globalParams->findSystemFontFile(GString(kFallbackFontName));
      if (hit && (hit->type == SystemFontType::TrueType || hit->type == SystemFontType::TrueTypeCollection)) {
        record = FontFileRecord{hit->path, hit->faceIndex};
      }
    }
    if (!record) return nullptr;
    const std::optional<GfxFontLoc> own = gfxFont->locateFont(xref_);
    auto isOwn = [&own](const FontFileRecord& r) {
      return own && own->where == GfxFontLoc::Where::File && own->path == r.path && own->faceIndex == r.faceIndex;
    };
    if (isOwn(*record)) {
      const auto* cidFont = static_cast<const GfxCIDFont*>(gfxFont.get());
      record = globalParams->findCCFontFile(cidFont->getCollection());
      if (!record || isOwn(*record)) return nullptr;
    }
    std::vector<int> map;
    const std::shared_ptr<const CharCodeToUnicode> toUnicode = gfxFont->getToUnicode();
    if (toUnicode) {
      map = fontEngine_->makeUnicodeCodeToGIDMap(record->path, record->faceIndex, false, toUnicode.get(), {});
    } else {
      error(errSyntaxError, -1, "Couldn't find a mapping to Unicode for font '{0:t}'", displayName(*gfxFont));
    }
    std::unique_ptr<RasterFontFileID> fileID = std::move(id);
    GString source = record->path;
    file = fontEngine_->loadTrueTypeFont(fileID, source, record->faceIndex, false, std::move(map));
    if (!file) {
      error(errSyntaxError, -1, "Couldn't create a font for '{0:t}'", displayName(*gfxFont));
      return nullptr;
    }
  }
  return fontEngine_->getFont(file, fontTextMatrix(state), rasterizer_->getState().matrix);
}

void RasterOutputDev::drawChar(GfxState* state, double x, double y, double /*dx*/, double /*dy*/, double originX,
                               double originY, std::uint32_t code, int /*nBytes*/, std::span<const char32_t> u) {
  const int render = state->getRender() & 7;
  if (render == 3) return;
  if (needFontUpdate_) doUpdateFont(state);
  if (!font_) return;
  const int glyph = static_cast<int>(code);
  std::shared_ptr<RasterFont> font = font_;
  if (!u.empty() && u[0] != 32 && !font->hasGlyph(glyph)) {
    font = getFallbackFont(state);
    if (!font) return;
  }

  const double gx = x - originX, gy = y - originY;
  const bool addsToClip = render >= 4;
  if (!addsToClip && !rasterizer_->isCharVisible(gx, gy, font->getGlyphW(), font->getGlyphH())) return;
  const bool doFill = !(render & 1) && !isNonMarking(state->getFillColorSpace());
  const bool doStroke = ((render & 3) == 1 || (render & 3) == 2) && !isNonMarking(state->getStrokeColorSpace());

  std::unique_ptr<RasterPath> outline;
  if (doStroke || addsToClip) {
    outline = font->getGlyphPath(glyph);
    if (outline) outline->offset(gx, gy);
  }
  if (doFill || doStroke) drawGlyph(*font, glyph, gx, gy, outline.get(), doFill, doStroke);
  if (addsToClip && outline) {
    if (textClipPath_) {
      textClipPath_->append(*outline);
    } else {
      textClipPath_ = std::move(outline);
    }
  }
}

void RasterOutputDev::drawGlyph(RasterFont& font, int code, double x, double y, const RasterPath* outline, bool doFill,
                                bool doStroke) {
  RasterState& st = rasterizer_->getState();
  const RasterColor fillColor = st.fillColor, strokeColor = st.strokeColor;
  const bool strokeAdjust = st.strokeAdjust;
  if (hasTextColor_) {
    RasterColor override = textColor_;
    if (colorMode_ == rasterModeMono1 || colorMode_ == rasterModeMono8) {
      override[0] = static_cast<std::uint8_t>(rasterLuminosity(textColor_[0], textColor_[1], textColor_[2]));
    }
    const RasterColor black = {0, 0, 0};
    auto isBlack = [&](const RasterColor& c) {
      return colorMode_ == rasterModeMono1 || colorMode_ == rasterModeMono8 ? c[0] == 0 : c == black;
    };
    if (doFill && (textColorMode_ == 0 || isBlack(st.fillColor))) st.fillColor = override;
    if (doStroke && (textColorMode_ == 0 || isBlack(st.strokeColor))) st.strokeColor = override;
  }
  if (doFill && !doStroke) {
    (void)rasterizer_->fillChar(x, y, code, font);
  } else if (outline) {
    st.strokeAdjust = false;
    if (doFill) (void)rasterizer_->fill(*outline, false);
    (void)rasterizer_->stroke(*outline);
  }
  st.fillColor = fillColor;
  st.strokeColor = strokeColor;
  st.strokeAdjust = strokeAdjust;
}

void RasterOutputDev::endTextObject(GfxState* /*state*/) {
  if (!textClipPath_) return;
  (void)rasterizer_->clipToPath(*textClipPath_, false);
  textClipPath_.reset();
}
