#include "app/media/players/html/web_dlg.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include "app/media/players/html/package_page.h"
#include "app/view/page_window/page_window.h"

namespace {

// The page the view holds when no package is shown.
const QString kEmptyPage = QStringLiteral("<html></html>");

// A message no page can guess: a new one for every package shown.
QString NewClickMessage() {
  QRandomGenerator& random = *QRandomGenerator::system();
  return QStringLiteral("velto-screen-click %1%2")
      .arg(random.generate64(), 16, 16, QLatin1Char('0'))
      .arg(random.generate64(), 16, 16, QLatin1Char('0'));
}

// Reports a click on the element "screen" (or inside it) by the message. It runs in a world of its own, so the
// package's scripts can neither read the message nor silence the report; it listens first, before the page's own
// listeners can stop the click.
QWebEngineScript ClickScript(const QString& message) {
  QWebEngineScript script;
  script.setName(QStringLiteral("velto-screen-click"));
  script.setWorldId(QWebEngineScript::ApplicationWorld);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setRunsOnSubFrames(false);
  script.setSourceCode(QStringLiteral("(function () {\n"
                                      "  var message = '%1';\n"
                                      "  window.addEventListener('click', function (event) {\n"
                                      "    var target = event.target;\n"
                                      "    if (target && target.closest && target.closest('[id=\"screen\"]'))\n"
                                      "      console.log(message);\n"
                                      "  }, true);\n"
                                      "})();\n")
                           .arg(message));
  return script;
}

bool IsRightButtonEvent(const QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      return static_cast<const QMouseEvent&>(event).button() == Qt::RightButton;
    default:
      return false;
  }
}

}  // namespace

CWebDlg::CWebDlg(PageWindow* owner, MediaRendition* clip, HtmlPlayerHost& host, QWidget* parent)
    : QWebEngineView(parent), owner_(owner), clip_(clip), host_(host), profile_(std::make_unique<QWebEngineProfile>()) {
  // A profile without a name keeps nothing on disk; each clip has its own, so no two packages share their storage.
  profile_->setUrlRequestInterceptor(&confinement_);
  profile_->setSpellCheckEnabled(false);
  connect(profile_.get(), &QWebEngineProfile::downloadRequested, this,
          [](QWebEngineDownloadRequest* download) { download->cancel(); });
  page_ = std::make_unique<PackagePage>(profile_.get(), confinement_, nullptr);
  setPage(page_.get());
  setAcceptDrops(false);
  connect(this, &QWebEngineView::loadFinished, this, [this] { OnLoadFinished(); });
}

CWebDlg::~CWebDlg() {
  // The page goes before its profile, and both before the view that shows the page.
  page_.reset();
  profile_.reset();
}

void CWebDlg::NavigatePackage(const QString& folder) {
  confinement_.SetFolder(folder);
  const QString message = NewClickMessage();
  page_->scripts().clear();
  page_->scripts().insert(ClickScript(message));
  page_->SetClickMessage(message, [this] { OnScreenClick(); });
  load(QUrl::fromLocalFile(folder + QStringLiteral("/index.html")));
}

void CWebDlg::WriteHtml(const QString& text) {
  pageText_ = text;
  stopped_ = false;
  pendingScript_.clear();
  setHtml(text);
}

void CWebDlg::ResetPage() {
  confinement_.SetFolder({});
  page_->SetClickMessage({}, {});
  WriteHtml(kEmptyPage);
  pageText_.clear();
  pendingScript_.clear();
  packageLoaded_ = false;
}

void CWebDlg::MarkStopped() {
  if (IsPlaying()) stopped_ = true;
}

void CWebDlg::CallScript(const QString& code) {
  pendingScript_ = code;
  page_->runJavaScript(QStringLiteral("if (document.getElementById('velto_animation_script')) { %1 }").arg(code));
}

void CWebDlg::OnLoadFinished() {
  // Written text and completed packages arrive here alike; only a package is a file.
  if (url().isLocalFile()) {
    packageLoaded_ = true;
    if (!pageText_.isEmpty()) WriteHtml(pageText_);
  }
  if (!pendingScript_.isEmpty()) {
    CallScript(pendingScript_);
    pendingScript_.clear();
  }
  if (visibleWanted_) show();
}

bool CWebDlg::CommandEnabled(int id) {
  switch (id) {
    case kPauseCommand:
      return IsPlaying();
    case kResumeCommand:
      return !IsPlaying();
    case kStopCommand:
      return packageLoaded_ || !pageText_.isEmpty();
    default:
      return false;
  }
}

void CWebDlg::RunCommand(int id) {
  switch (id) {
    case kPauseCommand:
      if (IsPlaying()) Notify(BookNotification::kMediaPause);
      break;
    case kResumeCommand:
      if (!IsPlaying()) Notify(BookNotification::kMediaResume);
      break;
    case kStopCommand:
      Notify(BookNotification::kMediaStop);
      break;
    default:
      break;
  }
}

void CWebDlg::OnScreenClick() { Notify(IsPlaying() ? BookNotification::kMediaPause : BookNotification::kMediaResume); }

void CWebDlg::Notify(BookNotification code) {
  if (owner_ != nullptr && clip_ != nullptr) owner_->postNotify(code, NotifyArg::object(clip_));
}

void CWebDlg::ShowClipMenu(QPoint global) {
  if (owner_ != nullptr && clip_ != nullptr) host_.TrackClipMenu(this, this, global);
}

// The engine asks for a menu after a right click or the menu key; ours shows in place of its own.
void CWebDlg::contextMenuEvent(QContextMenuEvent* event) {
  ShowClipMenu(event->globalPos());
  event->accept();
}

// The page is drawn by a child widget of the view, which takes the mouse first.
void CWebDlg::childEvent(QChildEvent* event) {
  QWebEngineView::childEvent(event);
  if (event->added() && event->child()->isWidgetType()) event->child()->installEventFilter(this);
}

// A right click never reaches the page: its scripts could cancel the engine's menu request, and with it ours. The
// menu key's request comes to the page's widget, which has the focus, and shows ours too.
bool CWebDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ContextMenu) {
    const auto* request = static_cast<QContextMenuEvent*>(event);
    if (request->reason() == QContextMenuEvent::Keyboard) ShowClipMenu(request->globalPos());
    return true;
  }
  if (IsRightButtonEvent(*event)) {
    if (event->type() == QEvent::MouseButtonPress)
      ShowClipMenu(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    return true;
  }
  return QWebEngineView::eventFilter(watched, event);
}
