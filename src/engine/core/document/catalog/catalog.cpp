#include "engine/core/document/catalog/catalog.h"

#include <algorithm>

#include "engine/core/base/error.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/file/path.h"
#include "engine/core/names/named_destinations.h"
#include "engine/core/stream/stream.h"
#include "engine/core/xref/xref.h"

namespace {

bool readOverNetwork(const PDFDoc& doc) { return doc.getBaseStream()->getKind() == StreamKind::Http; }

}  // namespace

Catalog::Catalog(PDFDoc* doc) : doc_(doc), xref_(doc->getXRef()) {
  const Object catalog = xref_->fetch(xref_->getRootNum(), xref_->getRootGen());
  if (!catalog.isDict()) {
    error(errSyntaxError, -1, "Catalog object is wrong type ({0:s})", catalog.getTypeName());
    ok_ = false;
    return;
  }
  if (!readPageTree(catalog)) {
    ok_ = false;
    return;
  }
  dests_ = catalog.dictLookup("Dests");
  const Object names = catalog.dictLookup("Names");
  nameTree_ = names.isDict() ? names.dictLookup("Dests") : Object::null();
  readBaseURI(catalog);
  metadata_ = catalog.dictLookup("Metadata");
  structTreeRoot_ = catalog.dictLookup("StructTreeRoot");
  outline_ = catalog.dictLookup("Outlines");
  acroForm_ = catalog.dictLookup("AcroForm");
  threads_ = catalog.dictLookup("Threads");
  ocProperties_ = catalog.dictLookup("OCProperties");
  embeddedFiles_ = readEmbeddedFiles(names, xref_);
  pageLabels_ = PageLabels(catalog.dictLookup("PageLabels"), xref_);
}

Catalog::~Catalog() = default;

Object Catalog::findDest(const GString& name) const { return NamedDestinations(dests_, nameTree_, xref_).find(name); }

const EmbeddedFile* Catalog::getEmbeddedFile(int i) const {
  return i >= 0 && i < getNumEmbeddedFiles() ? &embeddedFiles_[static_cast<std::size_t>(i)] : nullptr;
}

void Catalog::readBaseURI(const Object& catalog) {
  if (const Object uri = catalog.dictLookup("URI"); uri.isDict()) {
    if (const Object base = uri.dictLookup("Base"); base.isString()) baseURI_ = base.getString();
  }
  if ((baseURI_ && !baseURI_->empty()) || !doc_->getFileName()) return;
  GString dir = grabPath(doc_->getFileName()->view());
  makePathAbsolute(dir);
  GString uri(dir.view().starts_with("/") ? "file://localhost" : "file://localhost/");
  uri.append(dir.view());
  baseURI_ = std::move(uri);
}

bool Catalog::readPageTree(const Object& catalog) {
  const Object top = catalog.dictLookupNF("Pages");
  if (!top.isRef()) {
    error(errSyntaxError, -1, "Top-level pages reference is wrong type ({0:s})", top.getTypeName());
    return false;
  }
  const Object pages = top.fetch(xref_);
  if (!pages.isDict()) {
    error(errSyntaxError, -1, "Top-level pages object is wrong type ({0:s})", pages.getTypeName());
    return false;
  }
  // The count comes from the file: no more pages than the file has objects.
  const Object count = pages.dictLookup("Count");
  const std::int64_t declared =
      std::clamp<std::int64_t>(count.isInt() ? count.getInt() : 1, 0, std::max(xref_->getNumObjects(), 0));
  network_ = readOverNetwork(*doc_);
  if (!network_) {
    std::vector<bool> seen(static_cast<std::size_t>(std::max(xref_->getLast() + 1, 0)), false);
    treePages_.assign(seen.size(), false);
    const bool sane = count.isInt() && declared >= 1 && declared == count.getInt() &&
                      static_cast<std::size_t>(top.getRefNum()) < seen.size() &&
                      (seen[static_cast<std::size_t>(top.getRefNum())] = true) &&
                      countsAddUp(pages, declared, seen, 0) && readFirstPage(top, declared);
    if (!sane) {
      treePages_.clear();
      return readWholeTree(top, declared);
    }
    return true;
  }
  pages_.resize(static_cast<std::size_t>(declared));
  pageRefs_.assign(static_cast<std::size_t>(declared), Ref::none());
  pageTree_ = std::make_unique<PageTreeNode>(top, declared, nullptr);
  numPages_ = static_cast<int>(declared);
  if (declared != numPages_) error(errSyntaxError, -1, "Page count in top-level pages object is incorrect");
  return numPages_ > 0;
}

