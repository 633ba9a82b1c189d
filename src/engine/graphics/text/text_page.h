#pragma once

#include <map>
#include <memory>
#include <span>
#include <vector>

#include "engine/graphics/text/text_char.h"
#include "engine/graphics/text/text_word.h"

class GfxFont;
class GfxState;

// Characters on one line, in position order.
using TextRun = std::vector<TextChar>;

// The rectangle of an image drawn on the page, in device space and clipped.
struct TextImageRect {
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  Ref ref{0, 0};
};

// The text of one page: characters collected into runs while the page is drawn, words once it has ended.
class TextPage {
 public:
  explicit TextPage(bool rawOrder = true) : rawOrder_(rawOrder) {}
  TextPage(const TextPage&) = delete;
  TextPage& operator=(const TextPage&) = delete;
  ~TextPage();

  // Frees everything and takes the page size from the state (0 0 without one).
  void reset(const GfxState* state);
  void updateFont(const GfxState& state);
  // c holds the geometry, colour and drawing state; the rest comes from the page.
  void addChar(TextChar c, std::uint32_t code, int nBytes, std::span<const char32_t> u);
  void beginActualText(std::span<const char32_t> u);
  void endActualText();
  void addImage(const GfxState& state, Ref ref);
  void endPage();

  // Word building, fed by endPage.
  void addCharToWord(const TextChar& c);
  void endWord();

  TextWord* firstWord() const { return firstWord_; }
  const std::vector<TextImageRect>& images() const { return images_; }
  const std::vector<std::unique_ptr<TextFontInfo>>& fonts() const { return fonts_; }
  double pageWidth() const { return pageWidth_; }
  double pageHeight() const { return pageHeight_; }
  bool rawOrder() const { return rawOrder_; }
  // Over-printed copies of characters (fake bold, shadows) are dropped unless this is switched off; on by default.
  void setRemoveDuplicates(bool on) { removeDuplicates_ = on; }
  bool removeDuplicates() const { return removeDuplicates_; }

 private:
  void closeRun();
  void finishRun(TextRun run);
  void removeAgainstFinished(TextRun& run);
  std::size_t reopenLastFinished();
  void applyActualText();
  void unindexRun(std::size_t index);
  bool handleAccent(TextChar& c);
  void freeWords();

  std::vector<TextRun> runs_;  // finished
  TextRun current_;
  bool haveLast_ = false;
  TextChar last_;  // last character added
  // Finished runs by the line coordinate of their first character: y of horizontal runs, x of vertical ones.
  std::multimap<double, std::size_t> horizontalRuns_, verticalRuns_;
  std::vector<std::size_t> slantedRuns_;
  std::vector<TextImageRect> images_;
  bool rawOrder_ = true;
  bool removeDuplicates_ = true;
  double pageWidth_ = 0, pageHeight_ = 0;
  TextWord* word_ = nullptr;  // current word
  int contentPos_ = 0;
  const TextFontInfo* font_ = nullptr;
  std::shared_ptr<GfxFont> gfxFont_;  // the state's font, for script tests
  double fontSize_ = 0;
  int endWordNesting_ = 0;
  std::vector<char32_t> actualText_;
  int actualTextLeft_ = 0;
  std::size_t actualTextStart_ = 0;
  TextWord* firstWord_ = nullptr;
  TextWord* lastWord_ = nullptr;
  std::vector<std::unique_ptr<TextFontInfo>> fonts_;
  // Word building: the last character fed.
  bool haveWordLast_ = false;
  TextChar wordLast_;
};
