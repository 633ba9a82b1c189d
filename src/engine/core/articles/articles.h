#pragma once

#include <memory>
#include <vector>

#include "engine/core/articles/article.h"

// A set of article threads: the document's, with all their beads, or those with beads on one page, each holding
// only that page's beads. Built on request and owned by the caller; nothing in it points into the document.
class Articles {
 public:
  Articles() = default;
  // The document's articles from the catalog's Threads value (fetched); threads without good beads are left out.
  Articles(const Object& threads, RefResolver* xref, const PageNumberLookup& pageOf);
  // The articles that have beads in a page's B array (fetched), each with those beads in B order.
  static Articles fromPageBeads(const Object& beads, RefResolver* xref, int page);

  int getNumArticles() const { return static_cast<int>(articles_.size()); }
  // Null when index is out of range.
  Article* getArticle(int index) const;
  // The index of the article of thread object num, or -1.
  int findArticle(int num) const;
  // The first bead of object num, searching the articles in order; null when there is none.
  ArticleBead* findBead(int num) const;

 private:
  std::vector<std::unique_ptr<Article>> articles_;
};
