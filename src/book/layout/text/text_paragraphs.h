#pragma once

#include "book/layout/text/text_structure_rules.h"

class CTextPageCacheEntry;

namespace text_structure {

// A paragraph of the entry's lines firstLine..lastLine with its counts, box and dominant font, size and colour.
TextBlock* MakeParagraphBlock(Analysis& analysis, const CTextPageCacheEntry& entry, int firstLine, int lastLine,
                              double spacing);
// The entry's lines cut into paragraphs, in line order; the last word of each gets the sentence and paragraph ends.
BlockList MakeParagraphs(Analysis& analysis, const CTextPageCacheEntry& entry);

}  // namespace text_structure
