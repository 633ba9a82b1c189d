#pragma once

#include <QString>
#include <QStringList>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "book/core/xml/xml_node.h"
#include "book/net/notes/talk.h"

class BookPrompts;
class CHttpForm;
class CXMLDoc;

// What the book's set-up of a document with shared notes gives the client, in the order it is applied.
struct TalkSetUp {
  QString serverUrl;
  QString docId;
  QString uci;
  // One "TalkClass" element per declared class.
  std::vector<XmlNode> classes;
  // An element carrying "needLogin" and "loginType"; may be null.
  XmlNode loginSettings;
};

// The shared-notes client of one book: the notes of the open document as a tree (top-level notes with nested
// replies) over a map of every note by talkId, the authors seen, the local user's own talker, the document's note
// classes and the connection to the notes server.
//
// The map owns every note once; the top-level list, the reply lists and the talker list are views rebuilt from it,
// and a destroyed note leaves all of them. Walks of the tree never recurse, so a reply cycle cannot hang them.
//
// Threads: the GUI thread only; there is no lock. Requests are synchronous.
class CTalkClient {
 public:
  static std::unique_ptr<CTalkClient> Create();
  // Fills the own talker (InitIdentity).
  CTalkClient();
  virtual ~CTalkClient();
  CTalkClient(const CTalkClient&) = delete;
  CTalkClient& operator=(const CTalkClient&) = delete;

  // Login and pull messages go here; null shows nothing.
  void SetPrompts(BookPrompts* prompts) { prompts_ = prompts; }

  //----- Identity and set-up
  // The own talker from "MySelf.xml" (else "nm" is the logon name), its machine ids from the platform. 1.
  int InitIdentity();
  // Deletes classes and notes, empties the views and pendingDeletes; the error, status, modified, flags 3 and ready
  // start again. The server settings, cookie, login mode and own talker stay. 1.
  int Reset();
  // needLogin true with loginMode 0: loginMode 1, or 2 for loginType "idpw". True when loginMode is not 0.
  bool ReadLoginSettings(const XmlNode& element);
  // Reset, the server settings, the classes, the login settings, then the class scheme request without force.
  // Answers ready.
  int SetUp(const TalkSetUp& setUp);
  bool IsEnabled() const { return !serverUrl.isEmpty() && !docId.isEmpty(); }
  QString GetDocId() const { return docId; }
  // Takes a declared class; answers it.
  CTalkClass* AddClass(std::unique_ptr<CTalkClass> cls);
  int GetClassCount() const { return static_cast<int>(classes.size()); }
  CTalkClass* GetClass(int i) const;

  //----- Lookup
  // Exact id; null for an empty id.
  CTalk* FindTalk(const QString& talkId) const;
  // The first top-level note with the id, ignoring case.
  CTalk* FindTopTalk(const QString& talkId) const;
  CTalkClass* FindTalkClass(const QString& sq) const;
  const CTalker* FindTalker(const QString& volumeId) const;
  int GetTalkCount() const { return static_cast<int>(talks.size()); }
  // Null past the end.
  CTalk* GetTalk(int i) const;
  int GetTalkerCount() const { return static_cast<int>(talkers.size()); }
  // The own talker past the end.
  const CTalker* GetTalker(int i) const;
  const CTalker& OwnTalker() const { return ownTalker; }
  CTalker& OwnTalker() { return ownTalker; }
  // Every mapped note, top-level and reply, in map order.
  int GetMappedCount() const { return static_cast<int>(order_.size()); }
  std::vector<CTalk*> MappedTalks() const;
  bool IsOwnTalk(const CTalk* talk) const;
  const QStringList& PendingDeletes() const { return pendingDeletes; }

