// The body of the system-font list's name reading: it needs the name-table reader, which lives here.
#include <cstdlib>
#include <cstring>

#include "engine/compose/truetype/truetype_file.h"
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

// A name as UTF-8: UTF-16 records (after their FE FF marker) are converted, others kept as their bytes.
GString toUtf8(const GString& name) {
  if (!name.hasUnicodeMarker()) return name;
  GString out;
  const std::string_view units = name.view().substr(2);
  for (std::size_t i = 0; i + 1 < units.size(); i += 2) {
    char32_t u = (static_cast<unsigned char>(units[i]) << 8) | static_cast<unsigned char>(units[i + 1]);
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < units.size()) {
      const char32_t low = (static_cast<unsigned char>(units[i + 2]) << 8) | static_cast<unsigned char>(units[i + 3]);
      if (low >= 0xDC00 && low < 0xE000) {
        u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (u < 0x80) {
      out.append(static_cast<char>(u));
    } else if (u < 0x800) {
      out.append(static_cast<char>(0xC0 | (u >> 6))).append(static_cast<char>(0x80 | (u & 0x3F)));
    } else if (u < 0x10000) {
      out.append(static_cast<char>(0xE0 | (u >> 12)))
          .append(static_cast<char>(0x80 | ((u >> 6) & 0x3F)))
          .append(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      out.append(static_cast<char>(0xF0 | (u >> 18)))
          .append(static_cast<char>(0x80 | ((u >> 12) & 0x3F)))
          .append(static_cast<char>(0x80 | ((u >> 6) & 0x3F)))
          .append(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return out;
}

std::optional<GString> findName(const TrueTypeFile& file, int language, int nameId) {
  // In the user's language, else the Macintosh record, else US English: most fonts name themselves only there.
  auto name = file.getNameString(3, 1, language, nameId);
  if (!name) name = file.getNameString(1, 0, 0, nameId);
  if (!name && language != kEnglish) name = file.getNameString(3, 1, kEnglish, nameId);
  if (!name) return std::nullopt;
  GString text = toUtf8(*name);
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
