#pragma once

#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

// Keeps an HTML package to its own folder. A book's package comes from the document, so its pages may load only the
// files inside the folder the book unpacked it into (compared by canonical path, so a link that leads out is
// refused) and content they make themselves; nothing from the network, and no other scheme of the engine.
//
// The engine asks on the GUI thread, where the folder is also set.
class PackageConfinement : public QWebEngineUrlRequestInterceptor {
 public:
  // An empty folder lets no file through.
  void SetFolder(const QString& folder);
  bool Allows(const QUrl& url) const;

  void interceptRequest(QWebEngineUrlRequestInfo& info) override;

 private:
  QString folder_;  // canonical, ending in a slash; empty for none
};
