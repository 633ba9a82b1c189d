// Reading a page's annotation entries into the book's annotation objects, once per page.

#include <QCoreApplication>
#include <QThread>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/icon_annots.h"
#include "book/annots/objects/ink_annot.h"
#include "book/annots/objects/line_annot.h"
#include "book/annots/objects/pdf_dates.h"
#include "book/annots/objects/redact_annot.h"
#include "book/annots/objects/shape_annots.h"
#include "book/annots/objects/stamp_annot.h"
#include "book/annots/objects/text_markup_annots.h"
#include "book/core/context/book_context.h"
#include "book/core/context/book_type.h"
#include "book/core/notify/book_notification.h"
#include "book/core/notify/book_view.h"
#include "book/core/notify/book_window.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"
#include "engine/annot/annotation/annot.h"

namespace {

// The least size readPopup gives a pop-up, so that a document's tiny or empty rectangle still
// yields a window that can be read and hit.
constexpr int kMinPopupWidth = 150;
constexpr int kMinPopupHeight = 120;

// A colour of three components from 0 to 1 as 0x00BBGGRR, each component rounded to the nearest byte as the
// program's other readers of document colours do.
std::uint32_t colorOf(double r, double g, double b) {
  // Clamping comes before scaling, since a component above 1 would spill into its neighbour's
  // byte. For 1, 0.5, 0 the bytes are 255, 128 and 0, which make 0x000080FF.
  auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return byte(r) | (byte(g) << 8) | (byte(b) << 16);
}

// Pairs up x and y; an odd number at the end is dropped, so five numbers give two points.
std::vector<TFPoint> pointsOf(const std::vector<double>& xy) {
  std::vector<TFPoint> points;
  for (std::size_t k = 0; k + 1 < xy.size(); k += 2) points.push_back({xy[k], xy[k + 1]});
  return points;
}

// One entry of the selected page, by index, with its rectangle. The index holds only while the
// page's entries stay as they are, so an Entry is made anew for each entry read and not kept.
struct Entry {
  CPDFAnnotList& list;
  int i;
  double x1, y1, x2, y2;
};

// Turns each group of four points into a word box and, for underline and strike-out, a line. With
// p0 (10,30), p1 (50,30), p2 (10,20), p3 (50,20), the box is corner (10,20) with edges (0,10) and
// (40,0); the underline runs at y = 21 and the strike-out at y = 25, both from x = 10 to 50.
void readMarkup(const Entry& e, CVeltoTextMarkupAnnot& markup) {
  std::vector<double> xy;
  e.list.GetPoints(e.i, 0, xy);
  const std::vector<TFPoint> p = pointsOf(xy);
  // An incomplete group at the end is ignored: six points give one box.
  for (std::size_t q = 0; q + 3 < p.size(); q += 4) {
    const TFPoint p0 = p[q], p1 = p[q + 1], p2 = p[q + 2], p3 = p[q + 3];
    // Stored as the corner p2 and the edge vectors to p0 and p3 rather than as an upright
    // rectangle, so that slanted text keeps its slant.
    markup.wordBoxes.push_back({p2.x, p2.y, p0.x - p2.x, p0.y - p2.y, p3.x - p2.x, p3.y - p2.y});
    if (markup.type == annot_type::kUnderline) {
      // A tenth of the way from the p2-p3 edge towards p0-p1, measured at each end, so the line
      // follows the slant of the box.
      markup.markLines.push_back({p2.x + 0.1 * (p0.x - p2.x), p2.y + 0.1 * (p0.y - p2.y), p3.x + 0.1 * (p1.x - p3.x),
                                  p3.y + 0.1 * (p1.y - p3.y)});
    } else if (markup.type == annot_type::kStrikeOut) {
      markup.markLines.push_back({(p0.x + p2.x) / 2, (p0.y + p2.y) / 2, (p1.x + p3.x) / 2, (p1.y + p3.y) / 2});
    }
  }
  // Taken from the entry, not from the boxes, so a markup without any complete group still has
  // bounds.
  markup.rect = {e.x1, e.y1, e.x2, e.y2};
}

// The entry's rectangle as its dictionary gives it now.
DRect rereadRect(const Entry& e) {
  // Starting from the known rectangle leaves it standing if GetRect writes nothing.
  double x1 = e.x1, y1 = e.y1, x2 = e.x2, y2 = e.y2;
  e.list.GetRect(e.i, x1, y1, x2, y2, true);
  return {x1, y1, x2, y2};
}

// Whether the entry replies to a link as a member of its group: a link background, drawn with the link.
bool isLinkGroupMember(const Entry& e, const std::unordered_map<int, int>& byNumber) {
  const std::optional<GString> rt = e.list.GetNameEntry(e.i, "RT");
  if (!rt || rt->view() != "Group") return false;
  const auto parent = byNumber.find(e.list.GetRefEntry(e.i, "IRT"));
  // The index covers this page alone, so a stamp that answers an entry not found on it counts as
  // no group member and gets an object of its own.
  if (parent == byNumber.end()) return false;
  const GString* subtype = e.list.GetSubtype(parent->second);
  return subtype && subtype->view() == "Link";
}

// Chooses the class by subtype and fills the geometry and fields peculiar to it; null means that
// the entry gets no object. Flags, page, number, style and texts are set afterwards by
// ReadPageEntries, the same way for every class.
std::unique_ptr<CVeltoAnnotation> objectFor(const Entry& e, std::string_view subtype, bool stickers,
                                            const std::unordered_map<int, int>& byNumber) {
  CPDFAnnotList& list = e.list;
  const int i = e.i;
  if (subtype == "Square" || subtype == "Circle") {
    std::unique_ptr<CVeltoRectangleAnnot> shape = subtype == "Square"
                                                      ? CVeltoRectangleAnnot::Create(e.x1, e.y1, e.x2, e.y2, 0)
                                                      : CVeltoEllipseAnnot::Create(e.x1, e.y1, e.x2, e.y2, 0);
    std::vector<double> xy;
    // The test counts points, and two points are the four numbers read here. With fewer, the shape
    // keeps what Create made of the entry's rectangle.
    if (list.GetPoints(i, 0, xy) >= 2) shape->shapeRect = {xy[0], xy[1], xy[2], xy[3]};
    return shape;
  }
  if (subtype == "Text") {
    // The note is placed by its upper left corner, x1 and y2, as y grows upwards on the page. The
    // icon's size is cut to whole units, 20.7 becoming 20, so rect is set separately to keep the
    // exact edges.
    auto note = CVeltoStickyNoteAnnot::Create(e.x1, e.y2);
    note->iconWidth = static_cast<int>(e.x2 - e.x1);
    note->iconHeight = static_cast<int>(e.y2 - e.y1);
    note->rect = {e.x1, e.y1, e.x2, e.y2};
    // Makes DrawShown paint the note from the object, and makes ReadPageEntries mark the entry as
    // drawn that way.
    note->drawsItself = true;
    return note;
  }
  if (subtype == "Line") {
    auto line = CVeltoLineAnnot::Create(e.x1, e.y1, e.x2, e.y2, 0);
    std::vector<double> xy;
    if (list.GetPoints(i, 0, xy) >= 2) line->linePoints = {xy[0], xy[1], xy[2], xy[3]};
    // End 0 is the start of the line and end 1 its finish, in the order of linePoints.
    for (int end : {0, 1}) line->SetLineEndingName(TakePDFTextString(list.GetLineEnding(i, end)), end);
    return line;
  }
  if (subtype == "Ink") {
    auto ink = CVeltoInkAnnot::Create({});
    const int strokes = list.GetPointCount(i);
    // Each stroke is read into its own list; running them together would draw a line from the end
    // of one to the start of the next.
    for (int s = 0; s < strokes; ++s) {
      std::vector<double> xy;
      list.GetPoints(i, s, xy);
      ink->AddStroke(pointsOf(xy));
    }
    // Set after the strokes, so that the entry's own rectangle is what stands, whatever adding
    // them did to it.
    ink->rect = {e.x1, e.y1, e.x2, e.y2};
    return ink;
  }
  if (subtype == "Highlight" || subtype == "Underline" || subtype == "StrikeOut") {
    std::unique_ptr<CVeltoTextMarkupAnnot> markup;
    if (subtype == "Highlight") markup = std::make_unique<CVeltoHighlightAnnot>(2);
    if (subtype == "Underline") markup = std::make_unique<CVeltoUnderlineAnnot>(2);
    if (subtype == "StrikeOut") markup = std::make_unique<CVeltoStrikeOutAnnot>(2);
    // The class has to be made first, because readMarkup looks at the object's type to decide
    // which mark lines to add. One of the three tests above always matches, as the outer condition
    // admits no other subtype.
    readMarkup(e, *markup);
    return markup;
  }
  if (subtype == "FreeText") {
    const std::optional<GString> it = list.GetNameEntry(i, "IT");
    // The comparison minds case, so both spellings are listed. Any other intent, or none, gives an
    // ordinary free text.
    const bool typewriter = it && (it->view() == "FreeTextTypewriter" || it->view() == "FreeTextTypeWriter");
    auto text = CVeltoFreeTextAnnot::Create(typewriter, e.x1, e.y1, e.x2, e.y2, 0);
    text->shapeRect = rereadRect(e);
    // Left without values here, so they may be read only after GetTextColor has answered true.
    double r, g, b;
    if (list.GetTextColor(i, r, g, b)) text->textColor = colorOf(r, g, b);
    // A size that is not positive leaves the one the new object already has; the same goes for a
    // missing colour or font name.
    if (const double size = list.GetFontSize(i); size > 0) text->fontSize = size;
    if (std::optional<GString> font = list.GetFontName(i)) text->fontName = std::move(font);
    return text;
  }
  if (subtype == "Stamp") {
    if (isLinkGroupMember(e, byNumber)) return nullptr;
    auto stamp = CVeltoStampAnnot::Create(e.x1, e.y1, e.x2, e.y2, 0);
    stamp->subtypeName = "Stamp";
    stamp->shapeRect = rereadRect(e);
    stamp->stampName = TakePDFTextString(list.GetNameEntry(i, "Name"));
    // Stickers and drag pieces are recognised only where the caller asks for them, in one type of
    // book. Elsewhere a stamp of this name gets none of these marks.
    if (stickers && stamp->stampName == "Velto_Sticker_Stamp") {
      stamp->drawsItself = true;
      const std::optional<GString> kind = list.GetNameEntry(i, "VELTO_DRAGNDROP.TYPE");
      if (kind && kind->view() == "Drag") {
        // HitTest passes over drag pieces, and Delete with keep leaves them in the array.
        stamp->dragPiece = true;
        stamp->pieceAngle = 0;
        stamp->hotSpot = list.GetIntEntryOr(i, "VELTO_DRAGNDROP.HOTSPOT", -1);
      }
    }
    return stamp;
  }
  if (subtype == "FileAttachment") {
    auto attachment = CVeltoFileAttachAnnot::Create(e.x1, e.y1, e.x2, e.y2);
    attachment->subtypeName = QString::fromLatin1(subtype.data(), static_cast<int>(subtype.size()));
    return attachment;
  }
  if (subtype == "Redact") {
    auto redact = std::make_unique<CVeltoRedactAnnot>(e.x1, e.y1, e.x2, e.y2);
    redact->overlayText = TakePDFTextString(list.GetStringEntry(i, "OverlayText"));
    redact->subtypeName = "Redact";
    return redact;
  }
  // A pop-up gets no object because readPopup folds its place and size into the object that refers
  // to it.
  if (subtype == "Popup" || subtype == "Link" || subtype == "Widget") return nullptr;
  // A subtype without a class of its own still becomes a plain object with its name and rectangle,
  // so it takes part in lookups and filters like the rest.
  auto other = CVeltoAnnotation::Create();
  other->subtypeName = QString::fromLatin1(subtype.data(), static_cast<int>(subtype.size()));
  other->rect = {e.x1, e.y1, e.x2, e.y2};
  return other;
}

void readStyle(const Entry& e, CVeltoAnnotation& object) {
  CPDFAnnotList& list = e.list;
  const int i = e.i;
  object.SetLineWidth(list.GetBorderWidth(i));
  object.dashed = list.GetBorderStyle(i) == 2;
  std::vector<double> dashes;
  list.GetBorderDash(i, &dashes);
  // At most ten dash lengths are passed on and the rest dropped. An entry without dashes leaves
  // the object's own pattern untouched.
  if (!dashes.empty()) object.SetDashArray(static_cast<int>(std::min<std::size_t>(dashes.size(), 10)), dashes.data());
  // A percentage from 0 to 100 for opacities from 0 to 1. Rounding matters: 0.29 times 100 falls
  // just below 29 in floating point, and a plain cast would give 28.
  object.opacity = static_cast<int>(std::lround(list.GetOpacity(i) * 100));
  double r, g, b;
  // A colour the entry lacks leaves the object's own, and r, g and b are then not read.
  if (list.GetColor(i, r, g, b)) object.color = colorOf(r, g, b);
  if (list.GetInteriorColor(i, r, g, b)) object.fillColor = static_cast<int>(colorOf(r, g, b));
}

void readTexts(const Entry& e, CVeltoAnnotation& object) {
  CPDFAnnotList& list = e.list;
  std::int64_t created = ParsePDFDate(list.GetStringEntry(e.i, "CreationDate").value_or(GString()).view());
  std::int64_t modified = ParsePDFDate(list.GetStringEntry(e.i, "M").value_or(GString()).view());
  // 0 counts as no date, and either date stands in for a missing one: with only a modification
  // date, both fields get it. When both are 0 the object keeps the times it was made with.
  if (created == 0) created = modified;
  if (modified == 0) modified = created;
  if (created != 0) object.creationTime = created;
  if (modified != 0) object.modifiedTime = modified;
  if (QString subject = TakePDFTextString(list.GetStringEntry(e.i, "Subj")); !subject.isEmpty())
    object.subject = subject;
  if (QString contents = TakePDFTextString(list.GetStringEntry(e.i, "Contents")); !contents.isEmpty())
    object.contents = contents;
  // Assigned even when empty, unlike subject and contents, so an entry without an author does not
  // leave the object with a name it brought along.
  object.author = TakePDFTextString(list.GetStringEntry(e.i, "T"));
}

// The marks of a tap-to-reveal cover, in the books that have them.
void readToggleLayer(const Entry& e, CVeltoAnnotation& object) {
  CPDFAnnotList& list = e.list;
  const std::optional<GString> action = list.GetNameEntry(e.i, "VELTO_TOGGLELAYER.ACTION");
  // Either mark is enough: the fixed subject or a non-empty action. Without both, the object stays
  // as it was.
  if (object.subject != "TEST.TOGGLELAYER" && !(action && !action->empty())) return;
  const std::optional<GString> tts = list.GetNameEntry(e.i, "VELTO_TOGGLELAYER.TTS");
  object.toggleSpeaks = tts && tts->view() == "Yes";
  // Cleared before ReadPageEntries looks at it, so that the cover's entry is not marked as drawn
  // by its object.
  object.drawsItself = false;
  object.toggleGroup = TakePDFTextString(list.GetNameEntry(e.i, "VELTO_TOGGLELAYER.GROUP"));
  object.toggleGroupType = TakePDFTextString(list.GetNameEntry(e.i, "VELTO_TOGGLELAYER.GROUPTYPE"));
  object.toggleLayer = true;
  object.toggleDisabled = list.GetIntEntryOr(e.i, "VELTO_TOGGLELAYER.Disabled", 0) >= 1;
  list.SetToggleLayer(e.i);
  // Any opacity but 0 is raised to full, in the object and in the entry alike, so the two agree. A
  // cover at 0 stays invisible.
  if (list.GetOpacity(e.i) != 0) {
    object.opacity = 100;
    list.SetOpacity(e.i, 1.0);
  }
}

void readPopup(const Entry& e, CVeltoAnnotation& object, const std::unordered_map<int, int>& byNumber) {
  const auto popup = byNumber.find(e.list.GetRefEntry(e.i, "Popup"));
  // A number of 0 or less names no indirect object, so a match under it would be a chance one and
  // is refused.
  if (popup == byNumber.end() || popup->first <= 0) return;
  const int j = popup->second;
  double x1, y1, x2, y2;
  if (!e.list.GetRect(j, x1, y1, x2, y2, false)) return;
  object.popupOpen = e.list.GetBoolEntry(j, "Open") == 1;
  object.popupX = x1;
  // The upper edge, since popupX and popupY are the corner from which HitTestPopup spans the
  // window downwards.
  object.popupY = y2;
  // Each side is raised to its minimum by itself: a rectangle of 180 by 90 opens as 180 by 120.
  object.popupWidth = std::max(static_cast<int>(x2 - x1), kMinPopupWidth);
  object.popupHeight = std::max(static_cast<int>(y2 - y1), kMinPopupHeight);
}

}  // namespace

