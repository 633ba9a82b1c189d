#pragma once

#include <memory>
#include <vector>

#include "book/layout/text/text_block.h"
#include "book/layout/text/text_space.h"

class CTextPageCacheEntry;

// Works out how a page reads: paragraphs from its lines, column sets and article beads, the order of all blocks, then
// rewrites the entry's words and lines in that order and marks sentence ends, paragraph ends and the spaces that
// line breaks stand for. The entry must have lines. space converts the article beads into text space.
void AnalyseTextStructure(CTextPageCacheEntry& entry, const TextSpace& space);
