#pragma once

#include <QString>

// Where the painting store keeps a document's pictures: one folder per document key inside "Painting". A key is a
// name from the document, so it may hold anything; it is written so that it is always one plain folder there.
namespace painting_folder {

// Letters, digits, '-', '_' and a '.' that does not lead stay as they are; every other character becomes %XX of
// each of its UTF-8 bytes, so "../x" can never leave the folder and two keys never share one.
QString FolderNameForKey(const QString& key);

// The page of a picture file's name ("12.png" is page 12); 0 when the name before the extension is no number.
int PageOfFileName(const QString& fileName);

}  // namespace painting_folder
