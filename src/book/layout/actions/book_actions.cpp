#include "book/layout/actions/book_actions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <mutex>
#include <vector>

#include "book/annots/list/annot_list.h"
#include "book/core/context/book_context.h"
#include "book/core/context/book_type.h"
#include "book/core/document/my_pdf.h"
#include "book/core/environment/text_helpers.h"
#include "book/core/jobs/book_jobs.h"
#include "book/core/media/action_media.h"
#include "book/core/notify/book_notification.h"
#include "book/core/notify/book_view.h"
#include "book/core/notify/book_window.h"
#include "book/core/prompts/book_prompts.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/core/tempfiles/temp_folders.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/actions/book_launcher.h"
#include "book/layout/actions/remote_target.h"
#include "book/layout/bookmarks/book_bookmarks.h"
#include "book/layout/clipboard/book_selections.h"
#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/geometry/book_geometry.h"
#include "book/layout/geometry/book_layout.h"
#include "book/layout/geometry/layout_snapshot.h"
#include "book/layout/geometry/view_mode.h"
#include "book/layout/images/book_page_images.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/navigation/open_file_list.h"
#include "book/layout/pageturn/book_page_turn.h"
#include "book/layout/tags/book_tags.h"
#include "book/layout/text/pdf_text_engine.h"
#include "book/layout/zoom/zoom.h"
#include "engine/annot/action/link_actions.h"
#include "engine/annot/link/links.h"
#include "engine/annot/list/annots.h"
#include "engine/annot/media/link_media.h"
#include "engine/annot/media/link_rendition.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/object/array.h"
#include "engine/core/optcontent/ocgs.h"
#include "engine/core/xref/xref.h"

namespace {

// The main frame's command that shows its find bar.
constexpr int kFindCommand = 32808;
// A remote document smaller than this cannot be a PDF file worth opening.
constexpr qint64 kSmallestDocument = 10;
// Chains of distinct actions nest no deeper than this; a longer one is damage.
constexpr int kMaxChainDepth = 1000;
// The in-memory part of a sound converted for its player.
constexpr int kWaveMemoryMiB = 1;
// Media record values: a clip without a screen annotation plays in a hidden window, and the program's own player
// marks the clips of its books.
constexpr int kHiddenMediaWindow = 2;
constexpr int kOwnPlayerMark = 3;

enum class RenditionOp : int { kPlay = 0, kStop = 1, kPause = 2, kResume = 3, kPlayOrResume = 4 };

bool isPdfName(const QString& path) { return path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive); }

// A document next to this one that an open request may replace it with.
bool isOpenableDocument(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && !info.isDir() && info.size() > kSmallestDocument;
}

}  // namespace

BookLauncher& BookActions::Launcher() const { return launcher_ ? *launcher_ : DesktopBookLauncher(); }

//----- Running actions

int BookActions::ExecuteAction(LinkAction* action, Annot* annot, VisitedActions* visited, const QString* trigger) {
  if (!action || !context_.View()) return 0;
  VisitedActions local;
  VisitedActions& seen = visited ? *visited : local;
  if (seen.depth >= kMaxChainDepth) return 0;
  const int number = action->getObjectNumber();
  const bool referenced = number > 0;
  const bool first = referenced ? seen.numbers.insert(number).second : seen.direct.insert(action).second;
  if (!first) return 0;
  ++seen.depth;
  int handled = RunOne(*action, annot, seen, trigger);
  handled += RunNext(*action, annot, seen, trigger);
  --seen.depth;
  // A direct action can only come back while it runs; once done, its address may be another action's.
  if (!referenced) seen.direct.erase(action);
  return handled;
}