int LoadPageAnnotations(BookContext& book, int page) {
  CVeltoAnnotManager* manager = book.AnnotManager();
  CPDFAnnotList* list = book.AnnotList();
  return manager && list ? manager->LoadPageAnnotations(&book, page, *list) : 0;
}

// Works in two stages. Under lock it reads the pages, adds their objects and collects seeds; with
// lock released it makes the notes and posts the notifications, so that whoever handles them does
// not find the lock held by this call.
int CVeltoAnnotManager::LoadPageAnnotations(BookContext* book, int page, CPDFAnnotList& list) {
  if (!book) return 0;
  int created = 0, attachments = 0;
  std::vector<TalkSeed> seeds;
  {
    const std::lock_guard guard(lock);
    const int pages = book->PageCount();
    // A page outside the range widens the run to the whole book: in a book of 12 pages, both 0 and
    // 99 read pages 1 to 12.
    const int first = page >= 1 && page <= pages ? page : 1;
    const int last = page >= 1 && page <= pages ? page : pages;
    for (int p = first; p <= last; ++p) {
      if (loadedPages.contains(p)) continue;
      const int read = ReadPage(*book, p, list, attachments, seeds);
      // A failed read answers -1 and leaves the page unmarked, so a later call tries it again. A
      // page without annotations answers 0 and is marked, so it is not read twice.
      if (read >= 0) loadedPages.insert(p);
      created += std::max(read, 0);
      list.PrepareMissingAppearances(p);
    }
  }
  CPDFBookView* view = book->View();
  // Without an application object there is no GUI thread to hand the notes to, so the caller
  // counts as it.
  const bool onGuiThread =
      !QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread();
  if (onGuiThread) MakeTalks(seeds);
  if (view && view->GetWindow()) {
    if (created > 0 && onGuiThread) {
      view->PostNotify(BookNotification::kAnnotsChanged, NotifyArg::all(notify_reason::kLoadingState));
    } else if (created > 0) {
      // The notes are the GUI thread's: it makes them as the notification arrives, before the window handles it.
      GuiStep step{[this, seeds = std::move(seeds)] {
        // Runs after the reading has ended and objects may have been deleted meanwhile. The seeds
        // therefore carry page and object number, not pointers, and MakeTalks looks the objects up
        // again.
        MakeTalks(seeds);
        return true;
      }};
      view->PostNotify(BookNotification::kAnnotsChanged,
                       NotifyArg::object(std::move(step), notify_reason::kLoadingState | 0xFFFF));
    }
    if (attachments > 0) view->PostNotify(BookNotification::kAttachmentsChanged, NotifyArg::all(notify_reason::kAdded));
  }
  return created;
}

