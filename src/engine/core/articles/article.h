#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/base/ghash.h"
#include "engine/core/base/gstring.h"
#include "engine/core/geometry/rect.h"
#include "engine/core/object/object.h"

class Article;

// The page number of the page object that a reference names, or 0 or less when it names none: the catalog's page
// lookup.
using PageNumberLookup = std::function<int(Ref)>;

// One bead of an article thread (ISO 32000-1, 12.4.3): a rectangle on a page.
class ArticleBead {
 public:
  // The bead of dictionary dict: its page is the one that P references (through pageOf), or page without a lookup.
  // Null after a report when its rectangle or page is bad.
  static std::unique_ptr<ArticleBead> read(Ref ref, const Object& dict, const PageNumberLookup* pageOf, int page);
  // The thread of a bead dictionary: its T, else the first T found along its V (previous bead) chain; (0, 0) when
  // there is none.
  static Ref threadOf(const Object& dict, RefResolver* xref);

  int getNum() const { return ref_.num; }
  int getGen() const { return ref_.gen; }
  Article* getArticle() const { return article_; }
  // 1-based.
  int getPage() const { return page_; }
  // In the page's default space, normalised.
  const DRect& getRect() const { return rect_; }

 private:
  friend class Article;
  ArticleBead(Ref ref, int page, DRect rect) : ref_(ref), page_(page), rect_(rect) {}

  Ref ref_;
  Article* article_ = nullptr;  // the article that holds the bead
  int page_;
  DRect rect_;
};

// One article thread: the thread dictionary's information strings and its beads in thread order.
class Article {
 public:
  // The article of thread dictionary dict. With pageOf, its beads are read from F along N, and an article without
  // good beads is null after a report; without, it holds the information only and takes beads through addBead.
  static std::unique_ptr<Article> read(Ref ref, const Object& dict, RefResolver* xref, const PageNumberLookup* pageOf);

  Article(const Article&) = delete;
  Article& operator=(const Article&) = delete;

  int getNum() const { return ref_.num; }
  int getGen() const { return ref_.gen; }
  // From each key of the thread's I dictionary that holds a string ("Title", "Author", ...) to that string.
  const GHash<GString>& getInfo() const { return info_; }

  int getNumBeads() const { return static_cast<int>(beads_.size()); }
  // Null when index is out of range.
  ArticleBead* getBead(int index) const;
  // The index of the bead of object num, or -1.
  int findBead(int num) const;

  void addBead(std::unique_ptr<ArticleBead> bead);

 private:
  explicit Article(Ref ref) : ref_(ref) {}
  void readBeads(const Object& dict, RefResolver* xref, const PageNumberLookup& pageOf);

  Ref ref_;
  GHash<GString> info_;
  std::vector<std::unique_ptr<ArticleBead>> beads_;
};
