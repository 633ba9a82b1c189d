// The annotation layer's side of the book's notifications: annotation changes, page turns and document switches, the
// set-up when a document is shown, the property changes that the frame's controls request, and automatic saving.
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <cmath>

#include "app/view/annotation_layer/annotation_commands.h"
#include "app/view/annotation_layer/annotation_layer.h"
#include "app/view/annotation_layer/annotation_strings.h"
#include "app/view/page_window/page_window.h"
#include "book/annots/folders/annotation_folder.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/redact_annot.h"
#include "book/annots/objects/text_markup_annots.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/coords/page_coords.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"

namespace {

// A COLORREF (0x00BBGGRR) as the components of a PDF colour.
std::array<double, 3> toComponents(std::uint32_t color) {
  // The lowest byte is red: 0x00FF8000 gives red 0, green 128 / 255 (about 0.502) and blue 1.0.
  return {(color & 0xff) / 255.0, ((color >> 8) & 0xff) / 255.0, ((color >> 16) & 0xff) / 255.0};
}

// Back from components, each rounded to the nearest byte: truncating would make a colour one lower at times.
std::uint32_t fromComponents(double r, double g, double b) {
  // The clamp comes before the shift, since a component above 1.0 would spill into the
  // neighbouring byte. A component of 0.5 becomes 127.5 and rounds to 128.
  const auto byte = [](double c) { return static_cast<std::uint32_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255.0)); };
  return byte(r) | (byte(g) << 8) | (byte(b) << 16);
}

// A colour the list reads, or fallback when the entry has none.
template <class Getter>
std::int64_t readColor(Getter get, std::int64_t fallback) {
  double r = 0, g = 0, b = 0;
  // A getter result of zero or less means no colour. The result is 64 bits wide so that a fallback
  // of -1 stays apart from every packed colour, which lies between 0 and 0xFFFFFF.
  return get(r, g, b) > 0 ? static_cast<std::int64_t>(fromComponents(r, g, b)) : fallback;
}

// A file that nobody may write; the process's own right to write would let an administrator overwrite it.
bool IsReadOnlyFile(const QString& path) {
  const QFileInfo file(path);
  constexpr QFile::Permissions kWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
  return !file.isWritable() || (file.permissions() & kWrite) == 0;
}

}  // namespace

// Returns true when the notification is used up here, which only a free-text edit or an annotation
// change can bring about. Annotation changes are the one case that leaves the switch by break and
// runs the two steps at the end; the others return from within it.
bool CLayerAnnotation::OnBookNotify(BookNotification code, const NotifyArg& arg) {
  // What ends a free-text edit commits it first, before the selection below empties.
  if (OnFreeTextNotify(code, arg)) return true;
  switch (code) {
    case BookNotification::kDocumentClosing:
      // What this turn of the event loop changed is kept before the document goes.
      FlushAutoSave();
      [[fallthrough]];
    case BookNotification::kBeforeChange:
    case BookNotification::kDocumentReplaced:
    case BookNotification::kFullscreenStarting:
    case BookNotification::kFullscreenEnding:
      ClosePopupNote();
      selection_.clear();
      // Another document comes: its notes and side file are brought in when it is shown.
      if (code == BookNotification::kDocumentClosing || code == BookNotification::kDocumentReplaced) loaded_ = false;
      return false;
    case BookNotification::kAfterChange:
      if (owner() != nullptr && RenderOpenPopupBitmaps(book(), owner()->widget(), popupAnnotation_) > 0) invalidate();
      return false;
    case BookNotification::kSetTool:
    case BookNotification::kPagesEditing:
      ClosePopupNote();
      return false;
    case BookNotification::kDownload:
      // A document still streaming was turned away by setUpDocument when it was shown, so the end
      // of the download brings it here again. If it was set up already, loaded_ stops the second
      // run.
      if (arg.number() == download_state::kCompletionHandled) setUpDocument();
      return false;
    case BookNotification::kBookShown:
      setUpDocument();
      return false;
    case BookNotification::kDocumentSaved:
      UpdateTalkAppearances(nullptr);
      return false;
    case BookNotification::kAnnotsChanged:
      break;
    default:
      return setProperty(code, arg);
  }
  bool consumed = false;
  onAnnotsChanged(arg, consumed);
  // Runs for every reason, the consumed ones too, because opening or closing a note also writes to
  // the document and has to reach the automatic save.
  afterAnnotsChanged();
  return consumed;
}

