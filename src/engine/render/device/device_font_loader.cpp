// Finding and loading the programs of a document's fonts for the output devices: embedded, installed or a standard
// substitute, with the code-to-glyph maps each kind needs.
#include "engine/render/device/device_font_loader.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/base/error.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/font/config/global_params.h"
#include "engine/graphics/font/fontfile/font_program_truetype.h"
#include "engine/graphics/font/gfxfont/builtin_fonts.h"
#include "engine/graphics/font/gfxfont/gfx_8bit_font.h"
#include "engine/graphics/font/gfxfont/gfx_cid_font.h"
#include "engine/graphics/state/gfx_state.h"
#include "engine/render/device/raster_out_font_file_id.h"

namespace {

constexpr int kSubstituteCount = 12;
constexpr std::string_view kFallbackFontName = "DroidSansFallback";
// The character collections, in the order the installed faces for them are chosen.
constexpr std::string_view kCollections[] = {"Adobe-Korea1", "Adobe-Japan1", "Adobe-CNS1", "Adobe-GB1"};

GString displayName(const GfxFont& font) { return font.getName() ? *font.getName() : GString("(unnamed)"); }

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

std::shared_ptr<RasterFontFile> DeviceFontLoader::loadFontFile(const GfxFont& font) {
  const Ref ref = font.getID();
  auto id = std::make_unique<RasterOutFontFileID>(ref.num, ref.gen, -1, font.getRevision());
  if (std::shared_ptr<RasterFontFile> file = engine_.getFontFile(*id)) return file;
  std::optional<Source> source = locateSource(font, false);
  if (!source) return nullptr;
  std::shared_ptr<RasterFontFile> file = loadSource(font, *source, ref);
  if (!file && source->known) error(errSyntaxError, -1, "Couldn't create a font for '{0:t}'", displayName(font));
  // A damaged or truncated embedded program does not lose the text: the font is drawn with the installed font or
  // substitute it would have had without one.
  if (!file && source->fromMemory) {
    source = locateSource(font, true);
    if (source && !source->fromMemory) file = loadSource(font, *source, ref);
  }
  return file;
}

std::shared_ptr<RasterFontFile> DeviceFontLoader::loadSource(const GfxFont& font, Source& source, Ref ref) {
  std::unique_ptr<RasterFontFileID> fileID = std::make_unique<RasterOutFontFileID>(
      ref.num, ref.gen, source.substituteIndex >= 0 ? source.substituteIndex : -1, font.getRevision());
  return loadSource(font, source, fileID);
}

std::optional<DeviceFontLoader::Source> DeviceFontLoader::locateSource(const GfxFont& font, bool ignoreEmbedded) {
  std::optional<GfxFontLoc> loc = font.locateFont(xref_, ignoreEmbedded);
  for (;;) {
    if (!loc) {
      error(errSyntaxError, -1, "Couldn't find a font for '{0:t}'", displayName(font));
      return std::nullopt;
    }
    if (loc->where == GfxFontLoc::Where::File)
      return Source{loc->type, loc->path, false, loc->faceIndex, loc->substituteIndex};
    std::optional<std::vector<std::uint8_t>> bytes = font.readEmbFontFile(xref_);
    if (!bytes || (bytes->empty() && ignoreEmbedded)) return std::nullopt;
    if (!bytes->empty()) {
      return Source{loc->type, GString(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())),
                    true, 0, -1};
    }
    // An empty embedded program: look for the font elsewhere, as if none were embedded.
    ignoreEmbedded = true;
    loc = font.locateFont(xref_, true);
  }
}

std::shared_ptr<RasterFontFile> DeviceFontLoader::loadSource(const GfxFont& font, Source& src,
                                                             std::unique_ptr<RasterFontFileID>& fileID) {
  const std::shared_ptr<const CharCodeToUnicode> toUnicode = font.getToUnicode();
  const auto* cidFont = dynamic_cast<const GfxCIDFont*>(&font);
  GString& source = src.bytesOrPath;
  const bool fromMemory = src.fromMemory;
  const int faceIndex = src.faceIndex;
  switch (src.type) {
    case GfxFontType::Type1:
    case GfxFontType::Type1C:
    case GfxFontType::Type1COT: {
      const auto* simple = dynamic_cast<const Gfx8BitFont*>(&font);
      std::span<const std::string> encoding;
      if (simple) encoding = simple->getEncoding();
      return engine_.loadType1Font(fileID, source, fromMemory, encoding, toUnicode.get());
    }
    case GfxFontType::TrueType:
    case GfxFontType::TrueTypeOT: {
      std::vector<int> map = simpleTrueTypeMap(font, source, faceIndex, fromMemory);
      return engine_.loadTrueTypeFont(fileID, source, faceIndex, fromMemory, std::move(map));
    }
    case GfxFontType::CIDType0:
    case GfxFontType::CIDType0C:
      return engine_.loadCIDFont(fileID, source, fromMemory);
    case GfxFontType::CIDType0COT: {
      std::vector<int> map;
      if (cidFont && !cidFont->getCIDToGID().empty()) {
        map = cidFont->getCIDToGID();
      } else if (!fromMemory && toUnicode) {
        // An embedded program's CIDs are its own; the engine reads them from its charset. Only an installed
        // font needs the detour through Unicode.
        map = engine_.makeUnicodeCodeToGIDMap(source, faceIndex, false, toUnicode.get(), {});
      }
      return engine_.loadOpenTypeCFFFont(fileID, source, fromMemory, std::move(map));
    }
    case GfxFontType::CIDType2:
    case GfxFontType::CIDType2OT: {
      std::vector<int> map;
      if (!fromMemory) {
        if (toUnicode) {
          map = engine_.makeUnicodeCodeToGIDMap(source, faceIndex, false, toUnicode.get(), {});
        } else {
          error(errSyntaxError, -1, "Couldn't find a mapping to Unicode for font '{0:t}'", displayName(font));
        }
      } else if (cidFont) {
        map = cidFont->getCIDToGID();
      }
      return engine_.loadTrueTypeFont(fileID, source, faceIndex, fromMemory, std::move(map));
    }
    default:
      src.known = false;
      return nullptr;
  }
}

