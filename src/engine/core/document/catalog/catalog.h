#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/core/base/gstring.h"
#include "engine/core/document/catalog/page_tree_node.h"
#include "engine/core/document/page/page.h"
#include "engine/core/names/embedded_files.h"
#include "engine/core/names/page_labels.h"
#include "engine/core/object/object.h"

class PDFDoc;
class XRef;

// The document catalog (ISO 32000-1, 7.7.2) and its page tree (7.7.3). A document from a file has all its pages
// built when it opens; one read over the network builds each page when it is first asked for.
//
// Threads: the page lock guards the pages, their references and the page tree, so that two threads asking for the
// same page build it once. A page handed out is used without the lock; pages go only through the page-entry edits
// and the destructor.
class Catalog {
 public:
  // Page trees nested deeper than this are damage.
  static constexpr int kMaxTreeDepth = 1000;

  explicit Catalog(PDFDoc* doc);
  ~Catalog();
  Catalog(const Catalog&) = delete;
  Catalog& operator=(const Catalog&) = delete;

  bool isOk() const { return ok_; }
  int getNumPages() const { return numPages_; }
  // Page 1 to getNumPages(), loaded when needed; null outside that range.
  Page* getPage(int page);
  // The page's reference, loading the page when it is not yet known; none outside the range.
  Ref getPageRef(int page);
  bool isPageLoaded(int page);
  // The pages loaded so far whose /Contents is a stream written into the page dictionary, which a saved file holds
  // as an object of its own: pages never loaded are not read for it.
  std::vector<Ref> getDirectContentsPages();
  // The number of the page with that reference, or 0.
  int findPage(int num, int gen);
  // The page's crop box; null outside the range.
  const PDFRectangle* getPageBox(int page);
  // The page's rotation; 0 outside the range.
  int getPageRotate(int page);

  // The page editor's changes: a new page entry at page (1 to getNumPages() + 1), loaded at once, and the removal
  // of one.
  void insertPageEntry(int page, int num, int gen);
  // Entries for pages first, first + 1, ... at once, loaded through the changed tree read once.
  void insertPageEntries(int first, const std::vector<Ref>& refs);
  void removePageEntry(int page);
  // Forgets the page-tree node that on-demand loading walks, after the editor rebuilt the tree.
  void forgetPageTree();

  const Object& getDests() const { return dests_; }
  const Object& getNameTree() const { return nameTree_; }
  const GString* getBaseURI() const { return baseURI_ ? &*baseURI_ : nullptr; }
  const Object& getMetadata() const { return metadata_; }
  const Object& getStructTreeRoot() const { return structTreeRoot_; }
  const Object& getOutline() const { return outline_; }
  // Forgets the "Outlines" value read at opening, once the editor took the dictionary out.
  void releaseOutline() { outline_ = Object::null(); }
  const Object& getAcroForm() const { return acroForm_; }
  // Replaces the parsed copy after the form was edited, so that field code sees the new resources at once.
  void setAcroForm(Object acroForm) { acroForm_ = std::move(acroForm); }
  const Object& getThreads() const { return threads_; }
  const Object& getOCProperties() const { return ocProperties_; }

  // The explicit destination array that a named destination stands for, or null after a warning.
  Object findDest(const GString& name) const;
  // The embedded files, listed once when the catalog is read.
  int getNumEmbeddedFiles() const { return static_cast<int>(embeddedFiles_.size()); }
  // Null when i is out of range.
  const EmbeddedFile* getEmbeddedFile(int i) const;
  // The page-label range that covers page (1-based), or null when the document has none for it.
  const PageLabelRange* findPageLabelRange(int page) const { return pageLabels_.findRange(page); }
  bool hasPageLabels() const { return !pageLabels_.empty(); }

 private:
  // The marks of one reading of the page tree. A kid that leads back to a node above it is a loop and is skipped;
  // one that another node holds as well is read again, as often as the page count and the table's size allow, so
  // that a page listed twice is two pages while a tree that shares whole subtrees cannot multiply its work.
  class PageTreeWalk {
   public:
    PageTreeWalk(int objects, std::int64_t revisits);
    // False, after a report, when the kid is not to be read.
    bool enter(const Object& kid);
    void leave(const Object& kid);

   private:
    static constexpr std::int64_t kMaxRevisits = 1 << 16;

    std::vector<bool> read_, onPath_;
    std::int64_t revisitsLeft_;
  };

  bool readPageTree(const Object& catalog);
  // Reads the pages below node from index; the next index, or -1 when the catalog cannot be read.
  int readPages(const Object& nodeRef, const PageAttrs* inherited, int index, PageTreeWalk& walk, int depth);
  void storePage(int index, std::unique_ptr<Page> page, Ref ref);
  void noteDirectContents(const Page* page, Ref ref);
  void readBaseURI(const Object& catalog);
  // The on-demand loader; the lock is held.
  void loadPage(int page);
  bool expand(PageTreeNode& node, int page);
  void setEmptyPage(int page);

  PDFDoc* doc_;
  XRef* xref_;
  std::recursive_mutex lock_;
  std::unique_ptr<PageTreeNode> pageTree_;
  std::vector<std::unique_ptr<Page>> pages_;
  std::vector<Ref> pageRefs_;
  std::vector<Ref> directContentsPages_;
  int numPages_ = 0;
  Object dests_, nameTree_;
  std::optional<GString> baseURI_;
  Object metadata_, structTreeRoot_, outline_, acroForm_, threads_, ocProperties_;
  std::vector<EmbeddedFile> embeddedFiles_;
  PageLabels pageLabels_;
  bool ok_ = true;
};
