// Cutting a page's words into lines, and the article bead each word lies in.

#include <algorithm>
#include <cmath>

#include "book/layout/text/pdf_text_engine.h"
#include "book/layout/text/text_word_geometry.h"
#include "engine/core/articles/articles.h"

using namespace text_word;

namespace {

constexpr int kBeadIdScale = 10000;

// The boxes of the page's beads in text space with their ids (thread index × 10000 + bead index), in thread order.
std::vector<std::pair<DRect, int>> beadBoxes(const Articles& articles, int page, const TextSpace& space) {
  std::vector<std::pair<DRect, int>> boxes;
  for (int i = 0; i < articles.getNumArticles(); ++i) {
    const Article* thread = articles.getArticle(i);
    for (int j = 0; thread && j < thread->getNumBeads(); ++j) {
      const ArticleBead* bead = thread->getBead(j);
      if (!bead || bead->getPage() != page) continue;
      const DRect& r = bead->getRect();
      const TextSpacePoint a = space.PageToTextPoint(r.x1, r.y1), b = space.PageToTextPoint(r.x2, r.y2);
      boxes.push_back(
          {{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}, i * kBeadIdScale + j});
    }
  }
  return boxes;
}

std::vector<int> articleIdsOf(const std::vector<TextWord*>& words, const std::vector<std::pair<DRect, int>>& boxes) {
  std::vector<int> ids;
  ids.reserve(words.size());
  for (const TextWord* w : words) {
    int id = -1;
    for (const auto& [box, boxId] : boxes) {
      if (w && w->xMin >= box.x1 && w->yMin >= box.y1 && w->xMax <= box.x2 && w->yMax <= box.y2) {
        id = boxId;
        break;
      }
    }
    ids.push_back(id);
  }
  return ids;
}

TextSpacePoint midpoint(TextSpacePoint a, TextSpacePoint b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// Whether word w no longer continues p's line.
bool startsNewLine(const TextWord& p, const TextWord& w) {
  if (static_cast<unsigned>(w.angle - p.angle + 1) > 2) return true;
  const TextSpacePoint m = midpoint(Top(p, 0), Bottom(p, 0));
  const TextSpacePoint advance{EndOrigin(p).x - FirstOrigin(p).x, EndOrigin(p).y - FirstOrigin(p).y};
  const TextSpacePoint test = midpoint(Top(w, 0), Bottom(w, 0));
  if (SnappedPointLineDistance(m, {m.x + advance.x, m.y + advance.y}, test) >= 0.5 * std::max(p.fontSize, w.fontSize)) {
    return true;
  }
  // A heading word much larger than the text after it ends its line even on the same baseline; a single large
  // initial letter does not.
  const double gap =
      std::fabs(SnappedDistance(FirstOrigin(p), FirstOrigin(w)) - SnappedDistance(FirstOrigin(p), EndOrigin(p)));
  const double larger = std::max(p.fontSize, w.fontSize), smaller = std::min(p.fontSize, w.fontSize);
  return gap > 0.101 * w.fontSize && !SameSize(p.fontSize, w.fontSize) && larger > 2 * smaller && p.count >= 2;
}

}  // namespace

std::optional<std::vector<int>> CPDFTextEngine::BuildLines(int page, CTextPageCacheEntry& entry) {
  if (page < 1 || page > pageCount_) return std::nullopt;
  std::vector<TextWord*>& words = entry.mutableWords();
  if (entry.articles() && !words.empty()) {
    if (const std::optional<TextSpace> space = GetTextSpace(page)) {
      entry.setArticleIds(articleIdsOf(words, beadBoxes(*entry.articles(), page, *space)));
    }
  }
  const std::vector<int>& ids = entry.articleIds();
  std::vector<int> starts;
  TextWord* previous = nullptr;
  for (std::size_t i = 0; i < words.size(); ++i) {
    TextWord* w = words[i];
    if (!w) continue;
    const bool newBead = !ids.empty() && i > 0 && ids[i] != ids[i - 1];
    if (!previous || newBead || startsNewLine(*previous, *w)) {
      if (previous) previous->flags |= text_flag::kLineEnd;
      starts.push_back(static_cast<int>(i));
    }
    previous = w;
  }
  if (previous) previous->flags |= text_flag::kLineEnd;
  return starts;
}