void CLayerAnnotation::onAnnotsChanged(const NotifyArg& arg, bool& consumed) {
  CVeltoAnnotManager* m = manager();
  if (!bookReady() || m == nullptr) return;
  // A notice about all annotations names no single object, so a is null then. It can also be null
  // for an item, and each case has to allow for that.
  CVeltoAnnotation* a = arg.isAll() ? nullptr : m->GetAt(static_cast<int>(arg.item()));
  switch (arg.reason()) {
    case notify_reason::kOpenPopup:
      if (a != nullptr) {
        ShowPopupNote(a);
        // ShowPopupNote closes the note that was open and sends notifications, during which the
        // object may go. It is used again only if the manager still lists it.
        if (m->IndexOf(a) >= 0) OpenPopupNote(a);
      }
      consumed = true;
      break;
    case notify_reason::kPopupClosed:
      if (a != nullptr) HidePopupNote(a);
      consumed = true;
      break;
    case 0x60000:
    case notify_reason::kNoteEdited:
    case 0x80000:
      // The stored picture is dropped in any case. A new one is made only for a note shown as a
      // picture, not for a closed note or the live window.
      if (a != nullptr) RefreshPopupBitmap(a);
      break;
    case notify_reason::kAdded:
      bringInMarkedText(a);
      break;
    case notify_reason::kDeleted:
    case notify_reason::kPropertiesChanged:
      ClosePopupNote();
      break;
    case notify_reason::kSelectAndShow:
      ClosePopupNote();
      // An item number with no object behind it is neither branch: the selection then stays as it
      // was.
      if (a != nullptr) {
        selectAndShow(a);
      } else if (arg.isAll()) {
        // No annotation to show: the list chose none, and the page lets its selection go.
        EmptySelection();
      }
      break;
    case notify_reason::kEditFreeText:
      ClosePopupNote();
      break;
    case notify_reason::kDeselect:
      if (a != nullptr && IsSelected(a)) {
        // Only this annotation leaves the selection; others selected with it stay.
        std::erase_if(selection_, [a](const auto& e) { return e.first == a; });
        invalidate();
      }
      break;
    case notify_reason::kListChanged:
      // writePopupOpen posts this reason after it has stored the note's state, so nothing is left
      // to do here.
      consumed = true;
      break;
    default:
      break;
  }
}

void CLayerAnnotation::bringInMarkedText(CVeltoAnnotation* a) {
  // The type test also makes the cast below valid, as only these two kinds get that far.
  if (a == nullptr || (a->type != annot_type::kHighlight && a->type != annot_type::kUnderline)) return;
  // Text that the annotation already carries is kept and not read from the page again.
  if (!a->markedText.isEmpty()) return;
  const auto& mark = static_cast<const CVeltoTextMarkupAnnot&>(*a);
  const auto& p = mark.selectionPoints;
  a->markedText = book()->GetAnnotationContext().SelectedText(a->page, p[0], p[1], p[2], p[3]);
}

// Selects one annotation and brings its page and rectangle into view. When the page has to be
// turned, events run in between, so the pointer passed in can't be relied on afterwards and the
// object is found anew from its index and object number.
void CLayerAnnotation::selectAndShow(CVeltoAnnotation* a) {
  // Turning the page runs the waiting events, which may ask for this again.
  if (showing_) return;
  showing_ = true;
  CVeltoAnnotManager* m = manager();
  // Both are taken before any event runs, while the pointer is still known to be valid.
  const std::uint32_t number = a->objectNumber;
  const int index = m->IndexOf(a);
  if (!book()->Navigation().IsPageVisible(a->page)) {
    selection_.clear();
    invalidate();
    book()->Navigation().GoToPage(a->page, true);
    // The QPointer turns null if the events destroy the widget. Without an owner it is null from
    // the start, and the method then gives up after turning the page.
    QPointer<QWidget> alive = owner() != nullptr ? owner()->widget() : nullptr;
    QApplication::processEvents();
    // The events may have closed the document or deleted the object: it is looked up again.
    if (alive == nullptr || !bookReady() || (m = manager()) == nullptr) {
      showing_ = false;
      return;
    }
    a = m->GetAt(index);
    // The index is tried first and confirmed by the object number. Say the annotation was at index
    // 4 with number 27 and the events deleted index 1: index 4 now holds another object or none,
    // and the search for 27 finds it at 3. An object numbered 0 can't be searched for, so it
    // counts as gone.
    if (a == nullptr || a->objectNumber != number) {
      const int found = number > 0 ? m->FindByObjNum(number) : -1;
      a = found >= 0 ? m->GetAt(found) : nullptr;
    }
  }
  showing_ = false;
  // An annotation that is not shown on its page must not become selected, as the user would see
  // nothing of it.
  if (a == nullptr || !m->IsShown(a, a->page)) return;
  SelectAnnotation(a, false);
  invalidate();
  if (bookView() != nullptr) {
    const DRect r = OrderedDRect(a->GetRect());
    bookView()->SendNotify(BookNotification::kShowPageRect,
                           NotifyArg::object(PageRect{a->page, r.x1, r.y1, r.x2, r.y2}));
  }
  // The notification above may have removed the annotation or the manager, so both are looked at
  // again before the reference is passed on.
  if (manager() != nullptr && manager()->IndexOf(a) >= 0) announceProperties(*a);
}

