#include "app/shell/program/startup_warm_up.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontDatabase>
#include <QImageReader>

#include "book/core/jobs/job_pool.h"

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

// The books' worker threads, which the first page's render would otherwise start.
void startRenderWorkers() { (void)JobPool::Shared(); }

}  // namespace

StartupWarmUp::StartupWarmUp()
    : fonts_(loadFontList), pluginsAndWorkers_([] {
        loadImagePlugins();
        startRenderWorkers();
      }) {}

StartupWarmUp::~StartupWarmUp() {
  for (std::thread* thread : {&fonts_, &pluginsAndWorkers_})
    if (thread->joinable()) thread->join();
}
