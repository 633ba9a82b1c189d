#pragma once

#include <QString>
#include <QWebEngineView>
#include <memory>

#include "app/media/players/html/html_player_host.h"
#include "app/media/players/html/package_confinement.h"
#include "book/core/notify/book_notification.h"

class PackagePage;
class PageWindow;
class QWebEngineProfile;
struct MediaRendition;

// The control of an HTML clip: a web view with an off-the-record profile of its own, showing a package's
// "index.html" confined to its folder. A click on the page's element "screen" and the commands of its context menu
// (never the engine's own) become clip notifications to the page window. GUI thread only.
class CWebDlg final : public QWebEngineView, public HtmlPageCommands {
 public:
  static constexpr int kResumeCommand = 33358;
  static constexpr int kPauseCommand = 33359;
  static constexpr int kStopCommand = 33360;

  CWebDlg(PageWindow* owner, MediaRendition* clip, HtmlPlayerHost& host, QWidget* parent);
  ~CWebDlg() override;

  // Shows the folder's "index.html", letting the page reach nothing outside the folder.
  void NavigatePackage(const QString& folder);
  // Replaces the document with the text; it is written again whenever a navigation replaces it.
  void WriteHtml(const QString& text);
  // Empties the page and forgets what was written, the pending script and the loaded package.
  void ResetPage();
  // Marks a playing page as stopped.
  void MarkStopped();
  void ClearStopped() { stopped_ = false; }
  // Runs the script in the page when it has the element "velto_animation_script"; it is run again when the next
  // document completes.
  void CallScript(const QString& code);
  // Whether the view shows itself when the next document completes.
  void SetVisibleWanted(bool wanted) { visibleWanted_ = wanted; }

  // Text was written and the page is not stopped.
  bool IsPlaying() const { return !pageText_.isEmpty() && !stopped_; }

  bool CommandEnabled(int id) override;
  void RunCommand(int id) override;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void childEvent(QChildEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnLoadFinished();
  void OnScreenClick();
  void ShowClipMenu(QPoint global);
  void Notify(BookNotification code);

  PageWindow* owner_;
  MediaRendition* clip_;
  HtmlPlayerHost& host_;
  PackageConfinement confinement_;
  std::unique_ptr<QWebEngineProfile> profile_;
  std::unique_ptr<PackagePage> page_;
  bool stopped_ = false;
  QString pageText_;
  QString pendingScript_;
  bool visibleWanted_ = false;
  // A package page finished loading since the last reset: the clip can be stopped.
  bool packageLoaded_ = false;
};
