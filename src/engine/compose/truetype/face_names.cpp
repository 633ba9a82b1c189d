// The body of the system-font list's name reading: it needs the name-table reader, which lives here.
#include <cstdlib>
#include <cstring>

#include "engine/compose/truetype/truetype_file.h"
#include "engine/graphics/font/sysfont/font_name_text.h"
#include "engine/graphics/font/sysfont/system_font_list.h"

namespace {

constexpr int kEnglish = 0x409;

// The Windows language of the user's locale, as name tables number languages.
int systemLanguage() {
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  for (const char* variable : names) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    const std::string_view lang(value);
    if (lang.starts_with("ko")) return 0x412;
    if (lang.starts_with("ja")) return 0x411;
    if (lang.starts_with("zh_TW") || lang.starts_with("zh_HK")) return 0x404;
    if (lang.starts_with("zh")) return 0x804;
    return kEnglish;
  }
  return kEnglish;
}

std::optional<GString> findName(const TrueTypeFile& file, int language, int nameId) {
  // In the user's language, else the Macintosh record, else US English: most fonts name themselves only there.
  auto name = file.getNameString(3, 1, language, nameId);
  if (!name) name = file.getNameString(1, 0, 0, nameId);
  if (!name && language != kEnglish) name = file.getNameString(3, 1, kEnglish, nameId);
  if (!name) return std::nullopt;
  GString text = name->hasUnicodeMarker() ? utf16ToUtf8(*name) : *name;
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

FaceNames readFaceNames(const std::string& path, int faceIndex) {
  FaceNames names;
  const auto file = TrueTypeFile::load(path, faceIndex);
  if (!file) return names;
  const int language = systemLanguage();
  names.family = findName(*file, language, 1);
  names.postScript = findName(*file, language, 6);
  return names;
}
