/*
 * Gathers articles from two directions: the constructor reads each thread of an array with its
 * whole bead chain, while fromPageBeads starts from one page's beads and works back to their
 * threads. Array entries that are not references to dictionaries are passed over in both. The
 * finders scan linearly by object number.
 */
#include "engine/core/articles/articles.h"

#include <utility>

Articles::Articles(const Object& threads, RefResolver* xref, const PageNumberLookup& pageOf) {
  for (int i = 0; i < threads.arrayGetLength(); ++i) {
    Object threadRef = threads.arrayGetNF(i);
    if (!threadRef.isRef()) continue;
    Object thread = threadRef.fetch(xref);
    if (!thread.isDict()) continue;
    if (auto article = Article::read(threadRef.getRef(), thread, xref, &pageOf))
      articles_.push_back(std::move(article));
  }
}

Articles Articles::fromPageBeads(const Object& beads, RefResolver* xref, int page) {
  Articles result;
  for (int i = 0; i < beads.arrayGetLength(); ++i) {
    Object beadRef = beads.arrayGetNF(i);
    if (!beadRef.isRef()) continue;
    Object dict = beadRef.fetch(xref);
    if (!dict.isDict()) continue;
    // The page is already known here, so no lookup is passed and the bead's P is not consulted.
    auto bead = ArticleBead::read(beadRef.getRef(), dict, nullptr, page);
    if (!bead) continue;

    const Ref threadRef = ArticleBead::threadOf(dict, xref);
    // Beads of one thread share an article: beads of threads 7, 9 and 7 give two articles, the
    // first with two beads.
    if (int known = result.findArticle(threadRef.num); known >= 0) {
      result.articles_[known]->addBead(std::move(bead));
      continue;
    }
    Object thread = Object::ref(threadRef).fetch(xref);
    if (!thread.isDict()) continue;
    auto article = Article::read(threadRef, thread, xref, nullptr);
    article->addBead(std::move(bead));
    result.articles_.push_back(std::move(article));
  }
  return result;
}

Article* Articles::getArticle(int index) const {
  return index >= 0 && index < getNumArticles() ? articles_[index].get() : nullptr;
}

int Articles::findArticle(int num) const {
  for (int i = 0; i < getNumArticles(); ++i) {
    if (articles_[i]->getNum() == num) return i;
  }
  return -1;
}

ArticleBead* Articles::findBead(int num) const {
  for (const auto& article : articles_) {
    if (int index = article->findBead(num); index >= 0) return article->getBead(index);
  }
  return nullptr;
}
