#pragma once

#include <vector>

class CTextPageCacheEntry;
struct TextBlock;

// The marks that copying and search read on an analysed page's words: where paragraphs really end, where a line
// break stands for a space and where sentences end, and right-to-left lines turned into reading order.

// Paragraph ends between consecutive paragraphs that continue one another (the next column, the next line).
void MarkParagraphContinuations(CTextPageCacheEntry& entry, const std::vector<TextBlock*>& paragraphs);
// Reverses Hebrew and Arabic words and reorders the lines they dominate.
void TurnRightToLeftLines(CTextPageCacheEntry& entry, TextBlock& paragraph);
// Sentence ends and spaces at the paragraph's line ends.
void MarkSentenceEnds(CTextPageCacheEntry& entry, const TextBlock& paragraph);