int BookActions::RunNext(const LinkAction& action, Annot* annot, VisitedActions& visited, const QString* trigger) {
  const Object& next = action.getNext();
  if (next.isNone() || next.isNull()) return 0;
  std::vector<std::unique_ptr<LinkAction>> actions;
  {
    CMyPDF* pdf = context_.Document();
    std::lock_guard lock(pdf->DocLock());
    PDFDoc* doc = pdf->GetDoc();
    if (!doc) return 0;
    const Object value = next.fetch(doc->getXRef());
    if (value.isArray()) {
      const Array& list = *value.getArray();
      for (int i = 0; i < list.getLength(); ++i) {
        const Object element = list.getNF(i).fetch(doc->getXRef());
        if (!element.isDict()) continue;
        if (auto parsed = LinkAction::parseAction(element, list.getNF(i))) actions.push_back(std::move(parsed));
      }
    } else if (value.isDict()) {
      if (auto parsed = LinkAction::parseAction(value, next)) actions.push_back(std::move(parsed));
    }
  }
  int handled = 0;
  for (const auto& parsed : actions) handled += ExecuteAction(parsed.get(), annot, &visited, trigger);
  return handled;
}

int BookActions::RunOne(LinkAction& action, Annot* annot, VisitedActions& visited, const QString* trigger) {
  switch (action.getKind()) {
    case LinkActionKind::GoTo:
      return GoTo(static_cast<const LinkGoTo&>(action));
    case LinkActionKind::GoToR:
      return GoToRemote(static_cast<const LinkGoToR&>(action));
    case LinkActionKind::Launch:
      return Launch(static_cast<const LinkLaunch&>(action));
    case LinkActionKind::URI:
      return OpenUri(static_cast<const LinkURI&>(action));
    case LinkActionKind::Named:
      return RunNamed(static_cast<const LinkNamed&>(action));
    case LinkActionKind::Movie:
    case LinkActionKind::Rendition:
    case LinkActionKind::Sound:
      PlayMedia(static_cast<LinkMedia&>(action), annot);
      return 0;
    case LinkActionKind::MediaExecute:
      RunMediaCommand(static_cast<const LinkMediaExecute&>(action), visited, trigger);
      return 0;
    case LinkActionKind::SetOCGState:
      SetLayerStates(static_cast<const LinkSetOCGState&>(action));
      return 0;
    case LinkActionKind::Hide:
      HideFields(static_cast<const LinkHide&>(action));
      return 0;
    case LinkActionKind::SubmitForm:
      SubmitForm(static_cast<LinkSubmitForm&>(action));
      return 0;
    case LinkActionKind::ResetForm:
      ResetForm(static_cast<LinkResetForm&>(action), annot);
      return 0;
    case LinkActionKind::JavaScript:
      RunJavaScript(static_cast<const LinkJavaScript&>(action), annot, trigger);
      return 0;
    default:
      // Articles, slide images, attachments and kinds without a model here do nothing; their chain still runs.
      return 0;
  }
}

//----- Going to destinations

int BookActions::GoToNamed(const GString& name) {
  std::unique_ptr<LinkDest> dest = FindNamedDest(name);
  if (!dest) return 0;
  context_.View()->SendNotify(BookNotification::kGoToDest, NotifyArg::object(LinkDest(*dest)));
  return 1;
}

int BookActions::GoTo(const LinkGoTo& action) {
  if (const LinkDest* dest = action.getDest()) {
    context_.View()->SendNotify(BookNotification::kGoToDest, NotifyArg::object(LinkDest(*dest)));
    return 1;
  }
  const GString* name = action.getNamedDest();
  return name ? GoToNamed(*name) : 0;
}

std::unique_ptr<LinkDest> BookActions::FindNamedDest(const GString& name) const {
  CMyPDF* pdf = context_.Document();
  std::lock_guard lock(pdf->DocLock());
  PDFDoc* doc = pdf->GetDoc();
  if (!doc || !doc->getCatalog()) return nullptr;
  const Object value = doc->getCatalog()->findDest(name);
  if (!value.isArray()) return nullptr;
  auto dest = std::make_unique<LinkDest>(*value.getArray());
  return dest->isOk() ? std::move(dest) : nullptr;
}