int CVeltoAnnotManager::ReadPage(BookContext& book, int page, CPDFAnnotList& list, int& attachments,
                                 std::vector<TalkSeed>& seeds) {
  // A page changed between two slices is read again; after a few tries it is read holding the lock throughout.
  constexpr int kTriesInSlices = 3;
  // Attempts 0 to 2 read in slices and attempt 3 holds the lock. That last one never pauses and so
  // cannot answer kChanged, which is why the loop ends.
  for (int attempt = 0;; ++attempt) {
    // Fresh for each attempt: the objects of an abandoned reading are destroyed here without
    // having reached the array, so nothing is added twice.
    PageRead read;
    const PageReadResult result = ReadPageEntries(book, page, list, attempt >= kTriesInSlices, read);
    if (result == PageReadResult::kFailed) return -1;
    if (result == PageReadResult::kChanged) continue;
    attachments += read.attachments;
    // Handed on only after a complete reading, as the objects are, so each seed has its object in
    // the array by the time MakeTalks runs.
    for (TalkSeed& seed : read.seeds) seeds.push_back(std::move(seed));
    // The page's objects join the array together, each under its small lock, so painting never waits for a reading.
    const int created = static_cast<int>(read.made.size());
    for (auto& object : read.made) Add(std::move(object));
    return created;
  }
}

