#include "app/view/scrap_layer/scrap_file.h"

#include <QDir>
#include <QFile>

#include "book/core/tempfiles/temp_folders.h"

ScrapFile::ScrapFile() {
  const QString folder = GetAppTempDir();
  if (folder.isEmpty()) return;
  QTemporaryFile file(QDir(folder).filePath(QStringLiteral("scrap-XXXXXX.pdf")));
  // The name is ours from here on; the file itself is removed by hand, as writers may put a new one in its place.
  file.setAutoRemove(false);
  if (!file.open()) return;
  path_ = file.fileName();
}

ScrapFile::~ScrapFile() {
  if (!path_.isEmpty()) QFile::remove(path_);
}
