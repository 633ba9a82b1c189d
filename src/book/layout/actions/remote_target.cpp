/*
 * Turns the file name of a go-to-remote action into text and then into a clean absolute path, and
 * finds the page to show in that file. The other document is opened only for a named destination,
 * when the action has no explicit one; a step that fails on the way gives page 0.
 */
#include "book/layout/actions/remote_target.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

#include "book/core/environment/text_helpers.h"
#include "book/core/strings/pdf_text_string.h"
#include "engine/annot/action/link_actions.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"

namespace {

bool hasByteOrderMark(const GString& text) {
  const auto bytes = text.bytes();
  return bytes.size() >= 2 && ((bytes[0] == 0xfe && bytes[1] == 0xff) || (bytes[0] == 0xff && bytes[1] == 0xfe));
}

// The page of a destination in doc; 0 when it names none there.
int pageOf(const LinkDest& dest, PDFDoc& doc) {
  if (!dest.isPageRef()) return dest.getPageNum();
  const Ref ref = dest.getPageRef();
  return doc.getCatalog()->findPage(ref.num, ref.gen);
}

}  // namespace

QString DecodeDocumentFileName(const GString& name) {
  if (hasByteOrderMark(name)) return PDFTextToCString(&name);
  return AnsiToCString(name.view());
}

QString PathBesideDocument(const QString& documentPath, const QString& name) {
  if (name.isEmpty()) return {};
  QString path = name;
  // With /books/a/one.pdf open, the name ..\maps\b.pdf becomes ../maps/b.pdf here and
  // /books/maps/b.pdf after cleaning.
  path.replace(u'\\', u'/');
  if (QDir::isAbsolutePath(path)) return QDir::cleanPath(path);
  return QDir::cleanPath(QFileInfo(documentPath).absolutePath() + u'/' + path);
}

int RemoteTargetPage(const LinkGoToR& action, const QString& targetPath) {
  // A page reference is an object number of the other file and says nothing without it, so it
  // gives 0 and the file stays unopened.
  if (const LinkDest* dest = action.getDest()) return dest->isPageRef() ? 0 : dest->getPageNum();
  const GString* name = action.getNamedDest();
  if (!name || !QFileInfo(targetPath).isFile()) return 0;
  // A document of its own, read only for its destinations: no password is asked, so an encrypted one gives 0.
  auto doc = std::make_unique<PDFDoc>(GString(CStringToUtf8(targetPath)));
  if (!doc->isOk()) return 0;
  const Object value = doc->getCatalog()->findDest(*name);
  if (!value.isArray()) return 0;
  const LinkDest dest(*value.getArray());
  return dest.isOk() ? pageOf(dest, *doc) : 0;
}