int BookActions::GoToRemote(const LinkGoToR& action) {
  const GString* fileName = action.getFileName();
  if (!fileName || fileName->getLength() == 0) return 0;
  const QString path = PathBesideDocument(context_.FilePath(), DecodeDocumentFileName(*fileName));
  const int page = RemoteTargetPage(action, path);
  if (!action.getNewWindow() && isPdfName(path)) {
    if (isOpenableDocument(path)) {
      navigation_.SetPendingOpen(path, QString());
      context_.View()->PostNotify(BookNotification::kOpenRequest, page);
    }
    return 1;
  }
  if (BookWindow* window = FindWindowShowingFile(path)) {
    const std::int64_t answer = window->send(BookNotification::kGoToPageRaise, page);
    if (answer == static_cast<std::int64_t>(BookNotification::kGoToPageRaise)) return 1;
  }
  QStringList arguments{path};
  if (page >= 0) arguments << QStringLiteral("/page:%1").arg(page);
  Launcher().startInstance(arguments);
  return 1;
}

//----- Leaving the document

int BookActions::Launch(const LinkLaunch& action) {
  const GString* fileName = action.getFileName();
  if (!fileName || fileName->getLength() == 0) return 0;
  // Relative targets are the program's own files, as launch actions of the program's books expect.
  const QString path = PathBesideDocument(QCoreApplication::applicationFilePath(), PDFTextToCString(fileName));
  if (!Launcher().openFile(path)) {
    if (BookPrompts* prompts = context_.Prompts()) {
      prompts->showMessage(QStringLiteral("ERROR: Fail to open (%1)").arg(path));
    }
  }
  return 1;
}

int BookActions::OpenUri(const LinkURI& action) {
  const GString* uri = action.getURI();
  if (!uri || uri->getLength() == 0) return 0;
  const QString text = AnsiToCString(uri->view());
  // Only an address goes to the URL opener; a program's path or a command line is never started.
  if (IsOpenableUrl(text)) Launcher().openUrl(text);
  return 1;
}

int BookActions::RunNamed(const LinkNamed& action) {
  const GString* name = action.getName();
  if (!name) return 0;
  const std::string_view command = name->view();
  struct ViewModeName {
    std::string_view name;
    ViewMode mode;
  };
  static constexpr ViewModeName kModes[] = {{"SinglePage", ViewMode::kSinglePage},
                                            {"TwoPages", ViewMode::kTwoPages},
                                            {"OneColumn", ViewMode::kOneColumn},
                                            {"TwoColumns", ViewMode::kTwoColumns}};
  if (command == "NextPage") {
    if (navigation_.CanGoNext()) navigation_.GoNextPage();
  } else if (command == "PrevPage") {
    if (navigation_.CanGoPrev()) navigation_.GoPrevPage();
  } else if (command == "LastPage") {
    if (navigation_.CanGoLast()) navigation_.GoLastPage();
  } else if (command == "FirstPage") {
    if (navigation_.CanGoFirst()) navigation_.GoFirstPage();
  } else if (command == "Find") {
    if (BookWindow* window = context_.View()->GetWindow()) window->postFrameCommand(kFindCommand);
  } else if (command == "FitPage" || command == "FitWidth") {
    const FitKind fit = command == "FitPage" ? FitKind::kPage : FitKind::kWidth;
    geometry_.ZoomFit(static_cast<int>(fit), geometry_.SpreadStart());
  } else {
    for (const ViewModeName& mode : kModes) {
      if (mode.name != command) continue;
      geometry_.SetViewMode(static_cast<int>(mode.mode));
      return 1;
    }
    return GoToNamed(*name);
  }
  return 1;
}

//----- Media

