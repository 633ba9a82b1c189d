/*
 * Maps the font name of a PDF word or text run to a face name, filling in bold and italic on the
 * way. The word, name and run forms share lookUpFace, which strips the name, asks the engine's
 * system fonts first and the standard PDF names second. Where it finds nothing, defaultFace
 * answers by the toolkit's language.
 */
#include "app/shell/save/pdf_font_face.h"

#include <algorithm>
#include <optional>
#include <string>

#include "app/view/editors/field_font.h"
#include "book/layout/edit/text_run_info.h"
#include "engine/graphics/font/config/global_params.h"
#include "engine/graphics/font/gfxfont/gfx_font.h"
#include "engine/graphics/text/text_word.h"
#include "toolkit/core/resource/resource_manager.h"

using velto::toolkit::CExtResourceManager;

namespace {

QString defaultFace() {
  return CExtResourceManager::Get().GetUserDefaultLanguage() == CExtResourceManager::kKorean ? QStringLiteral("Gulim")
                                                                                             : QStringLiteral("Arial");
}

// The installed face of the name, or none.
std::optional<QString> lookUpFace(std::string_view pdfName, bool& bold, bool& italic) {
  const std::string name = PdfFontLookupName(pdfName);
  // An empty name returns before either lookup, so bold and italic keep the values the caller
  // passed in.
  if (name.empty()) return std::nullopt;
  // Without globalParams the standard PDF names can still answer.
  if (globalParams) {
    if (const std::optional<GString> family = globalParams->getSysFontFamilyName(GString(name), &bold, &italic))
      return QString::fromUtf8(family->getCString());
  }
  if (const char* base14 = MapBase14FontName(name, bold, italic)) return QString::fromLatin1(base14);
  return std::nullopt;
}

}  // namespace

std::string PdfFontLookupName(std::string_view pdfName) {
  std::string name(pdfName);
  const std::size_t plus = name.find('+');
  // Only the first "+" counts. "ABCDEF+Gulim*" becomes "Gulim", while "+Gulim" and "Gulim+" keep
  // their plus; without the last bound "Gulim+" would shrink to an empty name.
  if (plus != std::string::npos && plus > 0 && plus + 1 < name.size()) name.erase(0, plus + 1);
  name.erase(std::remove(name.begin(), name.end(), '*'), name.end());
  return name;
}

QString pdfFontToFaceName(std::string_view pdfName, int fontFlags, bool& bold, bool& italic) {
  const std::optional<QString> face = lookUpFace(pdfName, bold, italic);
  if (!face) return defaultFace();
  // The flag word is the font descriptor's (ISO 32000-1, 9.8.2): its low bits tell fixed pitch and serifs, and only
  // ForceBold tells a bold face that the name does not.
  if (!bold && (fontFlags & kFontBold) != 0) bold = true;
  return *face;
}

QString pdfFontToFaceName(const TextWord& word, bool& bold, bool& italic) {
  // A word without a usable font name leaves both flags as the caller set them.
  if (word.font == nullptr || !word.font->name) return defaultFace();
  return pdfFontToFaceName(word.font->name->view(), word.font->flags, bold, italic);
}

QString pdfFontToFaceNameForRun(const TextRunInfo& run, bool& bold, bool& italic) {
  return lookUpFace(run.fontName, bold, italic).value_or(defaultFace());
}