CVeltoAnnotManager::PageReadResult CVeltoAnnotManager::ReadPageEntries(BookContext& book, int page, CPDFAnnotList& list,
                                                                       bool whole, PageRead& read) {
  // The list lock is held for a slice of entries at a time: the GUI thread, which selects pages to paint and to run
  // their actions, then waits for one slice at most rather than for a page of a thousand entries. Between two slices
  // another thread may add or remove entries, which moves the indexes; the page list's stamp is compared on each
  // return, and a page that changed is read from the start.
  constexpr int kEntriesPerSlice = 32;
  // Held in an optional so that the selection, and the lock with it, can be given up and taken
  // again in the middle of the loop.
  std::optional<ScopedPageSelection> selected(std::in_place, &list, page);
  if (!*selected) return PageReadResult::kFailed;
  const int count = selected->count();
  std::vector<int> numbers(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) numbers[static_cast<std::size_t>(i)] = list.GetRef(i).num;
  // Taken under the same selection as the numbers, so that both describe one state of the page.
  const std::uint64_t stamp = list.GetPageStamp();
  const auto sameEntries = [&](const ScopedPageSelection& again) {
    return again && again.count() == count && list.GetPageStamp() == stamp;
  };
  const QString& type = book.BookType();
  const bool toggles = type == book_type::kPlayer || type == book_type::kReader;
  const bool stickers = type == book_type::kReader;
  const QString documentName = book.DocumentName();
  // Popups and replies are found through one index of the page, whatever their number.
  std::unordered_map<int, int> byNumber;
  // Filled from the last entry down, so that the first of several entries with one number remains:
  // with number 7 at indexes 2 and 5, a search for 7 finds 2.
  for (int i = count - 1; i >= 0; --i) byNumber[numbers[static_cast<std::size_t>(i)]] = i;
  std::unordered_map<int, std::vector<int>> repliesOf;
  for (int i = 0; i < count; ++i) {
    const Annot* entry = list.GetEntry(i);
    // Replies are grouped by the number of the entry they answer, in page order, which ReadReplies
    // then follows downwards.
    if (entry && (entry->getFlags() & Annot::kFlagReplyComment)) repliesOf[list.GetRefEntry(i, "IRT")].push_back(i);
  }

  for (int i = 0; i < count; ++i) {
    // A page of 100 entries pauses before 32, 64 and 96. Index 0 is left out, as the first slice
    // has just begun.
    if (!whole && i > 0 && i % kEntriesPerSlice == 0) {
      // The old selection has to end first, since it is what keeps the waiting threads out; the
      // new one is made after they had their turn.
      selected.reset();
      list.LetWaitersIn();
      selected.emplace(&list, page);
      // The indexes gathered above hold only for unchanged entries, so the reading is given up
      // rather than continued with positions that may have moved.
      if (!sameEntries(*selected)) return PageReadResult::kChanged;
    }
    const Annot* entry = list.GetEntry(i);
    const GString* subtype = list.GetSubtype(i);
    if (!entry || !subtype) continue;
    // Hidden entries get no object. Comment replies are reached through their parent by
    // ReadReplies and must not appear as objects as well.
    if (entry->getFlags() & (Annot::kFlagHidden | Annot::kFlagReplyComment | Annot::kFlagLinkKind)) continue;
    Entry e{list, i, 0, 0, 0, 0};
    list.GetRect(i, e.x1, e.y1, e.x2, e.y2, false);
    std::unique_ptr<CVeltoAnnotation> object = objectFor(e, subtype->view(), stickers, byNumber);
    if (!object) continue;
    if (object->type == annot_type::kFileAttachment) ++read.attachments;
    object->flags = list.GetFlags(i);
    object->page = page;
    // A negative number becomes 0, the value DrawShown takes as an object without an entry.
    object->objectNumber = static_cast<std::uint32_t>(std::max(list.GetRef(i).num, 0));
    // The order of these calls matters: readToggleLayer compares the subject that readTexts set,
    // overrides the opacity from readStyle and clears drawsItself, which is tested right after it.
    readStyle(e, *object);
    readTexts(e, *object);
    if (toggles) readToggleLayer(e, *object);
    if (object->drawsItself) list.MarkDrawnByObjects(i);
    readPopup(e, *object, byNumber);
    object->name = TakePDFTextString(list.GetStringEntry(i, "NM"));
    // Whether the entry had a name is recorded before one is made up for it, because MakeTalks may
    // change only a made-up name to avoid a clash.
    TalkSeed seed{page, object->objectNumber, object->name.isEmpty(), object->author, object->contents, {}, {}, {}, 0};
    // For a document named Atlas and object number 57 this gives "Atlas-57".
    if (seed.unnamed) object->name = QStringLiteral("%1-%2").arg(documentName, QString::number(object->objectNumber));
    // Starting with the entry itself stops a chain of replies that leads back to it.
    std::unordered_set<int> visited{list.GetRef(i).num};
    seed.replies = ReadReplies(list, i, repliesOf, visited);
    // The object is still this reader's alone.
    seed.record = object->SaveToXMLString().toStdString();
    // The name and time under which the record was written; MakeTalks compares them with the
    // object's to see whether the record still fits.
    seed.recordName = object->name;
    seed.recordTime = object->modifiedTime;
    read.seeds.push_back(std::move(seed));
    read.made.push_back(std::move(object));
  }
  return PageReadResult::kRead;
}