void BookActions::PrepareMedia(LinkMedia& action, Annot* annot) {
  MediaRendition& record = action.getRendition();
  record.documentPath = context_.FilePath().toStdU16String();
  Annot* shown = nullptr;
  if (action.hasAnnotation()) {
    const Ref ref = action.getAnnotRef();
    shown = annot && annot->getRef().num == ref.num ? annot : FindAnnotByRef(ref.num, ref.gen, 0);
  }
  if (shown) {
    record.pageRect[0] = shown->getXMin();
    record.pageRect[1] = shown->getXMax();
    record.pageRect[2] = shown->getYMin();
    record.pageRect[3] = shown->getYMax();
    record.page = shown->getPageNum();
    record.windowType = action.getWindowType();
  } else {
    record.windowType = kHiddenMediaWindow;
    record.page = geometry_.CurrentPage();
  }
  if (context_.BookType() == QLatin1String(book_type::kReader)) record.mode = kOwnPlayerMark;

  CMyPDF* pdf = context_.Document();
  std::lock_guard lock(pdf->DocLock());
  PDFDoc* doc = pdf->GetDoc();
  if (!doc) return;
  MultimediaFile* file = action.getMediaFile();
  if (action.getKind() == LinkActionKind::Sound && file && file->hasEmbeddedStream() && file->getMimeType() &&
      file->getMimeType()->view() == "audio/pcm") {
    if (XDocEdit* edit = context_.EditContext()) {
      if (std::unique_ptr<CachedBlockStream> wave = edit->createTempStream(std::nullopt, kWaveMemoryMiB)) {
        wave->setPos(0);
        if (static_cast<LinkSound&>(action).writeWave(*wave)) wave->setPos(0);
      }
    }
  }
  const QString folder = context_.CacheFolder().isEmpty() ? GetAppTempDir() : context_.CacheFolder();
  PrepareActionMedia(doc->getXRef(), action, folder);
}

void BookActions::PlayMedia(LinkMedia& action, Annot* annot) {
  MediaRendition& record = action.getRendition();
  CPDFBookView* view = context_.View();
  auto* rendition = action.getKind() == LinkActionKind::Rendition ? static_cast<LinkRendition*>(&action) : nullptr;
  BookNotification play = BookNotification::kMediaPlay;
  if (rendition) {
    switch (static_cast<RenditionOp>(rendition->getOperation())) {
      case RenditionOp::kStop:
        view->SendNotify(BookNotification::kMediaStop, NotifyArg::object(&record));
        return;
      case RenditionOp::kPause:
        view->SendNotify(BookNotification::kMediaPause, NotifyArg::object(&record));
        return;
      case RenditionOp::kResume:
        view->SendNotify(BookNotification::kMediaResume, NotifyArg::object(&record));
        return;
      case RenditionOp::kPlayOrResume:
        play = BookNotification::kMediaPlayResume;
        [[fallthrough]];
      case RenditionOp::kPlay:
        // A subtitle chosen on this rendition's own annotation stays chosen; a play from elsewhere plays it all.
        if (!annot || annot->getRef().num != rendition->getAnnotRef().num) rendition->currentSubtitle = -1;
        break;
      default:
        break;
    }
  }
  if (!record.prepared && action.isOk()) PrepareMedia(action, annot);
  if (rendition && rendition->getNumSubtitles() > 0) {
    const MediaSubtitleInfo* subtitle =
        rendition->currentSubtitle >= 0 ? rendition->getSubtitle(rendition->currentSubtitle) : nullptr;
    record.startTime = subtitle ? subtitle->begin / 1000.0 : 0;
    record.subtitleDuration = subtitle ? (subtitle->end - subtitle->begin) / 1000.0 : 0;
  } else if (rendition && rendition->getPoints().empty() && annot) {
    if (const Link* link = FindLinkByObjNum(annot->getPageNum(), annot->getRef().num)) {
      std::vector<DPoint> points;
      for (const Link::Quad& quad : link->getQuads()) {
        for (int corner = 0; corner < 4; ++corner) points.push_back({quad[corner * 2], quad[corner * 2 + 1]});
      }
      if (!points.empty()) rendition->setPoints(points);
    }
  }
  view->SendNotify(play, NotifyArg::object(&record));
}

