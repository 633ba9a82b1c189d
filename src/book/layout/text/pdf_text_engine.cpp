/*
 * Fetches a page's text by displaying the page on a text device, and hands it out as an entry,
 * cached and analysed on request. Device and cache are made on first use and shared under the
 * recursive lock. A fetch keeps a fixed order: load the page data, lock, look in the cache,
 * display, build the lines, then work out the reading order. Destroy clears the document pointer,
 * after which fetches give no entry.
 */
#include "book/layout/text/pdf_text_engine.h"

#include "book/core/document/my_pdf.h"
#include "book/layout/text/text_page_cache.h"
#include "book/layout/text/text_structure.h"
#include "engine/core/articles/articles.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/stream/stream.h"
#include "engine/graphics/text/text_output_dev.h"
#include "engine/graphics/text/text_page.h"

namespace {

// Text space is the text device's space at one pixel per point.
constexpr double kTextDpi = 72;

}  // namespace

std::unique_ptr<CPDFTextEngine> CPDFTextEngine::Create(CMyPDF& pdf) {
  PDFDoc* doc = pdf.GetDoc();
  if (!doc || !doc->getCatalog()) return nullptr;
  return std::unique_ptr<CPDFTextEngine>(new CPDFTextEngine(pdf, *doc));
}

CPDFTextEngine::CPDFTextEngine(CMyPDF& pdf, PDFDoc& doc)
    : pdf_(&pdf), doc_(&doc), pageCount_(doc.getCatalog()->getNumPages()) {}

CPDFTextEngine::~CPDFTextEngine() { Destroy(); }

// Waits for the lock, so a fetch that holds it ends before its device goes. A second call finds
// everything empty already, so the destructor can follow an explicit call.
void CPDFTextEngine::Destroy() {
  std::lock_guard lock(lock_);
  device_.reset();
  cache_.reset();
  doc_ = nullptr;
  pdf_ = nullptr;
  pageCount_ = 0;
}

int CPDFTextEngine::FlushCache() {
  std::lock_guard lock(lock_);
  cache_.reset();
  return 1;
}

int CPDFTextEngine::InvalidatePage(int page) {
  std::lock_guard lock(lock_);
  if (cache_ && page >= 1 && page <= pageCount_) cache_->Remove(page);
  return 0;
}

std::optional<TextSpace> CPDFTextEngine::GetTextSpace(int page) const {
  if (!doc_ || page < 1 || page > pageCount_) return std::nullopt;
  Catalog* catalog = doc_->getCatalog();
  const PDFRectangle* box = catalog ? catalog->getPageBox(page) : nullptr;
  if (!box) return std::nullopt;
  return TextSpace(*box, catalog->getPageRotate(page));
}

bool CPDFTextEngine::LoadPage(int page) {
  // A document still arriving over the network blocks here until the page's data is in, outside the engine lock so
  // that other users of the engine go on meanwhile.
  return doc_->loadPageOverHttp(page) >= 0;
}

// The caller holds the lock and has made device_.
std::shared_ptr<CTextPageCacheEntry> CPDFTextEngine::DisplayPage(int page, bool record, bool removeDuplicates) {
  Page* target = doc_->getCatalog()->getPage(page);
  if (!target) return nullptr;
  device_->page().setRemoveDuplicates(removeDuplicates);
  target->display(device_.get(), 0, false, true, 0, record ? 1 : 0, nullptr, kTextDpi, kTextDpi);
  // The device serves later pages too, so a request to keep duplicates must not outlast this one.
  device_->page().setRemoveDuplicates(true);
  // The text is taken out before the error test, so a failed page's text is discarded here and
  // doesn't stay in the device.
  std::unique_ptr<TextPage> text = device_->takeText();
  const BaseStream* stream = doc_->getBaseStream();
  if (stream && stream->getErrorCode() != 0) return nullptr;
  return std::make_shared<CTextPageCacheEntry>(std::move(text), page, doc_->makeArticles(page));
}

TextPageAccess CPDFTextEngine::GetPageEntry(int page, bool cache, bool analyse, bool removeDuplicates) {
  if (!doc_ || page < 1 || page > pageCount_) return {};
  const bool loaded = LoadPage(page);
  std::unique_lock lock(lock_);
  // Destroy may have run while the page was loading without the lock, so doc_ is tested again.
  if (!loaded || !doc_) return {std::move(lock), nullptr};
  if (!device_) device_ = std::make_unique<TextOutputDev>();
  if (!device_->isOk()) {
    cache_.reset();
    return {std::move(lock), nullptr};
  }
  if (!cache_) cache_ = std::make_unique<CTextPageCache>();
  // A cached entry comes back as it was extracted; lines and reading order that it lacks are added
  // to the shared entry, so later callers find them too.
  if (std::shared_ptr<CTextPageCacheEntry> hit = cache_->Lookup(page)) {
    if (analyse) {
      if (!hit->lineStarts()) hit->setLineStarts(BuildLines(page, *hit).value_or(std::vector<int>{}));
      AnalyseStructure(hit.get());
    }
    return {std::move(lock), std::move(hit)};
  }
  std::shared_ptr<CTextPageCacheEntry> entry = DisplayPage(page, cache, removeDuplicates);
  if (!entry) return {std::move(lock), nullptr};
  if (analyse) {
    entry->setLineStarts(BuildLines(page, *entry).value_or(std::vector<int>{}));
    AnalyseStructure(entry.get());
  }
  if (cache) cache_->Insert(page, entry);
  return {std::move(lock), std::move(entry)};
}

// Neither reads nor fills the cache: each call displays the page anew, and the entry is the
// caller's own once the lock is left.
std::shared_ptr<CTextPageCacheEntry> CPDFTextEngine::ExtractPage(int page) {
  if (!doc_ || page < 1 || page > pageCount_ || !LoadPage(page)) return nullptr;
  std::lock_guard lock(lock_);
  if (!doc_) return nullptr;
  if (!device_) device_ = std::make_unique<TextOutputDev>();
  if (!device_->isOk()) return nullptr;
  std::shared_ptr<CTextPageCacheEntry> entry = DisplayPage(page, false, true);
  if (entry) entry->setLineStarts(BuildLines(page, *entry).value_or(std::vector<int>{}));
  return entry;
}

const std::vector<TextBlock*>* CPDFTextEngine::AnalyseStructure(CTextPageCacheEntry* entry) {
  if (!entry || entry->page() < 1 || entry->page() > pageCount_ || entry->words().empty()) return nullptr;
  if (entry->analysed()) return entry->blockTree();
  const std::optional<TextSpace> space = GetTextSpace(entry->page());
  if (!space) return nullptr;
  // Lines come before the structure, as in GetPageEntry; an empty list stands in when BuildLines
  // gives none.
  if (!entry->lineStarts()) entry->setLineStarts(BuildLines(entry->page(), *entry).value_or(std::vector<int>{}));
  AnalyseTextStructure(*entry, *space);
  return entry->blockTree();
}
