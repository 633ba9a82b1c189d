/*
 * Fills the tags from the block appended to the book's file, leaving them alone when path, file or
 * block yields nothing, and empties the in-PDF list at closing.
 */
#include "book/layout/bookmarks/book_bookmarks.h"

#include "book/core/environment/text_helpers.h"
#include "engine/core/custom/custom_data_dict.h"

void BookBookmarks::ReadAppendedTags(const QString& path) {
  CCustomDataDict directory;
  if (path.isEmpty() || !directory.ReadFromFile(GString(CStringToUtf8(path)))) return;
  const CCustomData* block = directory.Lookup("ColoredBookmark");
  if (block && block->length() > 0) tags_.LoadFromArchive(block->data());
}

void BookBookmarks::Close(bool documentLoaded) {
  pdfList_.FreeAll();
  if (!documentLoaded) return;
  tags_.RemoveTag(-1);
  tags_.SetModified(false);
}
