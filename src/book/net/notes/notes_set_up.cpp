/*
 * Turns the set-up XML into either complete settings or a refusal that names a line and a reason,
 * and chooses the identity a document uses towards the notes server. Read parses the XML and hands
 * its root to ReadRoot, which ends at the first fault by calling Refuse. Refuse drops whatever was
 * gathered, so a refused object carries no partial settings. The path and the cookie sit in one
 * static Source, which SetNotesSetUpSource replaces as a pair.
 */
#include "book/net/notes/notes_set_up.h"

#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <QFileInfo>
#include <QUrl>

#include "book/core/strings/book_strings.h"
#include "book/core/xml/xml_doc.h"

namespace {

struct Source {
  QString path;
  QString cookie;
};

Source& source() {
  static Source held;
  return held;
}

int lineOf(const XmlNode& node) {
  const long line = node.Raw() ? xmlGetLineNo(node.Raw()) : 0;
  return line > 0 ? static_cast<int>(line) : 1;
}

// The host is checked apart from the scheme: "http:/notes" has an accepted scheme but names no
// host, so it is turned down.
bool isWebAddress(const QString& text) {
  const QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

}  // namespace

NotesSetUp NotesSetUp::Read(const QString& path) {
  NotesSetUp setUp;
  setUp.path_ = path;
  if (path.isEmpty() || !QFileInfo::exists(path)) return setUp;
  CXMLDoc xml;
  // An earlier parse on this thread may have left its error behind; a file that cannot be opened sets none.
  xmlResetLastError();
  const XmlNode document = xml.LoadFile(path);
  if (!document) {
    // The parser's own line, where it stopped; a file that cannot be opened at all points at its first line.
    const xmlError* error = xmlGetLastError();
    const int line = error && error->line > 0 ? error->line : 1;
    const QString why = error && error->message ? QString::fromUtf8(error->message).trimmed() : xml.GetLastErrorText();
    setUp.Refuse(line, BookString(book_string::kNotesSetUpNotXml).arg(why));
    return setUp;
  }
  const XmlNode root = document.DocumentElement();
  if (!root) {
    setUp.Refuse(1, BookString(book_string::kNotesSetUpNotXml).arg(xml.GetLastErrorText()));
    return setUp;
  }
  setUp.ReadRoot(root);
  // IsRefused only looks for a non-empty reason, so a text passed to Refuse must not be empty, or
  // the refusal would count as a successful read.
  if (!setUp.IsRefused()) setUp.read_ = true;
  return setUp;
}

void NotesSetUp::ReadRoot(const XmlNode& root) {
  XmlNode server;
  for (const XmlNode& child : root.Children()) {
    if (!child.IsElement()) continue;
    const QString name = child.Name();
    if (name == u"server") {
      if (server) return Refuse(lineOf(child), BookString(book_string::kNotesSetUpTwice).arg(name));
      server = child;
    } else if (name == u"TalkClass") {
      if (child.Attribute("sq").value_or(QString()).trimmed().isEmpty())
        return Refuse(lineOf(child), BookString(book_string::kNotesSetUpClassWithoutSq));
      classes_.push_back(child);
    } else if (name == u"login") {
      if (login_) return Refuse(lineOf(child), BookString(book_string::kNotesSetUpTwice).arg(name));
      login_ = child;
    } else {
      return Refuse(lineOf(child), BookString(book_string::kNotesSetUpStrayElement).arg(name));
    }
  }
  if (!server) return Refuse(lineOf(root), BookString(book_string::kNotesSetUpNoServer));
  const QString address = server.Text().trimmed();
  // A "server" with only blanks gets the same reason as a missing one, but the line is that of the
  // element instead of the root.
  if (address.isEmpty()) return Refuse(lineOf(server), BookString(book_string::kNotesSetUpNoServer));
  if (!isWebAddress(address))
    return Refuse(lineOf(server), BookString(book_string::kNotesSetUpBadAddress).arg(address));
  serverUrl_ = address;
}

void NotesSetUp::Refuse(int line, const QString& reason) {
  line_ = line;
  reason_ = reason;
  serverUrl_.clear();
  classes_.clear();
  login_ = {};
}

QString NotesSetUp::RefusalMessage() const {
  // One arg call with three values fills the places in a single pass, so a path that itself
  // contains "%2" is not filled in again, as it would be with chained calls.
  return BookString(book_string::kNotesSetUpRefused).arg(path_, QString::number(line_), reason_);
}

TalkSetUp NotesSetUp::For(const QString& docId, const QString& uci) const {
  return TalkSetUp{serverUrl_, docId, uci, classes_, login_};
}

void SetNotesSetUpSource(const QString& path, const QString& loginCookie) { source() = {path, loginCookie}; }

QString NotesSetUpPath() { return source().path; }

QString NotesLoginCookie() { return source().cookie; }

NotesIdentity ChooseNotesIdentity(std::string_view storedRecord, const QString& fileIdentifier) {
  NotesIdentity identity;
  if (!storedRecord.empty()) {
    CXMLDoc xml;
    if (const XmlNode document = xml.LoadXML(storedRecord, true)) {
      const XmlNode root = document.DocumentElement();
      if (root && root.Name() == u"Talks") {
        if (const XmlNode node = document.SelectSingleNode("Talks/Identity/docId")) identity.docId = node.Text();
        if (const XmlNode node = document.SelectSingleNode("Talks/Identity/uci")) identity.uci = node.Text();
        // Set only when the record parsed and its root is "Talks"; an unreadable record leaves it
        // false.
        identity.storedWithoutId = identity.docId.isEmpty();
      }
    }
  }
  // Both parts are replaced together, so a stored uci without a docId is dropped. A stored docId
  // without a uci stays, with the uci empty.
  if (identity.docId.isEmpty()) {
    identity.docId = fileIdentifier;
    identity.uci = fileIdentifier;
  }
  return identity;
}