void BookActions::RunMediaCommand(const LinkMediaExecute& action, VisitedActions& visited, const QString* trigger) {
  CPDFBookView* view = context_.View();
  const GString* command = action.getCommand();
  if (!view->GetWindow() || !command) return;
  const Ref target = action.getTarget();
  const std::string_view name = command->view();
  MediaRendition record;
  record.init(nullptr);
  if (name == "multimedia_play") {
    // The target's number joins the run, so a play that leads back to this command ends.
    if (!visited.numbers.insert(target.num).second) return;
    Annot* annot = FindAnnotByRef(target.num, target.gen, 0);
    const int page = annot ? annot->getPageNum() : 0;
    if (page < 1 || page > context_.PageCount()) return;
    Links* links = GetPageLinks(page);
    for (int i = 0; links && i < links->getNumLinks(); ++i) {
      Link* link = links->getLink(i);
      if (link->getAnnotRef().num != target.num) continue;
      ExecuteAction(link->getAction(), annot, &visited, trigger);
      break;
    }
  } else if (name == "multimedia_pause" || name == "multimedia_close") {
    record.annotRef = target;
    view->SendNotify(name == "multimedia_pause" ? BookNotification::kMediaPause : BookNotification::kMediaStop,
                     NotifyArg::object(&record));
  }
  record.releaseStrings();
}

//----- Layers

void BookActions::SetLayerStates(const LinkSetOCGState& action) {
  PDFDoc* doc = context_.PdfDoc();
  OCGs* layers = doc ? doc->getOptionalContent() : nullptr;
  const Object& state = action.getState();
  if (!layers || !state.isArray() || state.arrayGetLength() < 2) return;
  // Every entry applies in order: a name sets how the groups after it change, a group takes that change. The
  // radio-button rule of PreserveRB concerns other groups and never ends the walk.
  struct Change {
    OptionalContentGroup* group;
    bool on;
  };
  std::vector<Change> changes;
  {
    std::lock_guard lock(context_.Document()->DocLock());
    enum class Mode { kOn, kOff, kToggle } mode = Mode::kOn;
    for (int i = 0; i < state.arrayGetLength(); ++i) {
      const Object& entry = state.getArray()->at(i);
      if (entry.isName()) {
        const std::string_view name = entry.getName();
        if (name == "ON") mode = Mode::kOn;
        if (name == "OFF") mode = Mode::kOff;
        if (name == "Toggle") mode = Mode::kToggle;
        continue;
      }
      OptionalContentGroup* group = entry.isRef() ? layers->findOCG(entry.getRef()) : nullptr;
      if (!group) continue;
      // A group listed twice changes from the value the walk gave it before.
      bool current = group->getState();
      for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        if (it->group == group) {
          current = it->on;
          break;
        }
      }
      const bool on = mode == Mode::kToggle ? !current : mode == Mode::kOn;
      changes.push_back({group, on});
    }
  }
  bool changed = false;
  for (const Change& change : changes) changed = changed || change.group->getState() != change.on;
  if (!changed) return;
  context_.StopBackgroundWork();
  std::lock_guard lock(context_.BookLock());
  for (const Change& change : changes) change.group->setState(change.on);
  context_.UpdateLayerStateId();
  if (CPDFBookView* view = context_.View()) {
    view->PostNotify(BookNotification::kLayersChanged, 0);
    view->Invalidate();
  }
}

//----- Links and annotations

int BookActions::PageAt(QPoint point, double& x, double& y) const {
  int page = -1;
  const QPointF at = geometry_.WindowToPagePoint(&page, point);
  x = at.x();
  y = at.y();
  return page;
}

Links* BookActions::GetPageLinks(int page) const {
  if (page < 1 || page > context_.PageCount()) return nullptr;
  return context_.Document()->GetPageLinks(page);
}

Link* BookActions::FindLinkAt(QPoint point) const {
  double x = 0, y = 0;
  const int page = PageAt(point, x, y);
  Links* links = page > 0 ? GetPageLinks(page) : nullptr;
  for (int i = links ? links->getNumLinks() - 1 : -1; i >= 0; --i) {
    Link* link = links->getLink(i);
    if (link->inRect(x, y)) return link;
  }
  return nullptr;
}

LinkAction* BookActions::GetLinkActionAt(QPoint point) const {
  Link* link = FindLinkAt(point);
  return link ? link->getAction() : nullptr;
}

