#include "book/annots/folders/annotation_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString GetAnnotationFolder() {
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty()) documents = QDir::homePath() + QStringLiteral("/Documents");
  return GetAnnotationFolderIn(documents);
}

QString GetAnnotationFolderIn(const QString& documentsFolder) {
  if (documentsFolder.isEmpty()) return {};
  QString folder = documentsFolder + u'/' + kAnnotationProfileFolder + QStringLiteral("/Annotation");
  // mkpath answers true for an existing directory and false when a plain file holds one of the names.
  if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) return {};
  return folder;
}
