// Reads arbitrary bytes as the painting store's picture of page 1: the first line is the document key, the rest the
// file's bytes. The store loads the key's folder and the page's picture is read as the paint layer reads it.
#include <QDir>
#include <cstddef>
#include <cstdint>

#include "app/shell/painting/painting_store.h"
#include "support/fuzz_qt.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const auto parts = fuzz::SplitFirstLine(fuzz::View(bytes, size));
  if (!parts) return 0;
  const auto& [key, picture] = *parts;
  CPaintingToolData store(fuzz::ScratchFolder());
  const QString folder = store.FolderOf(key);
  if (!QDir().mkpath(folder)) return 0;
  if (!fuzz::WriteFile(folder + "/1.png", picture)) return 0;
  store.Load(key);
  if (const QImage* page = store.GetPage(1)) {
    static volatile QRgb sink;
    sink = page->pixel(page->width() - 1, page->height() - 1);
  }
  QDir(folder).removeRecursively();
  return 0;
}