  //----- Changes
  // A note of the local user: of the class (none: the first class, or no class when there is none), under parent,
  // with the id (empty: a fresh one). A note already mapped under the id gives way; its replies follow the new one.
  CTalk* AddTalk(const CTalkClass* cls = nullptr, CTalk* parent = nullptr, const QString& talkId = {});
  // Takes a note made elsewhere into the map under its id, replacing one mapped there; not linked (LinkReplies).
  CTalk* MapTalk(std::unique_ptr<CTalk> talk);
  // Removes and destroys the note and its replies; a top-level note's id is queued for deletion on the server.
  void UnmapTalk(CTalk* talk);
  void DeleteTalk(CTalk* talk) { UnmapTalk(talk); }
  // The same, queueing nothing: for a reload that maps the notes again.
  void DropTalk(CTalk* talk);
  // Queues each id that is not mapped now (after a reload, the notes that did not come back).
  void QueueDeletesOfUnmapped(const QStringList& talkIds);
  // Rebuilds the top-level list and every reply list from the map. 1.
  int LinkReplies();
  // Rebuilds the talker list (one per machine); its length.
  int RebuildTalkerList();

  //----- Notes XML
  // The Talks document of every note; empty when it cannot be made.
  std::string BuildTalksXML() const;
  // -1 when no document can be made, 0 when a step or the save failed, 1 when saved.
  int SaveToXMLFile(const QString& path) const;
  bool WriteIdentity(const XmlNode& document, const XmlNode& parent) const;
  // The note, then its replies depth first; 1.
  int WriteTalkTree(const CTalk* talk, const XmlNode& document, const XmlNode& parent) const;
  // Merges a Talks document: -1 not XML, 0 notes of another document (nothing changes), 1 merged.
  int ParseTalksXML(std::string_view text);
  // Imports an annotation file: -1 when it cannot be loaded, else 0. A note it replaces is deleted on the server at
  // the next send only when the file changes it.
  int LoadFromXMLFile(const QString& path);

  //----- Validation
  // The first result of 0 or less over every mapped note, repairing with flags bit 1; else 1.
  int ValidateTalks();

  //----- The notes server
  std::string SendRequest(const std::optional<std::string>& query);
  int Login(const std::optional<QString>& cookie);
  int LoginWithPassword(const QString& id, const QString& password);
  int RequestTalkScheme(bool force);
  int PushTalks(const std::string& xml);
  int SendDeletions();
  int ReceiveTalks();
  int SendTalks();
  // The server address with the query, a "?" before it when the address has none.
  std::string RequestUrl(const std::string& query) const;

  // Bit 0: receive without asking when ready. Bit 1: validation repairs.
  int flags = 3;
  bool ready = false;
  QString serverUrl;
  QString docId;
  QString uci;
  QString cookie;
  // 0 no login, 1 cookie, 2 id and password.
  int loginMode = 0;
  // The program's: notes changed since they were saved to the book's notes file.
  bool modified = false;
  QString lastError;
  int status = 0;

 private:
  using Order = std::list<std::unique_ptr<CTalk>>;

  // Removes one note from the map and every view and destroys it; its replies lose their parent. A merge, which
  // rebuilds the top-level list afterwards, leaves that list alone.
  void DestroyOne(CTalk* talk, bool fromTopList = true);
  // The note and its replies, deepest first, without recursion.
  std::vector<CTalk*> Subtree(CTalk* talk) const;
  void RemoveTree(CTalk* talk, bool queue);
  // Queues the id for deletion on the server once; empty ids are never queued.
  void QueueDelete(const QString& talkId);
  void Detach(CTalk* talk, bool fromTopList);
  // Starts a request: the last failure forgotten.
  void BeginRequest();
  void FailRequest(const CHttpForm& form);
  void ShowMessage(const QString& text) const;
  int ReadLoginReply(const std::string& reply, int noTalker);
  XmlNode BuildTalksDocument(CXMLDoc& xml) const;
  // The note's element as the notes file holds it, to tell whether an import changes the note.
  static std::string TalkRecord(const CTalk& talk);

  std::vector<std::unique_ptr<CTalkClass>> classes;
  std::vector<CTalk*> talks;
  std::vector<const CTalker*> talkers;
  Order order_;
  std::unordered_map<QString, Order::iterator> talkMap;
  CTalker ownTalker;
  QStringList pendingDeletes;
  std::unordered_set<QString> pendingSet_;
  BookPrompts* prompts_ = nullptr;
};
