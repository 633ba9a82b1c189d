/*
 * Lets the user edit a link's look and action in a dialog. EditLinkProperties reads the entry into
 * a CLinkData, gives the dialog a copy, and passes both records to WriteLinkChanges, which writes
 * only where they differ. The page is selected once for reading and again for writing, never
 * across the dialog. After a write the layer's links, the page images and the window are
 * refreshed.
 */
#include "app/view/link_layer/link_properties.h"

#include <cmath>
#include <vector>

#include "app/view/link_layer/link_layer.h"
#include "app/view/page_window/page_window.h"
#include "book/annots/edit/book_annotations.h"
#include "book/annots/list/annot_list.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/images/book_page_images.h"
#include "book/layout/navigation/book_navigation.h"
#include "engine/annot/action/link_actions.h"
#include "engine/annot/action/link_dest.h"
#include "engine/annot/annotation/annot.h"
#include "engine/annot/link/link.h"

namespace {

// The highlight names of a link (ISO 32000-1, 12.5.6.5), in the dialog's order.
constexpr const char* kHighlightNames[] = {"N", "I", "O", "P"};
// A missing H means invert, the standard's default.
constexpr int kDefaultHighlight = 1;
// The border style codes of the list (its style + 1).
constexpr int kSolidBorder = 1;
constexpr int kDashedBorder = 2;
constexpr int kUnderlineBorder = 5;

// Rounds to the nearest byte, 0.5 giving 128; WriteLinkChanges divides by 255 to go back.
int ComponentByte(double c) { return static_cast<int>(std::lround(std::clamp(c, 0.0, 1.0) * 255)); }

bool ReadAction(CPDFBook& book, LinkAction& action, CLinkData& data) {
  switch (action.getKind()) {
    case LinkActionKind::GoTo: {
      auto& go = static_cast<LinkGoTo&>(action);
      data.action = CLinkData::kGoToPage;
      int page = 0;
      if (const LinkDest* dest = go.getDest()) {
        page = book.Navigation().FindPageByRef(dest);
      } else if (const GString* name = go.getNamedDest()) {
        if (std::unique_ptr<LinkDest> named = book.Actions().FindNamedDest(*name))
          page = book.Navigation().FindPageByRef(named.get());
      }
      // The book counts pages from 1 and the dialog from 0: page 5 becomes 4. A target that was
      // not found leaves page at 0 and shows as the first page.
      data.pageIndex = std::max(0, page - 1);
      return true;
    }
    case LinkActionKind::Launch:
      data.action = CLinkData::kOpenFile;
      data.filePath = PDFTextToCString(static_cast<LinkLaunch&>(action).getFileName());
      return true;
    case LinkActionKind::URI: {
      data.action = CLinkData::kOpenAddress;
      const GString* uri = static_cast<LinkURI&>(action).getURI();
      if (uri != nullptr)
        data.address = QString::fromUtf8(uri->view().data(), static_cast<qsizetype>(uri->view().size()));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

std::optional<CLinkData> ReadLinkData(CPDFBook& book, CPDFAnnotList& list, int entry) {
  CLinkData data;
  LinkAction* action = list.GetAction({}, entry);
  if (action == nullptr || !ReadAction(book, *action, data)) return std::nullopt;
  // The fraction is dropped, so a border of 0.5 counts as invisible.
  const int width = static_cast<int>(list.GetBorderWidth(entry));
  if (width < 1) {
    data.appearance = CLinkData::kInvisibleRectangle;
  } else {
    data.appearance = CLinkData::kVisibleRectangle;
    // Widths 1, 2 and 3 become thickness 0, 1 and 2, and anything wider also 2. A width of 6 still
    // survives in the document as long as the user leaves the border alone.
    data.thickness = width < 4 ? width - 1 : 2;
  }
  double r = 0, g = 0, b = 0;
  if (list.GetColor(entry, r, g, b)) {
    // Red takes the lowest byte: 1, 0.5, 0 gives 0x0080FF. Without a colour in the entry the
    // record keeps its initial value.
    data.colour = static_cast<std::uint32_t>(ComponentByte(r) | ComponentByte(g) << 8 | ComponentByte(b) << 16);
  }
  const int style = list.GetBorderStyle(entry);
  // Other border styles show as solid, but are replaced only when the border is changed.
  data.lineStyle = style == kDashedBorder ? 1 : style == kUnderlineBorder ? 2 : 0;
  data.highlight = kDefaultHighlight;
  if (const std::optional<GString> h = list.GetNameEntry(entry, "H")) {
    // An H with an unknown name reads as index 0, unlike a missing H, which reads as invert.
    data.highlight = 0;
    for (int i = 0; i < 4; ++i) {
      if (h->view() == kHighlightNames[i]) data.highlight = i;
    }
  }
  return data;
}

bool WriteLinkChanges(CPDFAnnotList& list, int entry, const CLinkData& before, const CLinkData& after) {
  bool written = false;
  if (after.colour != before.colour) {
    list.SetColor(entry, (after.colour & 0xff) / 255.0, ((after.colour >> 8) & 0xff) / 255.0,
                  ((after.colour >> 16) & 0xff) / 255.0);
    written = true;
  }
  if (after.highlight != before.highlight && after.highlight >= 0 && after.highlight < 4) {
    list.SetNameEntry(entry, "H", kHighlightNames[after.highlight]);
    written = true;
  }
  // Thickness and line style count only for a visible border, since an invisible one is written
  // with width 0 whatever they hold.
  const bool borderChanged = after.appearance != before.appearance ||
                             (after.appearance == CLinkData::kVisibleRectangle &&
                              (after.thickness != before.thickness || after.lineStyle != before.lineStyle));
  if (borderChanged) {
    if (after.appearance == CLinkData::kInvisibleRectangle) {
      list.SetBorder(entry, kSolidBorder, {}, 0);
    } else {
      // Reverses the reading: thickness 0 to 2 gives width 1 to 3, and never less than 1, which
      // would read back as invisible.
      const double width = std::max(1, after.thickness + 1);
      if (after.lineStyle == 1) {
        list.SetBorder(entry, kDashedBorder, {1, 2}, width);
      } else {
        list.SetBorder(entry, after.lineStyle == 2 ? kUnderlineBorder : kSolidBorder, {}, width);
      }
    }
    written = true;
  }
  // Only the field of the chosen action is compared, so text left in the field of another action
  // causes no write.
  const bool actionChanged = after.action != before.action ||
                             (after.action == CLinkData::kGoToPage && after.pageIndex != before.pageIndex) ||
                             (after.action == CLinkData::kOpenAddress && after.address != before.address) ||
                             (after.action == CLinkData::kOpenFile && after.filePath != before.filePath);
  if (actionChanged) {
    if (after.action == CLinkData::kOpenAddress) {
      list.SetURIAction(entry, after.address);
    } else if (after.action == CLinkData::kOpenFile) {
      list.SetLaunchAction(entry, after.filePath);
    } else {
      list.SetGoToPageAction(entry, after.pageIndex + 1);
    }
    written = true;
  }
  return written;
}

// Returns 0 only when the link has no action that the dialog can show; a cancelled dialog, a
// missing link and a finished edit all give 1.
int CLayerLink::EditLinkProperties(SelectedLink link) {
  if (link.number <= 0) return 1;
  if (!bookOpen() || owner() == nullptr) return 1;
  CPDFBook& b = *book();
  CPDFAnnotList* list = b.GetAnnotList();
  if (list == nullptr) return 1;
  std::optional<CLinkData> before;
  {
    ScopedPageSelection selection(list, link.page);
    const int i = selection ? list->FindByObjNum(link.number) : -1;
    if (i < 0) return 1;
    before = ReadLinkData(b, *list, i);
  }
  if (!before) return 0;
  CLinkData edited = *before;
  // The dialog runs its own event loop; the document may close meanwhile, and the entry is found again after it.
  CLinkDlg dialog(b.GetPageCount(), edited, owner()->widget());
  if (dialog.exec() != QDialog::Accepted || !bookOpen()) return 1;
  bool written = false;
  {
    const AnnotEditScope selection = b.Annotations().EditPage(link.page);
    // Searched again by object number, as the index found before the dialog may no longer hold.
    const int i = selection ? list->FindByObjNum(link.number) : -1;
    if (i >= 0) written = WriteLinkChanges(*list, i, *before, edited);
  }
  if (!written) return 1;
  linksChanged(link.page);
  // The stored page images may still show the old look, so they are dropped before the window
  // repaints.
  b.PageImages().PurgePageImages(0, false, 0, 0, 0, 0);
  owner()->invalidateAll();
  return 1;
}
