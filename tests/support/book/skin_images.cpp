/*
 * Names a picture after the digest of its encoded file, so it is first saved under a scratch name
 * and then moved.
 */
#include "support/book/skin_images.h"

#include <QFile>

#include "book/core/archive/zip_archive.h"

namespace booktest {

QString saveSkinImage(const QString& folder, const QImage& picture) {
  const QString scratch = folder + "/scratch.png";
  picture.save(scratch, "PNG");
  std::string digest;
  DigestFile(scratch, digest);
  const QString name = QString::fromStdString(digest) + ".png";
  // QFile::rename does not overwrite, so a file already left there by an equal picture has to go
  // first.
  QFile::remove(folder + "/" + name);
  QFile::rename(scratch, folder + "/" + name);
  return name;
}

}  // namespace booktest