std::shared_ptr<RasterFontFile> DeviceFontLoader::loadFallbackFile(const GfxFont& font, const RasterFontFile* shown) {
  const GfxFont* gfxFont = &font;
  // An embedded program lacks only what the document never shows; a substitute standing in for a damaged one may
  // lack anything.
  const bool substituted = shown && shown->getID().getSubstIdx() >= 0;
  if (gfxFont->getType() == GfxFontType::Type3 || (gfxFont->getEmbeddedFontID().num >= 0 && !substituted) ||
      !gfxFont->isCIDFont()) {
    return nullptr;
  }
  const Ref ref = gfxFont->getID();
  auto id = std::make_unique<RasterOutFontFileID>(ref.num, RasterOutFontFileID::kFallbackGeneration, -1);
  std::shared_ptr<RasterFontFile> file = engine_.getFontFile(*id);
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
      const auto* cidFont = static_cast<const GfxCIDFont*>(gfxFont);
      record = globalParams->findCCFontFile(cidFont->getCollection());
      // The face chosen for the font's own collection may be the very face that lacks the character (an installed
      // fallback face has no Latin letters): then the face of another collection stands in.
      for (std::string_view collection : kCollections) {
        if (record && !isOwn(*record)) break;
        record = globalParams->findCCFontFile(GString(collection));
      }
      if (!record || isOwn(*record)) return nullptr;
    }
    std::vector<int> map;
    const std::shared_ptr<const CharCodeToUnicode> toUnicode = gfxFont->getToUnicode();
    if (toUnicode) {
      map = engine_.makeUnicodeCodeToGIDMap(record->path, record->faceIndex, false, toUnicode.get(), {});
    } else {
      error(errSyntaxError, -1, "Couldn't find a mapping to Unicode for font '{0:t}'", displayName(*gfxFont));
    }
    std::unique_ptr<RasterFontFileID> fileID = std::move(id);
    GString source = record->path;
    file = engine_.loadTrueTypeFont(fileID, source, record->faceIndex, false, std::move(map));
    if (!file) {
      error(errSyntaxError, -1, "Couldn't create a font for '{0:t}'", displayName(*gfxFont));
      return nullptr;
    }
  }
  return file;
}

bool DeviceFontLoader::fontTooLarge(GfxState* state) {
  const double size = state->getTransformedFontSize();
  return !std::isfinite(size) || size > 10 * (state->getHDPI() + state->getVDPI());
}

std::array<double, 4> DeviceFontLoader::fontTextMatrix(GfxState* state, double widthFactor) {
  const GfxState::Matrix& tm = state->getTextMat();
  const double size = state->getFontSize(), scale = state->getHorizScaling() * widthFactor;
  return {size * tm[0] * scale, size * tm[1] * scale, size * tm[2], size * tm[3]};
}

double DeviceFontLoader::glyphWidthFactor(GfxState* state, const RasterFontFile* file, std::uint32_t code) {
  const int substIdx = file ? file->getID().getSubstIdx() : -1;
  if (substIdx < 0 || substIdx >= kSubstituteCount || code > 255) return 1;
  const auto* simple = dynamic_cast<const Gfx8BitFont*>(state->getFont().get());
  const BuiltinFont* builtin = findBuiltinFont(base14SubstituteName(substIdx));
  if (!simple || !builtin) return 1;
  const std::string& name = simple->getEncoding()[code];
  const std::optional<double> own = name.empty() ? std::nullopt : builtin->width(name);
  const double declared = simple->getWidth(static_cast<std::uint8_t>(code));
  if (!own || !(*own > 10) || !(declared > 0.01)) return 1;
  // A width from the file stretches a glyph at most four times either way, a near match is left as it is, and the
  // rest goes in steps of 1/64, so that a page needs only a few variants of a font.
  constexpr double kMinFactor = 0.25, kMaxFactor = 4, kNearOne = 0.02, kSteps = 64;
  const double factor = std::clamp(declared / (*own * 0.001), kMinFactor, kMaxFactor);
  if (std::fabs(factor - 1) < kNearOne) return 1;
  return std::round(factor * kSteps) / kSteps;
}

std::shared_ptr<RasterFont> FittedFonts::get(double factor, const std::function<std::shared_ptr<RasterFont>()>& make) {
  for (const auto& [held, font] : fonts_) {
    if (held == factor) return font;
  }
  std::shared_ptr<RasterFont> font = make();
  if (fonts_.size() >= kMaxFonts) fonts_.erase(fonts_.begin());
  fonts_.emplace_back(factor, font);
  return font;
}
