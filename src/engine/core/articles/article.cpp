/*
 * Builds article threads from PDF dictionaries. Article::read collects the information strings
 * and, when given a page lookup, has readBeads follow the N links from F, turning each dictionary
 * into an ArticleBead. A bad bead is reported and left out while the walk goes on past it. The
 * walks along N and V both remember the object numbers they have met, so a chain that loops still
 * ends.
 */
#include "engine/core/articles/article.h"

#include <unordered_set>

#include "engine/core/base/error.h"

std::unique_ptr<ArticleBead> ArticleBead::read(Ref ref, const Object& dict, const PageNumberLookup* pageOf, int page) {
  Object box = dict.dictLookup("R");
  if (!box.isArray() || box.arrayGetLength() != 4) {
    error(errSyntaxError, -1, "Bad bounding box for bead");
    return nullptr;
  }
  double edges[4] = {};
  for (int i = 0; i < 4; ++i) {
    // An entry that is not a number leaves its edge at 0 and does not reject the bead.
    if (Object edge = box.arrayGet(i); edge.isNum()) edges[i] = edge.getNum();
  }
  DRect rect{edges[0], edges[1], edges[2], edges[3]};
  DRectNormalize(rect);

  if (pageOf) {
    Object pageRef = dict.dictLookupNF("P");
    // A P that is no reference, or an empty lookup, gives page 0, which is refused below.
    page = pageRef.isRef() && *pageOf ? (*pageOf)(pageRef.getRef()) : 0;
  }
  if (page <= 0) {
    error(errSyntaxError, -1, "Bad page number for bead");
    return nullptr;
  }
  return std::unique_ptr<ArticleBead>(new ArticleBead(ref, page, rect));
}

Ref ArticleBead::threadOf(const Object& dict, RefResolver* xref) {
  const auto validThread = [](const Object& bead) {
    Object thread = bead.dictLookupNF("T");
    return thread.isRef() && thread.getRefNum() > 0 ? thread.getRef() : Ref::none();
  };
  if (Ref thread = validThread(dict); thread.num > 0) return thread;

  // Follow the previous beads until one names the thread, the chain comes round, or it breaks.
  Object previous = dict.dictLookupNF("V");
  std::unordered_set<int> seen;
  if (previous.isRef()) seen.insert(previous.getRefNum());
  while (previous.isRef()) {
    Object bead = previous.fetch(xref);
    if (!bead.isDict()) break;
    if (Ref thread = validThread(bead); thread.num > 0) return thread;
    previous = bead.dictLookupNF("V");
    // insert reports false for a number already met: from a bead whose V leads to 5, then 6, then
    // 5 again, the walk stops after fetching 5 and 6.
    if (previous.isRef() && !seen.insert(previous.getRefNum()).second) break;
  }
  return Ref{0, 0};
}

std::unique_ptr<Article> Article::read(Ref ref, const Object& dict, RefResolver* xref, const PageNumberLookup* pageOf) {
  std::unique_ptr<Article> article(new Article(ref));
  if (Object info = dict.dictLookup("I"); info.isDict()) {
    for (int i = 0; i < info.dictGetLength(); ++i) {
      std::string_view key = info.dictGetKey(i);
      if (Object value = info.dictGetVal(i); !key.empty() && value.isString())
        article->info_.add(key, value.getString());
    }
  }
  // On this path the result is never null, which Articles::fromPageBeads relies on when it adds a
  // bead without a check.
  if (!pageOf) return article;
  article->readBeads(dict, xref, *pageOf);
  if (article->beads_.empty()) {
    error(errSyntaxError, -1, "Bad bead reference for article");
    return nullptr;
  }
  return article;
}

void Article::readBeads(const Object& dict, RefResolver* xref, const PageNumberLookup& pageOf) {
  Object beadRef = dict.dictLookupNF("F");
  Object bead = beadRef.fetch(xref);
  // With a direct F there is no number to come back to; -1 stands in, and the numbers in seen end
  // a loop.
  const int firstNum = beadRef.isRef() ? beadRef.getRefNum() : -1;
  std::unordered_set<int> seen;
  while (bead.isDict()) {
    const Ref ref = beadRef.isRef() ? beadRef.getRef() : Ref::none();
    if (ref.num > 0) seen.insert(ref.num);
    if (auto read = ArticleBead::read(ref, bead, &pageOf, 0)) addBead(std::move(read));
    // N is taken unresolved, so that its object number can be compared before the next bead is
    // fetched.
    beadRef = bead.dictLookupNF("N");
    // The chain normally comes back to F; one that loops elsewhere ends at the first bead met twice.
    if (beadRef.isRef() && (beadRef.getRefNum() == firstNum || seen.count(beadRef.getRefNum()))) break;
    bead = beadRef.fetch(xref);
  }
}

ArticleBead* Article::getBead(int index) const {
  return index >= 0 && index < getNumBeads() ? beads_[index].get() : nullptr;
}

int Article::findBead(int num) const {
  for (int i = 0; i < getNumBeads(); ++i) {
    if (beads_[i]->getNum() == num) return i;
  }
  return -1;
}

void Article::addBead(std::unique_ptr<ArticleBead> bead) {
  // A plain pointer back to the owner: it holds as long as the article lives, and an Article
  // cannot be copied away from its beads.
  bead->article_ = this;
  beads_.push_back(std::move(bead));
}
