// Reads arbitrary bytes as a skin: the text before the first NUL byte is the current skin's settings file, which
// reads as a button bar and gives the skin's texts, home page and logos; the bytes after it are a bitmap of the skin
// folder, stored under its digest name and named by the bar as its plain image.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "book/core/archive/zip_archive.h"
#include "book/core/skins/skin_button_bar.h"
#include "book/core/skins/skin_location.h"
#include "book/core/skins/skin_profile.h"
#include "support/fuzz_qt.h"

namespace {

const QString kSettings = QStringLiteral("bar.skn");

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartQt();
  SkinLocation::folder() = fuzz::ScratchFolder();
  SkinLocation::fileName() = kSettings;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view input = fuzz::View(bytes, size);
  const std::size_t split = std::min(input.find('\0'), input.size());
  const std::string_view image = split < input.size() ? input.substr(split + 1) : std::string_view();
  const std::string digest = DigestText(std::span(reinterpret_cast<const std::uint8_t*>(image.data()), image.size()));
  const QString imageName = QString::fromStdString(digest) + ".bmp";
  if (!fuzz::WriteFile(SkinLocation::pathOf(imageName), image)) return 0;
  const std::string settings =
      "[Images]\nPlain=" + imageName.toStdString() + "\n" + std::string(input.substr(0, split));
  if (!fuzz::WriteFile(SkinLocation::pathOf(kSettings), settings)) return 0;

  LoadSkinButtonBar(kSettings, [](const QString& name) { return name.isEmpty() ? 0 : 1000 + name.size(); });
  LoadSkinLogoImage(QStringLiteral("Splash"));
  GetSkinHomePageUrls();
  GetSkinString(QStringLiteral("Title"));
  QFile::remove(SkinLocation::pathOf(imageName));
  return 0;
}
