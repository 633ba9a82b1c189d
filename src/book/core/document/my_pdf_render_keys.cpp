// The page-image file cache's keys of the engine document's renders, and the purge after a page changed.

#include <charconv>
#include <string>
#include <vector>

#include "book/core/cache/image_file_cache.h"
#include "book/core/document/my_pdf.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/geometry/rect.h"

namespace {

// The stored pixels are 24-bit; the number leads every key.
constexpr int kStoredBits = 24;
// A changed area grows by this many points before it is compared with the stored regions.
constexpr double kPurgeSlack = 2;

// Each field brings its own leading dash, so a key is built by calling this in field order. The
// buffer holds the longest 64-bit number, 19 digits and a sign.
void append(std::string& key, long long value) {
  char buffer[24];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  key.push_back('-');
  key.append(buffer, end);
}

// Three decimals whatever the locale.
void appendFixed(std::string& key, double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
  key.push_back('-');
  // A number too long for the buffer leaves an empty field behind its dash, so the later fields
  // keep their places.
  key.append(buffer, ec == std::errc() ? end : buffer);
}

// "P-24-<page>-" or "B-24-<page>-": the keys of one page.
std::string pagePrefix(char kind, int page) {
  std::string key(1, kind);
  append(key, kStoredBits);
  append(key, page);
  // The closing dash keeps page 1 apart from page 12: "P-24-1-" is not the start of "P-24-12-".
  key.push_back('-');
  return key;
}

// The key's fields between the dashes; false when one is not a whole number.
bool readFields(const std::string& key, std::vector<long long>& fields) {
  std::size_t start = key.find('-');
  while (start != std::string::npos) {
    const std::size_t end = key.find('-', start + 1);
    const char* first = key.data() + start + 1;
    const char* last = key.data() + (end == std::string::npos ? key.size() : end);
    long long value = 0;
    // The conversion stops at the first character that is no digit, so a field such as 12.5 ends
    // short of the next dash and the whole key is refused.
    if (std::from_chars(first, last, value).ptr != last) return false;
    fields.push_back(value);
    start = end;
  }
  return true;
}

}  // namespace

// Page 3 at 150 dpi, unrotated, with a 300 x 400 region at 10,20 and layer state 0 gives
// "B-24-3-15000-0-10-20-310-420-0". PurgeRenderFileCache reads these fields back by position, so
// the order here and the indexes there must change together.
std::string CMyPDF::RegionRenderKey(int page, float resolution, int rotation, const QRect& region) const {
  // Defaults are filled in before the key is built, so a request that leaves them open shares its
  // key with one that names the same values.
  if (resolution <= 0) resolution = resolution_;
  if (rotation < 0) rotation = viewRotation_;
  std::string key(1, 'B');
  append(key, kStoredBits);
  append(key, page);
  append(key, static_cast<long long>(static_cast<double>(resolution) * 100));
  append(key, rotation);
  append(key, region.x());
  append(key, region.y());
  append(key, region.x() + region.width());
  append(key, region.y() + region.height());
  append(key, layerStateId_);
  return key;
}

std::string CMyPDF::PageRenderKey(int page, float resolution, int rotation) const {
  if (resolution <= 0) resolution = resolution_;
  if (rotation < 0) rotation = viewRotation_;
  const PDFRectangle box = GetPageBox(page).value_or(PDFRectangle{});
  std::string key(1, 'P');
  append(key, kStoredBits);
  append(key, page);
  append(key, static_cast<long long>(static_cast<double>(resolution) * 100));
  append(key, rotation);
  // With the box in the key, a page whose box has changed no longer matches its older images.
  for (double edge : {box.x1, box.y1, box.x2, box.y2}) appendFixed(key, edge);
  append(key, layerStateId_);
  return key;
}

bool CMyPDF::PurgeRenderFileCache(int page, double x1, double y1, double x2, double y2) {
  std::lock_guard lock(docLock_);
  if (!fileCache_) return true;
  // A page number of 0 or less stands for the whole document.
  if (page <= 0) {
    fileCache_->RemoveAll();
    return true;
  }
  fileCache_->Remove(pagePrefix('P', page), false);
  const std::string regions = pagePrefix('B', page);
  // An area without width or height names no part of the page, so all its regions go.
  if (x1 == x2 || y1 == y2) {
    fileCache_->Remove(regions, false);
    return true;
  }
  DRect changed{x1, y1, x2, y2};
  DRectNormalize(changed);
  DRectInflate(changed, kPurgeSlack, kPurgeSlack);
  std::vector<std::string> keys;
  fileCache_->CollectKeys(&keys, regions);
  for (const std::string& key : keys) {
    // B, 24, page, resolution x 100, rotation, left, top, right, bottom, state: the first field is no number.
    std::vector<long long> fields;
    // Counted without the letter, field 2 is the resolution, 4 and 5 the left and top, 6 and 7 the
    // right and bottom; the layer state behind them is not needed.
    if (!readFields(key, fields) || fields.size() < 8) continue;
    const QRect pixels(static_cast<int>(fields[4]), static_cast<int>(fields[5]),
                       static_cast<int>(fields[6] - fields[4]), static_cast<int>(fields[7] - fields[5]));
    PDFRectangle area;
    // Dividing by 100 and by 72 at once turns the stored resolution into pixels per point: 14400 /
    // 7200 is 2, so pixel 300 lies 150 points in.
    if (!PixelRectToPageRect(doc_, page, pixels, fields[2] / 7200.0, area)) continue;
    DRect stored{area.x1, area.y1, area.x2, area.y2};
    // The conversion can return the edges in descending order, so they are sorted before the
    // overlap test.
    DRectNormalize(stored);
    if (DRectIntersects(stored, changed)) fileCache_->Remove(key, true);
  }
  return true;
}

bool CMyPDF::PixelRectToPageRect(PDFDoc* doc, int page, const QRect& pixels, double scale, PDFRectangle& out) {
  if (!doc || !doc->isOk()) return false;
  Catalog* catalog = doc->getCatalog();
  const PDFRectangle* crop = catalog->getPageBox(page);
  if (!crop) return false;
  const double l = pixels.x() / scale, t = pixels.y() / scale;
  const double r = (pixels.x() + pixels.width()) / scale, b = (pixels.y() + pixels.height()) / scale;
  const double X1 = crop->x1, Y1 = crop->y1, X2 = crop->x2, Y2 = crop->y2;
  // The double remainder brings negative angles into 0 to 359: -90 becomes 270.
  switch ((catalog->getPageRotate(page) % 360 + 360) % 360) {
    case 0:
      // Pixels count down from the top and page points up from the bottom. On a 612 x 792 page at
      // scale 2, a 300 x 400 region at 100,200 becomes 50,692 to 200,492.
      out = {l + X1, Y2 - t, r + X1, Y2 - b};
      break;
    case 90:
      // On a page turned by 90 degrees the distance from the top runs along the page's x axis and
      // the distance from the left along its y axis.
      out = {t + X1, l + Y1, b + X1, r + Y1};
      break;
    case 180:
      out = {X2 - l, t + Y1, X2 - r, b + Y1};
      break;
    case 270:
      out = {X2 - t, Y2 - l, X2 - b, Y2 - r};
      break;
    default:
      break;
  }
  return true;
}
