#include "engine/annot/media/media_rendition.h"

void MediaRendition::init(LinkMedia* newOwner) {
  *this = MediaRendition();
  owner = newOwner;
}

void MediaRendition::releaseStrings() {
  extension.clear();
  tempFilePolicy.clear();
  fileName.clear();
  filePath.clear();
  titleLanguage.clear();
  title.clear();
}