// Follows the replies depth first. The visited set is shared by the whole descent, so an entry
// reached by two ways is taken once, at the first.
std::vector<CVeltoAnnotManager::ReplySeed> CVeltoAnnotManager::ReadReplies(
    CPDFAnnotList& list, int i, const std::unordered_map<int, std::vector<int>>& repliesOf,
    std::unordered_set<int>& visited) {
  std::vector<ReplySeed> replies;
  const auto found = repliesOf.find(list.GetRef(i).num);
  if (found == repliesOf.end()) return replies;
  for (int j : found->second) {
    const int num = list.GetRef(j).num;
    // Ends circles of replies: if 8 answers 5 and 5 answers 8, reading from 5 takes 8 and then
    // refuses 5.
    if (!visited.insert(num).second) continue;
    ReplySeed reply;
    reply.objectNumber = num;
    reply.name = TakePDFTextString(list.GetStringEntry(j, "NM"));
    reply.author = TakePDFTextString(list.GetStringEntry(j, "T"));
    reply.contents = TakePDFTextString(list.GetStringEntry(j, "Contents"));
    reply.time = ParsePDFDate(list.GetStringEntry(j, "CreationDate").value_or(GString()).view());
    // When there is a modification date it replaces the creation date read just before.
    if (const std::optional<GString> m = list.GetStringEntry(j, "M")) reply.time = ParsePDFDate(m->view());
    reply.replies = ReadReplies(list, j, repliesOf, visited);
    replies.push_back(std::move(reply));
  }
  return replies;
}

