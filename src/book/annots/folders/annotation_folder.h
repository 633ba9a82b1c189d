#pragma once

#include <QString>

// The folder in which a user's annotation side files, automatic bookmark files and shared notes are kept: the
// user's documents folder (XDG_DOCUMENTS_DIR, else ~/Documents), the program's profile folder and "Annotation".
// Each folder is made when missing. Empty when the folder cannot be made or a file stands in its way.
QString GetAnnotationFolder();

// The same under another documents folder, for tests and for callers that choose their own.
QString GetAnnotationFolderIn(const QString& documentsFolder);

// The name of the program's profile folder inside the documents folder.
inline const QString kAnnotationProfileFolder = QStringLiteral("DorodOdiziz3.0");
