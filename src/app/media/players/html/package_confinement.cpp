/*
 * Decides which addresses a package may load and blocks the engine's other requests.
 */
#include "app/media/players/html/package_confinement.h"

#include <QFileInfo>

void PackageConfinement::SetFolder(const QString& folder) {
  // A folder that does not exist has an empty canonical path, which refuses every file.
  folder_ = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
  // The slash stops "/tmp/pkg" from matching "/tmp/pkg2/a.js" by prefix.
  if (!folder_.isEmpty() && !folder_.endsWith(u'/')) folder_ += u'/';
}

bool PackageConfinement::Allows(const QUrl& url) const {
  const QString scheme = url.scheme();
  // What the page builds itself, and the empty page.
  if (scheme == u"data" || scheme == u"blob" || url.toString() == u"about:blank") return true;
  if (scheme != u"file" || folder_.isEmpty() || !url.host().isEmpty()) return false;
  const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
  return !path.isEmpty() && (path + u'/' == folder_ || path.startsWith(folder_));
}

void PackageConfinement::interceptRequest(QWebEngineUrlRequestInfo& info) {
  if (!Allows(info.requestUrl())) info.block(true);
}