bool Catalog::readFirstPage(const Object& top, std::int64_t declared) {
  pages_.resize(static_cast<std::size_t>(declared));
  pageRefs_.assign(static_cast<std::size_t>(declared), Ref::none());
  pageTree_ = std::make_unique<PageTreeNode>(top, declared, nullptr);
  numPages_ = static_cast<int>(declared);
  // The first page is read now: a damaged one fails the open as the whole reading would, so that a table that
  // points at the wrong objects is rebuilt.
  std::lock_guard lock(lock_);
  readingFirstPage_ = true;
  loadPage(1);
  readingFirstPage_ = false;
  if (!firstPageDamaged_) return true;
  pages_.clear();
  pageRefs_.clear();
  pageTree_.reset();
  numPages_ = 0;
  return false;
}

bool Catalog::readWholeTree(const Object& top, std::int64_t declared) {
  pages_.reserve(static_cast<std::size_t>(declared));
  pageRefs_.reserve(static_cast<std::size_t>(declared));
  PageTreeWalk walk(xref_->getLast() + 1, declared + xref_->getNumObjects());
  walk.enter(top);
  const int read = readPages(top, nullptr, 0, walk, 0);
  if (read < 0) return false;
  numPages_ = read;
  wholeTreeRead_ = true;
  if (declared != numPages_) error(errSyntaxError, -1, "Page count in top-level pages object is incorrect");
  return numPages_ > 0;
}

Catalog::NodeKind Catalog::kindOf(const Object& node) {
  // Writers mislabel nodes ("Template", a misspelling): a Type other than these two says nothing, and the node is
  // read by its shape.
  const Object type = node.dictLookup("Type");
  const bool typed = type.isName("Pages") || type.isName("Page");
  const Object kids = node.dictLookup("Kids");
  const bool hasKids = kids.isArray() && kids.arrayGetLength() > 0;
  if (type.isName("Pages") || (!typed && hasKids)) return NodeKind::pages;
  if (type.isName("Page") || (!typed && kids.isNull())) return NodeKind::page;
  return NodeKind::other;
}

bool Catalog::countsAddUp(const Object& node, std::int64_t count, std::vector<bool>& seen, int depth) {
  if (depth >= kMaxTreeDepth || kindOf(node) != NodeKind::pages) return false;
  const Object kids = node.dictLookup("Kids");
  const int kidCount = kids.isArray() ? kids.arrayGetLength() : 0;
  std::int64_t sum = 0;
  for (int i = 0; i < kidCount && sum <= count; ++i) {
    const Object kid = kids.arrayGetNF(i);
    if (!kid.isRef()) return false;
    // Every kid is fetched, pages too: a free entry, a node of another kind or a page that would not be ok is
    // found now, while the open can still fall back to reading the whole tree or rebuilding the table.
    const Object kidNode = kid.fetch(xref_);
    if (!kidNode.isDict()) return false;
    const NodeKind kind = kindOf(kidNode);
    if (kind == NodeKind::page) {
      if (!Page::readsSoundly(*kidNode.getDict())) return false;
      if (const auto num = static_cast<std::size_t>(kid.getRefNum()); num < treePages_.size()) treePages_[num] = true;
      ++sum;
      continue;
    }
    const Object kidCountObj = kidNode.dictLookup("Count");
    const auto n = static_cast<std::size_t>(kid.getRefNum());
    if (kind != NodeKind::pages || !kidCountObj.isInt() || kidCountObj.getInt() < 1 || n >= seen.size() || seen[n]) {
      return false;
    }
    seen[n] = true;
    if (!countsAddUp(kidNode, kidCountObj.getInt(), seen, depth + 1)) return false;
    sum += kidCountObj.getInt();
  }
  return sum == count;
}

Catalog::PageTreeWalk::PageTreeWalk(int objects, std::int64_t revisits, bool keepDamagedPages)
    : read_(static_cast<std::size_t>(std::max(objects, 0)), false),
      onPath_(read_.size(), false),
      revisitsLeft_(std::min(revisits, kMaxRevisits)),
      keepDamagedPages_(keepDamagedPages) {}

