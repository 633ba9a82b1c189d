#pragma once

#include <QString>
#include <string_view>
#include <vector>

#include "book/core/xml/xml_node.h"
#include "book/net/notes/talk_client.h"

// The user's set-up of shared notes: the notes server's address, the declared note classes and the login settings. They
// come from one file that the program names, "notes.xml" in its configuration folder, and never from a document, so
// that a login cookie reaches only a server the user chose.
//
// The file: one root element (any name; the documentation says "notes") holding exactly one "server" element whose
// text is an http or https address, any number of "TalkClass" elements in the form a notes server declares them (each
// with an "sq"), and at most one "login" element carrying "needLogin" and "loginType". Anything else in the root is
// refused, so a misspelt element is never silently left out.
//
// Threads: the GUI thread.
class NotesSetUp {
 public:
  // The file read: nothing read and nothing refused when it does not exist; refused, with the line, when it is
  // malformed or cannot be read.
  static NotesSetUp Read(const QString& path);

  bool IsRead() const { return read_; }
  bool IsRefused() const { return !reason_.isEmpty(); }
  const QString& Path() const { return path_; }
  // The line the refusal points at (1 for the first).
  int ErrorLine() const { return line_; }
  // Why the file was refused, without the file and the line.
  const QString& Reason() const { return reason_; }
  // The user's message of a refusal: the file, the line and the reason (string 3620).
  QString RefusalMessage() const;

  const QString& ServerUrl() const { return serverUrl_; }
  const std::vector<XmlNode>& Classes() const { return classes_; }
  const XmlNode& LoginSettings() const { return login_; }

  // The notes client's set-up of a document with that id and uci, in the client's set-up order.
  TalkSetUp For(const QString& docId, const QString& uci) const;

 private:
  void Refuse(int line, const QString& reason);
  void ReadRoot(const XmlNode& root);

  QString path_;
  bool read_ = false;
  int line_ = 0;
  QString reason_;
  QString serverUrl_;
  std::vector<XmlNode> classes_;
  XmlNode login_;
};

// Where the program keeps the user's set-up and the login cookie it was started with ("/cookie:"). Until the program
// names a file there is no set-up at all, as for the book's tests and the tools.
void SetNotesSetUpSource(const QString& path, const QString& loginCookie);
QString NotesSetUpPath();
QString NotesLoginCookie();

// The document's identity for the notes server when a set-up was read: the "Talks/Identity" of the document's
// stored "Talk" record when it names a document id, else the document's first file identifier as text for both.
struct NotesIdentity {
  QString docId;
  QString uci;
  // The stored record names no document id of its own: its notes are the document's all the same.
  bool storedWithoutId = false;
};
NotesIdentity ChooseNotesIdentity(std::string_view storedRecord, const QString& fileIdentifier);
