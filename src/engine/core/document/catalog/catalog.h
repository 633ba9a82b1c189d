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
#include "engine/core/xref/xref.h"

class PDFDoc;
class XRef;

// The document catalog (ISO 32000-1, 7.7.2) and its page tree (7.7.3). Pages are built when they are first asked
// for, found by descending the tree with the nodes' counts. A document from a file has every node and page
// dictionary of its tree checked when it opens, and a tree whose counts do not add up, or that holds a damaged page,
// is read whole at once instead; one read over the network trusts the top count and fetches nothing for pages
// never shown.
//
// Threads: the page lock guards the pages, their references and the page tree, so that two threads asking for the
// same page build it once. A page handed out is used without the lock; pages go only through the page-entry edits
// and the destructor, and one replaced by a later reading of the whole tree is kept until the catalog goes.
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
  // Whether using the page costs no network read: always, in the range, for a document from a file.
  bool isPageLoaded(int page);
  // The pages whose /Contents is a stream written into the page dictionary, which a saved file holds as an object of
  // its own. A document from a file has every page read for it; one read over the network only those loaded so far.
  std::vector<Ref> getDirectContentsPages();
  // The number of the page with that reference, or 0.
  int findPage(int num, int gen);
  // The page's crop box; null outside the range.
  const PDFRectangle* getPageBox(int page);
  // The page's rotation; 0 outside the range.
  int getPageRotate(int page);

  // Loads every page from the tree as the document holds it: the page editor calls it before it changes the tree,
  // whose pages are then all known by the entries below.
  void loadEveryPage();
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
    // With keepDamagedPages a page that is not ok becomes an empty page instead of failing the walk.
    PageTreeWalk(int objects, std::int64_t revisits, bool keepDamagedPages = false);
    bool keepsDamagedPages() const { return keepDamagedPages_; }
    // False, after a report, when the kid is not to be read.
    bool enter(const Object& kid);
    void leave(const Object& kid);

   private:
    static constexpr std::int64_t kMaxRevisits = 1 << 16;

    std::vector<bool> read_, onPath_;
    std::int64_t revisitsLeft_;
    bool keepDamagedPages_;
  };

  enum class NodeKind { pages, page, other };
  // What reading the whole tree takes the node for.
  static NodeKind kindOf(const Object& node);

  bool readPageTree(const Object& catalog);
  // Sets the catalog up to load pages on demand and loads the first; false, with nothing kept, when it is damaged.
  bool readFirstPage(const Object& top, std::int64_t declared);
  // Reads every page now; false when the catalog cannot be read.
  bool readWholeTree(const Object& top, std::int64_t declared);
  // True when the tree below node holds exactly count pages, every kid an object of its table that reads as an
  // intermediate node whose count adds up or as a page that would be ok.
  bool countsAddUp(const Object& nodeRef, std::int64_t count, std::vector<bool>& seen, int depth);
  // After the descent met a count that lies or a damaged page: every slot is filled from a reading of the whole
  // tree, so that the pages keep the numbers that reading gives them. Both locks are held.
  void loadEveryPageFromWalk();
  bool isLocal() const { return !network_; }
  // The document lock, held while a page is loaded on demand.
  void lockDocumentForLoading(std::optional<XRefLock>& docLock);
  // Reads the pages below node from index; the next index, or -1 when the catalog cannot be read.
  int readPages(const Object& nodeRef, const PageAttrs* inherited, int index, PageTreeWalk& walk, int depth);
  void storePage(int index, std::unique_ptr<Page> page, Ref ref);
  void readBaseURI(const Object& catalog);
  // The on-demand loader; the lock is held.
  void loadPage(int page);
  bool expand(PageTreeNode& node, int page);
  // The page's reference as a node whose kids are all pages names it, without reading the page; none when the page
  // must be loaded to be known. The lock is held.
  std::optional<Ref> refFromTree(int page);
  // The on-demand loader met damage: a document from a file reads its whole tree once, other documents get an
  // empty page.
  void damagedPage(int page);
  void setEmptyPage(int page);

  PDFDoc* doc_;
  XRef* xref_;
  std::recursive_mutex lock_;
  std::unique_ptr<PageTreeNode> pageTree_;
  std::vector<std::unique_ptr<Page>> pages_;
  std::vector<Ref> pageRefs_;
  std::vector<bool> treePages_;                      // by object number: the kids that the opening read as pages
  std::vector<std::unique_ptr<Page>> retiredPages_;  // replaced while callers may still use them
  int numPages_ = 0;
  bool network_ = false;
  bool wholeTreeRead_ = false;  // every page slot was filled by reading the whole tree
  bool treeEdited_ = false;     // the editor changed the tree since the document opened
  bool readingFirstPage_ = false, firstPageDamaged_ = false;
  Object dests_, nameTree_;
  std::optional<GString> baseURI_;
  Object metadata_, structTreeRoot_, outline_, acroForm_, threads_, ocProperties_;
  std::vector<EmbeddedFile> embeddedFiles_;
  PageLabels pageLabels_;
  bool ok_ = true;
};
