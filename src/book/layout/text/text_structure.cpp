#include "book/layout/text/text_structure.h"

#include "book/layout/text/text_page_entry.h"

void AnalyseTextStructure(CTextPageCacheEntry& entry, const TextSpace& space) {
  (void)space;
  entry.setStructure({}, {}, {});
}
