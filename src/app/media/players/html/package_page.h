#pragma once

#include <QString>
#include <QWebEnginePage>
#include <functional>

class PackageConfinement;
class QWebEngineProfile;

// The web page of an HTML package: it goes only where its confinement lets it, opens no window, asks the user
// nothing and gets no permission, and reaches the program by one console message alone, the one its current
// click script writes (see SetClickMessage).
class PackagePage : public QWebEnginePage {
 public:
  PackagePage(QWebEngineProfile* profile, const PackageConfinement& confinement, QObject* parent);

  // The text that tells of a click; `onClick` runs when the page writes exactly it to its console.
  void SetClickMessage(const QString& message, std::function<void()> onClick);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
  QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles, const QStringList& types) override;
  void javaScriptAlert(const QUrl& origin, const QString& text) override;
  bool javaScriptConfirm(const QUrl& origin, const QString& text) override;
  bool javaScriptPrompt(const QUrl& origin, const QString& text, const QString& value, QString* result) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                const QString& source) override;

 private:
  void RefuseRequests();

  const PackageConfinement& confinement_;
  QString clickMessage_;
  std::function<void()> onClick_;
};