Link* BookActions::FindLinkByObjNum(int page, int number) const {
  Links* links = GetPageLinks(page);
  for (int i = links ? links->getNumLinks() - 1 : -1; i >= 0; --i) {
    Link* link = links->getLink(i);
    if (link->getAnnotRef().num == number) return link;
  }
  return nullptr;
}

Annots* BookActions::GetPageAnnots(int page) const {
  CMyPDF* pdf = context_.Document();
  std::lock_guard lock(pdf->DocLock());
  PDFDoc* doc = pdf->GetDoc();
  if (!doc || page < 1 || page > context_.PageCount()) return nullptr;
  Page* p = doc->getCatalog()->getPage(page);
  return p ? p->getAnnots() : nullptr;
}

Annot* BookActions::FindAnnotAt(QPoint point) const {
  double x = 0, y = 0;
  const int page = PageAt(point, x, y);
  Annots* annots = page > 0 ? GetPageAnnots(page) : nullptr;
  for (int i = annots ? annots->getNumAnnots() - 1 : -1; i >= 0; --i) {
    Annot* annot = annots->getAnnot(i);
    if (annot->getXMin() <= x && x <= annot->getXMax() && annot->getYMin() <= y && y <= annot->getYMax()) {
      return annot;
    }
  }
  return nullptr;
}

Annot* BookActions::FindAnnotByRef(int number, int generation, int page) const {
  auto search = [&](int p) -> Annot* {
    Annots* annots = GetPageAnnots(p);
    for (int i = 0; annots && i < annots->getNumAnnots(); ++i) {
      Annot* annot = annots->getAnnot(i);
      const Ref ref = annot->getRef();
      if (ref.num == number && (generation < 0 || ref.gen == generation)) return annot;
    }
    return nullptr;
  };
  if (page <= 0) {
    CMyPDF* pdf = context_.Document();
    std::lock_guard lock(pdf->DocLock());
    if (PDFDoc* doc = pdf->GetDoc()) {
      const Object dict = doc->getXRef()->fetch(number, std::max(generation, 0));
      const Object parent = dict.isDict() ? dict.dictLookupNF("P") : Object::null();
      if (parent.isRef()) page = doc->getCatalog()->findPage(parent.getRefNum(), parent.getRefGen());
    }
  }
  if (page > 0) return page <= context_.PageCount() ? search(page) : nullptr;
  const auto [first, last] = navigation_.GetCurrentSpread();
  for (int p = std::max(first, 1); p <= last; ++p) {
    if (Annot* annot = search(p)) return annot;
  }
  for (int p = 1; p <= context_.PageCount(); ++p) {
    if (p >= first && p <= last) continue;
    if (Annot* annot = search(p)) return annot;
  }
  return nullptr;
}

int BookActions::InvalidateChangedAnnots() {
  CPDFAnnotList* list = context_.AnnotList();
  if (!list) return 0;
  // The records are taken under the list lock, so that no edit adds one between the reading and the reset.
  const ScopedPageSelection selection(list, 1);
  int counted = 0;
  BookWindow* window = context_.View() ? context_.View()->GetWindow() : nullptr;
  for (const AnnotChange& change : list->GetChanges()) {
    if (change.kind == AnnotChange::kLinkLike || change.kind == AnnotChange::kPageImage) {
      // Annotations drawn into the page images leave the page's text as it was.
      images_.PurgePageImages(change.page, change.kind != AnnotChange::kLinkLike, change.x1, change.y1, change.x2,
                              change.y2);
      ++counted;
    }
    if (!window || !navigation_.IsPageVisible(change.page)) continue;
    if (change.x1 == change.x2 || change.y1 == change.y2) {
      window->invalidate();
      continue;
    }
    const QRect rect = geometry_.PageToWindowRect(change.page, change.x1, change.y1, change.x2, change.y2);
    if (!rect.isEmpty()) window->invalidateRect(rect.adjusted(-2, -2, 2, 2));
  }
  list->ResetChanges();
  if (counted > 0) drawing_.SetImagesCurrent(false);
  return counted;
}
