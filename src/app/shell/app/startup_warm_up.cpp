#include "app/shell/app/startup_warm_up.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontDatabase>
#include <QImageReader>

namespace {

void loadImagePlugins() {
  // Bytes that no format claims: every plugin is loaded to be asked, as the first picture read by content would.
  QByteArray bytes("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  (void)reader.canRead();
}

void loadFontList() { (void)QFontDatabase::families(); }

}  // namespace

StartupWarmUp::StartupWarmUp()
    : thread_([] {
        loadImagePlugins();
        loadFontList();
      }) {}

StartupWarmUp::~StartupWarmUp() {
  if (thread_.joinable()) thread_.join();
}
