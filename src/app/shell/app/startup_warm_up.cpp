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

StartupWarmUp::StartupWarmUp() : fonts_(loadFontList), imagePlugins_(loadImagePlugins) {}

StartupWarmUp::~StartupWarmUp() {
  for (std::thread* thread : {&fonts_, &imagePlugins_})
    if (thread->joinable()) thread->join();
}
