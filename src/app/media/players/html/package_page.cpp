/*
 * Wraps a web page so that a package can neither leave its confinement nor open dialogs or
 * windows. The constructor turns engine features off and connects a refusal to each kind of
 * permission request, while the overrides answer the engine's callbacks with a refusal or nothing.
 * The one way out is the console, where a line equal to the current click message runs the stored
 * callback.
 */
#include "app/media/players/html/package_page.h"

#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineQuotaRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>

#include "app/media/players/html/package_confinement.h"

namespace {

// A package plays in its rectangle of the page: no plug-ins or document viewers, no windows, no clipboard, no
// screen capture or full screen, nothing fetched ahead and no scheme handed to the desktop.
void Confine(QWebEngineSettings& settings) {
  using S = QWebEngineSettings;
  for (const S::WebAttribute off :
       {S::PluginsEnabled, S::PdfViewerEnabled, S::JavascriptCanOpenWindows, S::JavascriptCanAccessClipboard,
        S::JavascriptCanPaste, S::LocalContentCanAccessRemoteUrls, S::ScreenCaptureEnabled, S::FullScreenSupportEnabled,
        S::AllowWindowActivationFromJavaScript, S::DnsPrefetchEnabled, S::HyperlinkAuditingEnabled,
        S::NavigateOnDropEnabled, S::AutoLoadIconsForPage, S::TouchIconsEnabled, S::AllowRunningInsecureContent,
        S::AllowGeolocationOnInsecureOrigins})
    settings.setAttribute(off, false);
  settings.setUnknownUrlSchemePolicy(S::DisallowUnknownUrlSchemes);
}

}  // namespace

// The confinement is held by reference and asked at each navigation, so it must outlive the page;
// a folder set later takes effect without a new page.
PackagePage::PackagePage(QWebEngineProfile* profile, const PackageConfinement& confinement, QObject* parent)
    : QWebEnginePage(profile, parent), confinement_(confinement) {
  Confine(*settings());
  RefuseRequests();
}

void PackagePage::RefuseRequests() {
  connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
    setFeaturePermission(origin, feature, PermissionDeniedByUser);
  });
  connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
          [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
  connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
          [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
  connect(this, &QWebEnginePage::quotaRequested, this, [](QWebEngineQuotaRequest request) { request.reject(); });
  connect(this, &QWebEnginePage::fullScreenRequested, this,
          [](QWebEngineFullScreenRequest request) { request.reject(); });
}

// Replaces the previous pair, so an older package's message stops working; an empty message turns
// the report off.
void PackagePage::SetClickMessage(const QString& message, std::function<void()> onClick) {
  clickMessage_ = message;
  onClick_ = std::move(onClick);
}

// Frames inside the page are held to the same rule as the page itself.
bool PackagePage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) { return confinement_.Allows(url); }

QWebEnginePage* PackagePage::createWindow(WebWindowType) { return nullptr; }

QStringList PackagePage::chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) { return {}; }

void PackagePage::javaScriptAlert(const QUrl&, const QString&) {}

// Answers as if the user had cancelled, at once, so a script does not wait on a dialog.
bool PackagePage::javaScriptConfirm(const QUrl&, const QString&) { return false; }

bool PackagePage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) { return false; }

void PackagePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int, const QString&) {
  // The empty check matters after a reset: a blank console line would otherwise equal the empty
  // message.
  if (!clickMessage_.isEmpty() && message == clickMessage_ && onClick_) onClick_();
}