bool Catalog::PageTreeWalk::enter(const Object& kid) {
  if (!kid.isRef() || kid.getRefNum() < 0 || static_cast<std::size_t>(kid.getRefNum()) >= read_.size()) return true;
  const auto n = static_cast<std::size_t>(kid.getRefNum());
  if (onPath_[n]) {
    error(errSyntaxError, -1, "Loop in Pages tree");
    return false;
  }
  if (read_[n] && revisitsLeft_-- <= 0) {
    error(errSyntaxError, -1, "Page tree repeats its nodes too often");
    return false;
  }
  read_[n] = true;
  onPath_[n] = true;
  return true;
}

void Catalog::PageTreeWalk::leave(const Object& kid) {
  if (kid.isRef() && kid.getRefNum() >= 0 && static_cast<std::size_t>(kid.getRefNum()) < onPath_.size()) {
    onPath_[static_cast<std::size_t>(kid.getRefNum())] = false;
  }
}

int Catalog::readPages(const Object& nodeRef, const PageAttrs* inherited, int index, PageTreeWalk& walk, int depth) {
  const Object node = nodeRef.fetch(xref_);
  if (!node.isDict()) {
    error(errSyntaxError, -1, "Kid object (page {0:d}) is wrong type ({1:s})", index + 1, node.getTypeName());
    // Reading for damaged pages, one broken kid costs only itself.
    return walk.keepsDamagedPages() ? index : -1;
  }
  const NodeKind kind = kindOf(node);
  if (kind == NodeKind::pages) {
    if (depth >= kMaxTreeDepth) {
      error(errSyntaxError, -1, "Loop in Pages tree");
      return index;
    }
    const PageAttrs attrs(inherited, *node.getDict());
    const Object kids = node.dictLookup("Kids");
    const int kidCount = kids.isArray() ? kids.arrayGetLength() : 0;
    for (int i = 0; i < kidCount; ++i) {
      const Object kid = kids.arrayGetNF(i);
      if (!walk.enter(kid)) continue;
      index = readPages(kid, &attrs, index, walk, depth + 1);
      walk.leave(kid);
      if (index < 0) return -1;
    }
    return index;
  }
  if (kind == NodeKind::page) {
    auto page = std::make_unique<Page>(doc_, index + 1, *node.getDict(),
                                       std::make_unique<PageAttrs>(inherited, *node.getDict()));
    if (!page->isOk()) {
      if (!walk.keepsDamagedPages()) return -1;
      page = std::make_unique<Page>(doc_, index + 1);
    }
    storePage(index, std::move(page), nodeRef.isRef() ? nodeRef.getRef() : Ref::none());
    return index + 1;
  }
  error(errSyntaxError, -1, "Kid object (page {0:d}) is wrong type ({1:s})", index + 1, node.getTypeName());
  return index;
}

void Catalog::storePage(int index, std::unique_ptr<Page> page, Ref ref) {
  const auto i = static_cast<std::size_t>(index);
  if (i >= pages_.size()) {
    pages_.resize(i + 1);
    pageRefs_.resize(i + 1, Ref::none());
  }
  pages_[i] = std::move(page);
  pageRefs_[i] = ref;
}

void Catalog::loadEveryPage() {
  std::optional<XRefLock> docLock;
  lockDocumentForLoading(docLock);
  std::lock_guard lock(lock_);
  if (treeEdited_) return;
  for (int page = 1; page <= numPages_; ++page) {
    if (!pages_[static_cast<std::size_t>(page - 1)]) loadPage(page);
  }
}

std::vector<Ref> Catalog::getDirectContentsPages() {
  std::optional<XRefLock> docLock;
  lockDocumentForLoading(docLock);
  std::lock_guard lock(lock_);
  std::vector<Ref> refs;
  for (int page = 1; page <= numPages_; ++page) {
    const auto i = static_cast<std::size_t>(page - 1);
    if (!pages_[i] && isLocal()) {
      // A page that the tree names is only looked at: building every page of a large document would cost more than
      // the save that asks.
      if (const std::optional<Ref> ref = refFromTree(page)) {
        pageRefs_[i] = *ref;
        if (xref_->fetch(ref->num, ref->gen).dictLookupNF("Contents").isStream()) refs.push_back(*ref);
        continue;
      }
      if (!pages_[i]) loadPage(page);
    }
    if (pages_[i] && pages_[i]->getContents().isStream() && pageRefs_[i] != Ref::none()) refs.push_back(pageRefs_[i]);
  }
  return refs;
}