// Follows every annotation notice: repaints what changed, passes the unsaved mark on to the book
// and queues at most one automatic save.
void CLayerAnnotation::afterAnnotsChanged() {
  CVeltoAnnotManager* m = manager();
  if (!bookReady() || m == nullptr) return;
  // What changed is drawn again. An action marks the book itself; the objects that the manager deleted on their own
  // leave only their unsaved mark, which the book takes on here.
  book()->Actions().InvalidateChangedAnnots();
  if (m->HasUnsavedChanges()) book()->SetModified(true);
  // autoSave_ is a callable that may be empty, and an empty one counts as switched off. It is
  // asked each time, so a changed setting takes effect with the next notice.
  if (!autoSave_ || !autoSave_() || !m->HasUnsavedChanges() || autoSavePending_) return;
  // The changes of one turn of the event loop share one save.
  autoSavePending_ = true;
  // The queued call can outlive the layer. It holds only a weak pointer, and does nothing if that
  // has expired or the pointer inside is null.
  std::weak_ptr<CLayerAnnotation*> weak = self_;
  QMetaObject::invokeMethod(
      qApp,
      [weak] {
        if (const auto self = weak.lock(); self && *self) (*self)->FlushAutoSave();
      },
      Qt::QueuedConnection);
}

void CLayerAnnotation::FlushAutoSave() {
  // Called both from the queue and when the document closes. Whichever comes first does the save
  // and clears the flag, and the other returns here.
  if (!autoSavePending_) return;
  // Cleared before saving, so that a change made while the save runs can queue another one.
  autoSavePending_ = false;
  CVeltoAnnotManager* m = manager();
  // The unsaved mark is tested again because the changes may have been saved or the document
  // closed since the call was queued.
  if (bookReady() && m != nullptr && m->HasUnsavedChanges()) saveAutomatically();
}

// Needs a ready book and a manager, which it dereferences untested; FlushAutoSave checks both. A
// local document is saved into its own file, one with a source name into the side file.
void CLayerAnnotation::saveAutomatically() {
  CPDFBook& b = *book();
  CVeltoAnnotManager& m = *manager();
  UpdateTalkAppearances(nullptr);
  const QString path = b.GetFilePath();
  const bool local = b.GetSourceName().isEmpty() && b.GetHttpStreamState() != HttpStreamState::kDownloading;
  if (local && b.GetMyPDF() != nullptr && b.CanSave(true) && b.CanAnnotate()) {
    // The document's own file, written beside and renamed over it by the book's writer; never a read-only one.
    if (!path.isEmpty() && !IsReadOnlyFile(path)) b.SaveAs(path);
  } else if (b.CanAnnotate() && !b.GetSourceName().isEmpty()) {
    // A web document keeps its annotations in the side file; the document itself stays changed.
    if (AutoSaveAnnotations()) m.MarkUnsavedChanges();
  }
  // Also reached when nothing could be written, for instance with a read-only file, so the user's
  // changes still count as unsaved.
  if (m.HasUnsavedChanges()) b.SetModified(true);
}

// The cache key names the side file, and setUpDocument looks for it through this same method. An
// empty result means there is no place for one, and callers must test for that.
QString CLayerAnnotation::GetAnnotationAutoSavePath() const {
  if (book() == nullptr || book()->GetCacheKey().isEmpty()) return {};
  const QString folder = GetAnnotationFolder();
  if (folder.isEmpty()) return {};
  return folder + u'/' + book()->GetCacheKey() + QStringLiteral(".xml");
}