void CVeltoAnnotManager::MakeTalks(const std::vector<TalkSeed>& seeds) {
  CTalkClient* client = talkClient;
  if (!client) return;
  // The objects by page and number, the last one of a pair as it is drawn on top; one walk for all the seeds.
  std::unordered_map<std::uint64_t, CVeltoAnnotation*> byPlace;
  // The page fills the upper 32 bits and the object number the lower, so different pairs never
  // share a key: page 3 with number 57 gives 0x0000000300000039.
  auto place = [](int page, std::uint32_t number) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(page)) << 32) | number;
  };
  {
    // Held for the walk alone, so the calls into the client below run without it. The pointers
    // stay good because this runs on the thread that does the deleting.
    const std::lock_guard guard(objectsLock_);
    for (const auto& candidate : objects) byPlace[place(candidate->page, candidate->objectNumber)] = candidate.get();
  }
  for (const TalkSeed& seed : seeds) {
    const auto found = byPlace.find(place(seed.page, seed.objectNumber));
    // The document may have closed, or the page been read again, since the seeds were taken.
    if (found == byPlace.end()) continue;
    CVeltoAnnotation* object = found->second;
    // A made-up name that the client already knows gets the number once more, so "Atlas-57"
    // becomes "Atlas-57-57". A name from the document is left as it is.
    if (seed.unnamed && client->FindTalk(object->name)) object->name += QStringLiteral("-%1").arg(seed.objectNumber);
    CTalk* talk = client->AddTalk(nullptr, nullptr, object->name);
    if (!talk) continue;
    // Object and note must carry the same name, as FindByName and FilteredAuthor match them by it;
    // the id the note ended up with decides.
    object->name = talk->talkId;
    talk->objectNumber = static_cast<int>(seed.objectNumber);
    // This is the name that FilteredAuthor answers for the object while the client is in use.
    if (talk->talker) talk->talker->SetProperty(QStringLiteral("nm"), seed.author);
    talk->SetContent(seed.contents);
    // The reader's record holds while the object is as it was read; a note of another name, or an edit since,
    // writes it anew.
    const bool asRead =
        !seed.record.empty() && object->name == seed.recordName && object->modifiedTime == seed.recordTime;
    const std::string record = asRead ? seed.record : object->SaveToXMLString().toStdString();
    talk->SetAppearance(seed.page, std::string_view(record));
    talk->tstamp = QString::fromStdString(FormatCompactDate(object->modifiedTime).str());
    MakeReplyTalks(*client, *talk, seed.replies);
  }
}

// Mirrors the tree of seeds as notes under the parent. The recursion ends because ReadReplies took
// each entry once.
void CVeltoAnnotManager::MakeReplyTalks(CTalkClient& client, CTalk& parent, const std::vector<ReplySeed>& replies) {
  for (const ReplySeed& seed : replies) {
    CTalk* reply = client.AddTalk(nullptr, &parent, seed.name);
    // When the client gives no note, the replies below this one are passed over too, as they would
    // have no parent to hang on.
    if (!reply) continue;
    reply->objectNumber = seed.objectNumber;
    if (!seed.contents.isEmpty()) reply->SetContent(seed.contents);
    if (!seed.author.isEmpty() && reply->talker) reply->talker->SetProperty(QStringLiteral("nm"), seed.author);
    reply->tstamp = QString::fromStdString(FormatCompactDate(seed.time).str());
    MakeReplyTalks(client, *reply, seed.replies);
  }
}