Page* Catalog::getPage(int page) {
  if (page < 1 || page > numPages_) return nullptr;
  const auto i = static_cast<std::size_t>(page - 1);
  {
    std::lock_guard lock(lock_);
    if (page > numPages_) return nullptr;
    if (pages_[i]) return pages_[i].get();
  }
  std::optional<XRefLock> docLock;
  lockDocumentForLoading(docLock);
  std::lock_guard lock(lock_);
  // The editor may have removed pages while this caller waited for the locks.
  if (page > numPages_) return nullptr;
  if (!pages_[i]) loadPage(page);
  return pages_[i].get();
}

Ref Catalog::getPageRef(int page) {
  if (page < 1 || page > numPages_) return Ref::none();
  const auto i = static_cast<std::size_t>(page - 1);
  {
    std::lock_guard lock(lock_);
    if (page > numPages_) return Ref::none();
    if (pageRefs_[i] != Ref::none() || pages_[i]) return pageRefs_[i];
  }
  std::optional<XRefLock> docLock;
  lockDocumentForLoading(docLock);
  std::lock_guard lock(lock_);
  if (page > numPages_) return Ref::none();
  if (pageRefs_[i] == Ref::none() && !pages_[i]) {
    if (const std::optional<Ref> ref = refFromTree(page)) {
      pageRefs_[i] = *ref;
    } else if (!pages_[i]) {
      loadPage(page);
    }
  }
  return pageRefs_[i];
}

std::optional<Ref> Catalog::refFromTree(int page) {
  if (!pageTree_ || !isLocal() || treeEdited_) return std::nullopt;
  PageTreeNode* node = pageTree_.get();
  std::int64_t rest = page - 1;
  for (int depth = 0; depth <= kMaxTreeDepth && rest < node->count; ++depth) {
    // Only a node above one page is certain to be an inner node, whose expansion reads no page.
    if (!node->expanded && ((node != pageTree_.get() && node->count <= 1) || !expand(*node, page))) return std::nullopt;
    if (node->pageKids && rest < static_cast<std::int64_t>(node->kids.size())) {
      // A kid of one page may still be a node above it: only what the opening found to be a page is taken.
      const Object& ref = node->kids[static_cast<std::size_t>(rest)]->ref;
      const auto num = ref.isRef() ? static_cast<std::size_t>(ref.getRefNum()) : treePages_.size();
      if (num >= treePages_.size() || !treePages_[num]) return std::nullopt;
      return ref.getRef();
    }
    PageTreeNode* next = nullptr;
    for (const auto& kid : node->kids) {
      if (rest < kid->count) {
        next = kid.get();
        break;
      }
      rest -= kid->count;
    }
    if (!next) return std::nullopt;
    node = next;
  }
  return std::nullopt;
}

void Catalog::lockDocumentForLoading(std::optional<XRefLock>& docLock) {
  // A page of a document from a file counts as loaded for every reader, so none of them takes the document lock
  // for it: it is taken here, before the page lock, as the opening held it while it read the pages. A page read
  // over the network is loaded by a caller that holds the lock already.
  if (isLocal()) docLock.emplace(xref_);
}

bool Catalog::isPageLoaded(int page) {
  if (page < 1 || page > numPages_) return false;
  if (isLocal()) return true;
  std::lock_guard lock(lock_);
  return page <= numPages_ && pages_[static_cast<std::size_t>(page - 1)] != nullptr;
}

int Catalog::findPage(int num, int gen) {
  for (int page = 1; page <= numPages_; ++page) {
    if (isLocal()) getPage(page);
    std::lock_guard lock(lock_);
    if (page > numPages_) break;
    if (pageRefs_[static_cast<std::size_t>(page - 1)] == Ref{num, gen}) return page;
  }
  return 0;
}

const PDFRectangle* Catalog::getPageBox(int page) {
  const Page* p = getPage(page);
  return p ? &p->getCropBox() : nullptr;
}

int Catalog::getPageRotate(int page) {
  const Page* p = getPage(page);
  return p ? p->getRotate() : 0;
}

void Catalog::insertPageEntry(int page, int num, int gen) {
  std::optional<XRefLock> docLock;
  lockDocumentForLoading(docLock);
  std::lock_guard lock(lock_);
  const auto i = static_cast<std::size_t>(std::clamp(page, 1, numPages_ + 1) - 1);
  pages_.insert(pages_.begin() + static_cast<std::ptrdiff_t>(i), nullptr);
  pageRefs_.insert(pageRefs_.begin() + static_cast<std::ptrdiff_t>(i), Ref{num, gen});
  ++numPages_;
  for (std::size_t k = i + 1; k < pages_.size(); ++k) {
    if (pages_[k]) pages_[k]->setNum(static_cast<int>(k) + 1);
  }
  // The tree changed under the editor: it is read again from the catalog.
  pageTree_.reset();
  treeEdited_ = true;
  loadPage(static_cast<int>(i) + 1);
}