// Returns true only if the file was written; having no changes, no client or no path gives false.
bool CLayerAnnotation::AutoSaveAnnotations() {
  CVeltoAnnotManager* m = manager();
  CTalkClient* client = book() != nullptr ? book()->GetTalkClient() : nullptr;
  if (!bookReady() || m == nullptr || !m->HasUnsavedChanges() || client == nullptr) return false;
  const QString path = GetAnnotationAutoSavePath();
  // The flags stay set when the file could not be written: the changes are still only in memory.
  if (path.isEmpty() || client->SaveToXMLFile(path) <= 0) return false;
  client->modified = false;
  m->ClearUnsavedChanges();
  return true;
}

//----- The document shown

void CLayerAnnotation::setUpDocument() {
  ClosePopupNote();
  selection_.clear();
  if (!bookReady() || manager() == nullptr) return;
  CPDFBook& b = *book();
  const bool fromAddress = !b.GetSourceName().isEmpty();
  const bool streaming = b.GetHttpStreamState() == HttpStreamState::kDownloading;
  // Returning while the document streams leaves loaded_ false, which lets the notice at the end of
  // the download do the set-up.
  if ((fromAddress && streaming) || loaded_) return;
  // Set before the imports and the question below, so that a second notice arriving while they run
  // is turned away.
  loaded_ = true;
  ImportTalkFile(nullptr);
  if (b.CanAnnotate() && fromAddress) {
    const QString side = GetAnnotationAutoSavePath();
    if (!side.isEmpty() && QFileInfo::exists(side)) {
      // Read after the first import. What the layer selected until then is dropped, as the import
      // can replace the objects.
      ImportTalkFile(&side);
      selection_.clear();
      invalidate();
    }
  }
  // Clears whatever marks the imports left. Otherwise merely opening a document would count as a
  // change and start an automatic save.
  if (manager() != nullptr) manager()->ClearUnsavedChanges();
  CTalkClient* client = b.GetTalkClient();
  if (client != nullptr && client->IsEnabled()) {
    if (!client->ready) ConnectTalkServer();
    // Connecting may show a message, and the document can change meanwhile. Only the same client,
    // still owned by the book, is used further.
    if (bookReady() && book()->GetTalkClient() == client && client->ready) {
      // Bit 0 suppresses the question. ConnectTalkServer sets it with 0x3 after an accepted login,
      // so the talks are then fetched without asking.
      const bool ask = (client->flags & 0x1) == 0;
      if (!ask || prompts_.ask(dialogParent(), QString(), AnnotationLayerString(annot_string::kTalkActivated))) {
        if (owner() != nullptr) owner()->postCommand(annot_command::kReceiveTalks);
      }
    }
  }
  if (bookReady()) runCommand(annot_command::kShowAll);
}

// Returns a positive number when the server answered and any login it wants was accepted,
// otherwise zero or less. Where the scheme request or the login fails, the client gets its
// identity from InitIdentity instead.
int CLayerAnnotation::ConnectTalkServer() {
  CTalkClient* client = book() != nullptr ? book()->GetTalkClient() : nullptr;
  if (!bookReady() || client == nullptr || !client->IsEnabled()) return 0;
  int answer = client->RequestTalkScheme(true);
  if (answer <= 0) {
    client->InitIdentity();
  } else if (client->loginMode != 0) {
    if (client->loginMode == 1) {
      const QString& cookie = book()->GetNotesLoginCookie();
      // An empty cookie is passed as no cookie at all, not as an empty string.
      answer = client->Login(cookie.isEmpty() ? std::nullopt : std::optional(cookie));
    } else {
      client->LoginWithPassword(QString(), QString());
      prompts_.tell(dialogParent(), AnnotationLayerString(annot_string::kPasswordLoginMissing));
      // The message ran the event loop: the document, and its client with it, may have gone.
      if (!bookReady() || book()->GetTalkClient() != client) return 0;
      // Counts as a failed login, so the branch below sets up the identity.
      answer = 0;
    }
    if (answer <= 0) {
      client->InitIdentity();
    } else {
      client->flags |= 0x3;
    }
  }
  CVeltoAnnotManager* m = manager();
  // Zero still passes: the author's name comes from the identity just set up. A negative answer
  // leaves the author and the filter alone.
  if (answer >= 0 && m != nullptr && bookReady()) {
    const QString name = client->OwnTalker().GetProperty(QStringLiteral("nm"));
    m->defaultAuthor = name;
    m->AddReviewer(name);
    if (client->IsEnabled() && client->loginMode > 0) {
      m->ResetAuthorFilter(true);
    } else {
      m->ResetAuthorFilter(false);
      m->ShowAuthor(name);
    }
  }
  return answer;
}

//----- Property changes of the one selected annotation

bool CLayerAnnotation::setProperty(BookNotification code, const NotifyArg& arg) {
  const auto color = static_cast<std::uint32_t>(arg.number());
  switch (code) {
    case BookNotification::kSetAnnotFontName:
      SetSelectedFontName(arg.object<QString>());
      break;
    case BookNotification::kSetAnnotFontSize:
      SetSelectedFontSize(static_cast<int>(arg.number()));
      break;
    case BookNotification::kSetAnnotLineColor:
      SetSelectedLineColor(color);
      break;
    case BookNotification::kSetAnnotTextColor:
      SetSelectedTextColor(color);
      break;
    case BookNotification::kSetAnnotFillColor:
      SetSelectedFillColor(color);
      break;
    case BookNotification::kRemoveAnnotFill:
      RemoveSelectedFill();
      break;
    case BookNotification::kSetAnnotOpacity:
      SetSelectedOpacity(static_cast<int>(arg.number()));
      break;
    default:
      break;
  }
  return false;
}

// The common end of every setter, to be called after the list entry is written, since the object
// takes its date from that entry. The appearance is released before the repaint is requested, so
// that the old look is not kept.
void CLayerAnnotation::propertyChanged(CVeltoAnnotation& a) {
  withEntry(a, [&a](CPDFAnnotList& entries, int i) { takeEntryDate(entries, i, a); });
  RefreshPopupBitmap(&a);
  a.ReleaseAppearance(&book()->GetAnnotationContext());
  markModified();
  book()->Actions().InvalidateChangedAnnots();
  if (bookView() != nullptr && manager() != nullptr) {
    bookView()->SendNotify(BookNotification::kAnnotsChanged,
                           NotifyArg::packed(notify_reason::kPropertiesChanged, manager()->IndexOf(&a)));
  }
  invalidate();
}

void CLayerAnnotation::SetSelectedFontName(const QString* name) {
  CVeltoAnnotation* a = onlySelected();
  if (name == nullptr || a == nullptr || a->type != annot_type::kFreeText || manager() == nullptr) return;
  auto& text = static_cast<CVeltoFreeTextAnnot&>(*a);
  const QByteArray bytes = name->toUtf8();
  const GString font(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!text.fontName || text.fontName->view() != font.view()) text.SetFontName(&font);
  // Set only inside the callback, so it stays false when the entry already matches or the write
  // fails, and no change is announced.
  bool changed = false;
  withEntry(*a, [&](CPDFAnnotList& list, int i) {
    const std::optional<GString> current = list.GetFontName(i);
    if (!current || current->view() != font.view()) changed = list.SetFontName(i, font.view()) != 0;
  });
  if (changed) propertyChanged(*a);
}

void CLayerAnnotation::SetSelectedFontSize(int points) {
  CVeltoAnnotation* a = onlySelected();
  if (a == nullptr || a->type != annot_type::kFreeText || manager() == nullptr || points < 0) return;
  auto& text = static_cast<CVeltoFreeTextAnnot&>(*a);
  if (static_cast<int>(text.fontSize) != points) text.fontSize = points;
  bool changed = false;
  double written = 0;
  withEntry(*a, [&](CPDFAnnotList& list, int i) {
    if (list.GetFontSize(i) != points) changed = list.SetFontSize(i, points) != 0;
    // Read back after the write, so the size announced below is the one the entry really holds,
    // cut to whole points.
    written = list.GetFontSize(i);
  });
  if (!changed) return;
  if (bookView() != nullptr) {
    bookView()->SendNotify(BookNotification::kShowAnnotFontSize,
                           NotifyArg::object(QStringLiteral("%1 pt").arg(static_cast<int>(written))));
  }
  // The size notice above may have led to the annotation's removal, hence the lookup before it is
  // used again.
  if (manager()->IndexOf(a) >= 0) propertyChanged(*a);
}