void Catalog::insertPageEntries(int first, const std::vector<Ref>& refs) {
  std::optional<XRefLock> docLock;
  lockDocumentForLoading(docLock);
  std::lock_guard lock(lock_);
  const auto at = static_cast<std::ptrdiff_t>(std::clamp(first, 1, numPages_ + 1) - 1);
  std::vector<std::unique_ptr<Page>> empty(refs.size());
  pages_.insert(pages_.begin() + at, std::make_move_iterator(empty.begin()), std::make_move_iterator(empty.end()));
  pageRefs_.insert(pageRefs_.begin() + at, refs.begin(), refs.end());
  numPages_ += static_cast<int>(refs.size());
  for (std::size_t k = static_cast<std::size_t>(at) + refs.size(); k < pages_.size(); ++k) {
    if (pages_[k]) pages_[k]->setNum(static_cast<int>(k) + 1);
  }
  pageTree_.reset();
  treeEdited_ = true;
  for (std::size_t i = 0; i < refs.size(); ++i) loadPage(static_cast<int>(at + static_cast<std::ptrdiff_t>(i)) + 1);
}

void Catalog::removePageEntry(int page) {
  std::lock_guard lock(lock_);
  if (page < 1 || page > numPages_) return;
  const auto i = static_cast<std::size_t>(page - 1);
  pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(i));
  pageRefs_.erase(pageRefs_.begin() + static_cast<std::ptrdiff_t>(i));
  --numPages_;
  for (std::size_t k = i; k < pages_.size(); ++k) {
    if (pages_[k]) pages_[k]->setNum(static_cast<int>(k) + 1);
  }
  pageTree_.reset();
  treeEdited_ = true;
}

void Catalog::forgetPageTree() {
  std::lock_guard lock(lock_);
  pageTree_.reset();
  treeEdited_ = true;
}

void Catalog::setEmptyPage(int page) {
  pages_[static_cast<std::size_t>(page - 1)] = std::make_unique<Page>(doc_, page);
}

void Catalog::damagedPage(int page) {
  if (readingFirstPage_) {
    firstPageDamaged_ = true;
  } else if (isLocal() && !wholeTreeRead_ && !treeEdited_) {
    loadEveryPageFromWalk();
    if (pages_[static_cast<std::size_t>(page - 1)]) return;
  }
  setEmptyPage(page);
}

void Catalog::loadEveryPageFromWalk() {
  wholeTreeRead_ = true;
  const Object catalog = xref_->fetch(xref_->getRootNum(), xref_->getRootGen());
  const Object top = catalog.isDict() ? catalog.dictLookupNF("Pages") : Object::null();
  // Pages handed out already may be in use without the lock: they are kept aside until the catalog goes, and every
  // slot takes the page the whole tree puts there, so that no page is shown twice while another is lost.
  for (auto& page : pages_) {
    if (page) retiredPages_.push_back(std::move(page));
  }
  const std::size_t slots = pages_.size();
  pages_.clear();
  pageRefs_.clear();
  if (top.isRef()) {
    PageTreeWalk walk(xref_->getLast() + 1, numPages_ + std::int64_t{xref_->getNumObjects()}, true);
    walk.enter(top);
    (void)readPages(top, nullptr, 0, walk, 0);
  }
  // The opening checked every node and page against the counts, so the tree read now holds as many pages as the
  // document opened with; only a table that changed since could make them differ.
  if (pages_.size() != slots) error(errSyntaxError, -1, "Page count in top-level pages object is incorrect");
  pages_.resize(slots);
  pageRefs_.resize(slots, Ref::none());
  for (std::size_t i = 0; i < slots; ++i) {
    if (!pages_[i]) setEmptyPage(static_cast<int>(i) + 1);
  }
}

void Catalog::loadPage(int page) {
  if (!pageTree_) {
    const Object catalog = xref_->fetch(xref_->getRootNum(), xref_->getRootGen());
    Object top = catalog.dictLookupNF("Pages");
    if (!top.isIndirect()) {
      setEmptyPage(page);
      return;
    }
    pageTree_ = std::make_unique<PageTreeNode>(std::move(top), numPages_, nullptr);
  }
  PageTreeNode* node = pageTree_.get();
  std::int64_t rest = page - 1;
  for (int depth = 0;; ++depth) {
    if (rest >= node->count || depth > kMaxTreeDepth) {
      error(errSyntaxError, -1, "Internal error in page tree");
      damagedPage(page);
      return;
    }
    if (!node->expanded) {
      if (!expand(*node, page)) return;  // node was page p, or could not be read
    }
    PageTreeNode* next = nullptr;
    if (node->pageKids && rest < static_cast<std::int64_t>(node->kids.size())) {
      next = node->kids[static_cast<std::size_t>(rest)].get();
      rest = 0;
    }
    for (std::size_t k = 0; !next && k < node->kids.size(); ++k) {
      PageTreeNode* kid = node->kids[k].get();
      if (rest < kid->count) {
        next = kid;
        break;
      }
      rest -= kid->count;
    }
    if (!next) {
      error(errSyntaxError, -1, "Invalid page count in page tree");
      damagedPage(page);
      return;
    }
    node = next;
  }
}

// Reads node: a node with kids gets a child for each; a leaf becomes the page. True when the descent goes on.
//
// A document from a file, whose tree has not been edited, holds the tree to what reading it whole would find: a
// node is told by its shape as that reading tells it, and a node's count must be what its kids' counts add up to.
// A node with as many kids as its count has pages for kids, which are then not fetched before they are reached.
bool Catalog::expand(PageTreeNode& node, int page) {
  for (const PageTreeNode* up = node.parent; up; up = up->parent) {
    if (node.ref.isRef() && up->ref.isRef() && up->ref.getRef() == node.ref.getRef()) {
      error(errSyntaxError, -1, "Loop in Pages tree");
      damagedPage(page);
      return false;
    }
  }
  const Object obj = node.ref.fetch(xref_);
  if (!obj.isDict()) {
    error(errSyntaxError, -1, "Page tree object is wrong type ({0:s})", obj.getTypeName());
    damagedPage(page);
    return false;
  }
  const bool checked = isLocal() && !treeEdited_;
  const NodeKind kind = kindOf(obj);
  if (checked && kind == NodeKind::other) {
    error(errSyntaxError, -1, "Page tree object is wrong type ({0:s})", obj.getTypeName());
    damagedPage(page);
    return false;
  }
  auto attrs = std::make_unique<PageAttrs>(node.parent ? node.parent->attrs.get() : nullptr, *obj.getDict());
  const Object kids = obj.dictLookup("Kids");
  if (checked ? kind == NodeKind::page : !kids.isArray()) {
    const auto i = static_cast<std::size_t>(page - 1);
    // A page the editor made is named by its object in the editable model.
    if (node.ref.isRef()) {
      pageRefs_[i] = node.ref.getRef();
    } else if (const EditableValue* edited = node.ref.getEditObj()) {
      pageRefs_[i] = edited->getRef();
    } else {
      pageRefs_[i] = Ref::none();
    }
    auto loaded = std::make_unique<Page>(doc_, page, *obj.getDict(), std::move(attrs));
    if (loaded->isOk()) {
      pages_[i] = std::move(loaded);
    } else if (checked) {
      damagedPage(page);
    } else {
      setEmptyPage(page);
    }
    return false;
  }
  node.attrs = std::move(attrs);
  node.expanded = true;
  const int kidCount = kids.arrayGetLength();
  const bool pagesOnly = checked && node.count == kidCount;
  std::int64_t sum = 0;
  for (int k = 0; k < kidCount; ++k) {
    Object kid = kids.arrayGetNF(k);
    if (!kid.isIndirect()) {
      error(errSyntaxError, -1, "Page tree reference is wrong type ({0:s})", kid.getTypeName());
      continue;
    }
    std::int64_t pages = 1;
    if (!pagesOnly) {
      const Object kidObj = kid.fetch(xref_);
      if (!kidObj.isDict()) {
        error(errSyntaxError, -1, "Page tree object is wrong type ({0:s})", kidObj.getTypeName());
        continue;
      }
      const Object count = kidObj.dictLookup("Count");
      pages = count.isInt() && (!checked || kindOf(kidObj) == NodeKind::pages) ? std::max(count.getInt(), 0) : 1;
    }
    sum += pages;
    node.kids.push_back(std::make_unique<PageTreeNode>(std::move(kid), pages, &node));
  }
  if (checked && sum != node.count) {
    error(errSyntaxError, -1, "Invalid page count in page tree");
    damagedPage(page);
    return false;
  }
  node.pageKids = pagesOnly && static_cast<std::int64_t>(node.kids.size()) == node.count;
  return true;
}