void CLayerAnnotation::SetSelectedLineColor(std::uint32_t color) {
  CVeltoAnnotation* a = onlySelected();
  if (a == nullptr || manager() == nullptr) return;
  if (!a->HasLineStyle() && a->type != annot_type::kHighlight && a->type != annot_type::kUnderline &&
      a->type != annot_type::kStrikeOut && a->type != annot_type::kFileAttachment)
    return;
  if (a->color != color) a->color = color;
  bool changed = false;
  withEntry(*a, [&](CPDFAnnotList& list, int i) {
    // An entry without a colour reads as -1 and so differs from black, which is 0; choosing black
    // is then still written.
    const auto now = readColor([&](double& r, double& g, double& b) { return list.GetColor(i, r, g, b); }, -1);
    if (now != static_cast<std::int64_t>(color)) {
      const auto [r, g, b] = toComponents(color);
      changed = list.SetColor(i, r, g, b) != 0;
    }
  });
  if (changed) propertyChanged(*a);
}

void CLayerAnnotation::SetSelectedTextColor(std::uint32_t color) {
  CVeltoAnnotation* a = onlySelected();
  if (a == nullptr || a->type != annot_type::kFreeText || manager() == nullptr) return;
  auto& text = static_cast<CVeltoFreeTextAnnot&>(*a);
  if (text.textColor != color) text.textColor = color;
  bool changed = false;
  withEntry(*a, [&](CPDFAnnotList& list, int i) {
    // Here a missing colour counts as black, unlike for lines and fills: choosing black for such
    // an entry writes nothing.
    const auto now = readColor([&](double& r, double& g, double& b) { return list.GetTextColor(i, r, g, b); }, 0);
    if (now != static_cast<std::int64_t>(color)) {
      const auto [r, g, b] = toComponents(color);
      changed = list.SetTextColor(i, r, g, b) != 0;
    }
  });
  if (changed) propertyChanged(*a);
}

void CLayerAnnotation::SetSelectedFillColor(std::uint32_t color) {
  CVeltoAnnotation* a = onlySelected();
  if (a == nullptr || !a->HasFillColor() || manager() == nullptr) return;
  if (a->fillColor != static_cast<int>(color)) a->fillColor = static_cast<int>(color);
  bool changed = false;
  withEntry(*a, [&](CPDFAnnotList& list, int i) {
    // A missing fill differs from every colour, white among them.
    const auto now = readColor([&](double& r, double& g, double& b) { return list.GetInteriorColor(i, r, g, b); }, -1);
    if (now != static_cast<std::int64_t>(color)) {
      const auto [r, g, b] = toComponents(color);
      changed = list.SetInteriorColor(i, r, g, b) != 0;
    }
  });
  if (changed) propertyChanged(*a);
}

void CLayerAnnotation::RemoveSelectedFill() {
  CVeltoAnnotation* a = onlySelected();
  if (a == nullptr || !a->HasFillColor() || manager() == nullptr) return;
  a->fillColor = -1;
  bool changed = false;
  // Negative components stand for no fill, matching the -1 that the object holds.
  withEntry(*a, [&](CPDFAnnotList& list, int i) { changed = list.SetInteriorColor(i, -1, -1, -1) != 0; });
  if (changed) propertyChanged(*a);
}

void CLayerAnnotation::SetSelectedOpacity(int percent) {
  CVeltoAnnotation* a = onlySelected();
  if (a == nullptr || manager() == nullptr) return;
  if (a->opacity != percent) a->opacity = percent;
  bool changed = false;
  withEntry(*a, [&](CPDFAnnotList& list, int i) {
    // Rounding absorbs the error of the multiplication: 0.29 * 100 comes out just under 29 and
    // would otherwise look like a change.
    if (std::lround(list.GetOpacity(i) * 100) != percent) changed = list.SetOpacity(i, percent / 100.0) != 0;
  });
  if (changed) propertyChanged(*a);
}

void CLayerAnnotation::SetSelectedLineWidth(int width) {
  CVeltoAnnotation* a = onlySelected();
  if (a == nullptr || !a->HasLineStyle() || manager() == nullptr) return;
  if (static_cast<int>(a->GetLineWidth()) != width) a->SetLineWidth(width);
  bool changed = false;
  withEntry(*a, [&](CPDFAnnotList& list, int i) {
    if (list.GetBorderWidth(i) == width) return;
    std::vector<double> dashes;
    // SetBorder takes the whole border at once, so the style and dashes are read first and handed
    // back; without them a dashed line would lose its pattern when its width changes.
    list.GetBorderDash(i, &dashes);
    changed = list.SetBorder(i, list.GetBorderStyle(i), dashes, width) != 0;
  });
  if (changed) propertyChanged(*a);
}
