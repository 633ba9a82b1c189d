/*
 * Keeps the notes of one open document as owned objects, links them into threads, and reads,
 * merges and writes them as Talks XML. order_ owns the notes and talkMap holds iterators into it
 * by talkId, while talks, replies, parent and talkers are plain pointers into those notes. Notes
 * read from XML go through MapTalk unlinked, so LinkReplies and RebuildTalkerList must run before
 * the views are read. Output walks the top-level list and so holds just what has been linked. Ids
 * queued while notes are removed or replaced wait in pendingDeletes for the next send.
 */
#include "book/net/notes/talk_client.h"

#include <algorithm>
#include <unordered_set>

#include "book/core/xml/xml_doc.h"
#include "platform/identity/machine_identity.h"

namespace {

// The root element and the texts of a Talks document's identity.
struct TalksIdentity {
  bool talks = false;
  QString docId;
  QString uci;
};

// A missing docId or uci node leaves that text empty, and ParseTalksXML compares an empty docId
// like any other value.
TalksIdentity readIdentity(const XmlNode& document) {
  TalksIdentity identity;
  const XmlNode root = document.DocumentElement();
  identity.talks = root && root.Name() == u"Talks";
  if (const XmlNode node = document.SelectSingleNode("Talks/Identity/docId")) identity.docId = node.Text();
  if (const XmlNode node = document.SelectSingleNode("Talks/Identity/uci")) identity.uci = node.Text();
  return identity;
}

std::vector<XmlNode> talkElements(const XmlNode& document) {
  std::vector<XmlNode> elements = document.SelectNodes("Talks/Talk");
  std::erase_if(elements, [](const XmlNode& n) { return !n.IsElement(); });
  return elements;
}

template <typename T>
void eraseFirst(std::vector<T>& list, const T& value) {
  const auto found = std::find(list.begin(), list.end(), value);
  if (found != list.end()) list.erase(found);
}

}  // namespace

//----- Creation and identity

std::unique_ptr<CTalkClient> CTalkClient::Create() { return std::make_unique<CTalkClient>(); }

CTalkClient::CTalkClient() { InitIdentity(); }

CTalkClient::~CTalkClient() { Reset(); }

int CTalkClient::InitIdentity() {
  if (ownTalker.LoadFromFile() <= 0) ownTalker.SetProperty(QStringLiteral("nm"), LogonUserName());
  // Set after the load, so the ids of this machine replace whatever the file may have put into
  // these two fields.
  ownTalker.macAddr = MachineHardwareAddress();
  ownTalker.volumeId = MachineVolumeId();
  return 1;
}

// The raw pointers go before the notes they point to, and the notes before the classes, since each
// note is made with a plain pointer to its class.
int CTalkClient::Reset() {
  talks.clear();
  talkers.clear();
  talkMap.clear();
  order_.clear();
  classes.clear();
  pendingDeletes.clear();
  pendingSet_.clear();
  lastError.clear();
  status = 0;
  modified = false;
  flags = 3;
  ready = false;
  return 1;
}

// A loginMode that is already set is kept, and since Reset leaves it alone too, it carries over to
// the next SetUp. A missing or unknown loginType gives 1.
bool CTalkClient::ReadLoginSettings(const XmlNode& element) {
  if (element && loginMode == 0 && IsTalkTrue(element.Attribute("needLogin"))) {
    loginMode = 1;
    const QString type = element.Attribute("loginType").value_or(QString());
    if (type.compare(u"idpw", Qt::CaseInsensitive) == 0) loginMode = 2;
  }
  return loginMode != 0;
}

int CTalkClient::SetUp(const TalkSetUp& setUp) {
  Reset();
  serverUrl = setUp.serverUrl;
  docId = setUp.docId;
  uci = setUp.uci;
  for (const XmlNode& element : setUp.classes) {
    auto cls = std::make_unique<CTalkClass>(IsTalkTrue(element.Attribute("needLogin")));
    cls->ReadXML(element);
    AddClass(std::move(cls));
  }
  // Must come before the scheme request, which sets ready only while loginMode is 0.
  ReadLoginSettings(setUp.loginSettings);
  RequestTalkScheme(false);
  return ready ? 1 : 0;
}

// The vector holds pointers to the classes, so the returned address stays valid when later classes
// make it grow.
CTalkClass* CTalkClient::AddClass(std::unique_ptr<CTalkClass> cls) {
  if (!cls) return nullptr;
  classes.push_back(std::move(cls));
  return classes.back().get();
}

CTalkClass* CTalkClient::GetClass(int i) const {
  return i >= 0 && i < GetClassCount() ? classes[static_cast<std::size_t>(i)].get() : nullptr;
}

//----- Lookup

CTalk* CTalkClient::FindTalk(const QString& talkId) const {
  if (talkId.isEmpty()) return nullptr;
  const auto found = talkMap.find(talkId);
  return found == talkMap.end() ? nullptr : found->second->get();
}

CTalk* CTalkClient::FindTopTalk(const QString& talkId) const {
  for (CTalk* talk : talks) {
    if (talk->talkId.compare(talkId, Qt::CaseInsensitive) == 0) return talk;
  }
  return nullptr;
}

CTalkClass* CTalkClient::FindTalkClass(const QString& sq) const {
  for (const auto& cls : classes) {
    if (cls->sq.compare(sq, Qt::CaseInsensitive) == 0) return cls.get();
  }
  return nullptr;
}

const CTalker* CTalkClient::FindTalker(const QString& volumeId) const {
  for (const CTalker* talker : talkers) {
    if (talker->volumeId.compare(volumeId, Qt::CaseInsensitive) == 0) return talker;
  }
  return nullptr;
}

CTalk* CTalkClient::GetTalk(int i) const {
  return i >= 0 && i < GetTalkCount() ? talks[static_cast<std::size_t>(i)] : nullptr;
}

// Never null: a negative index gives the own talker as well.
const CTalker* CTalkClient::GetTalker(int i) const {
  return i >= 0 && i < GetTalkerCount() ? talkers[static_cast<std::size_t>(i)] : &ownTalker;
}

std::vector<CTalk*> CTalkClient::MappedTalks() const {
  std::vector<CTalk*> mapped;
  mapped.reserve(order_.size());
  for (const auto& talk : order_) mapped.push_back(talk.get());
  return mapped;
}

// Without login every note counts as own, even a null one. With login both the machine and the
// "nm" name must match, so another user on the same machine does not own the note.
bool CTalkClient::IsOwnTalk(const CTalk* talk) const {
  if (loginMode == 0) return true;
  if (!talk || !talk->talker) return false;
  return talk->talker->volumeId.compare(ownTalker.volumeId, Qt::CaseInsensitive) == 0 &&
         talk->talker->GetProperty(QStringLiteral("nm"))
                 .compare(ownTalker.GetProperty(QStringLiteral("nm")), Qt::CaseInsensitive) == 0;
}

//----- Changes

void CTalkClient::Detach(CTalk* talk, bool fromTopList) {
  if (talk->parent)
    eraseFirst(talk->parent->replies, talk);
  else if (fromTopList)
    eraseFirst(talks, talk);
  talk->parent = nullptr;
  for (CTalk* reply : talk->replies) reply->parent = nullptr;
  talk->replies.clear();
  // The list points into the note's own talker, so this entry would dangle once the note is
  // destroyed. Another note from the same machine takes its place at the next RebuildTalkerList.
  if (talk->talker) eraseFirst(talkers, static_cast<const CTalker*>(&*talk->talker));
}

// Frees the note, so the caller's pointer is dead afterwards. Replies survive with a null parent
// and appear in no list until they are linked again.
void CTalkClient::DestroyOne(CTalk* talk, bool fromTopList) {
  Detach(talk, fromTopList);
  auto found = talkMap.find(talk->talkId);
  if (found != talkMap.end() && found->second->get() == talk) {
    // The list entry goes first because the map entry holds the iterator that leads to it.
    order_.erase(found->second);
    talkMap.erase(found);
    return;
  }
  // Mapped under an id it no longer carries.
  for (auto it = talkMap.begin(); it != talkMap.end(); ++it) {
    if (it->second->get() != talk) continue;
    order_.erase(it->second);
    talkMap.erase(it);
    return;
  }
}

CTalk* CTalkClient::MapTalk(std::unique_ptr<CTalk> talk) {
  if (!talk) return nullptr;
  // The old note has to go before the id is assigned below; otherwise the map would point to the
  // new note while the old one stayed in order_ with no id leading to it.
  if (const auto found = talkMap.find(talk->talkId); found != talkMap.end()) DestroyOne(found->second->get());
  CTalk* mapped = talk.get();
  order_.push_back(std::move(talk));
  // List iterators stay valid while other notes are added or erased, which is what lets the map
  // store them.
  talkMap[mapped->talkId] = std::prev(order_.end());
  return mapped;
}

// The new note is a copy of nobody's text: it starts with a clone of the own talker, so later
// changes to ownTalker do not reach it.
CTalk* CTalkClient::AddTalk(const CTalkClass* cls, CTalk* parent, const QString& talkId) {
  // A document without a notes set-up has no classes; its notes then have none either.
  if (!cls && !classes.empty()) cls = classes.front().get();
  auto talk = std::make_unique<CTalk>(cls);
  talk->talkId = talkId.isEmpty() ? NewGuidString() : talkId;
  talk->talker = ownTalker.Clone();
  std::vector<CTalk*> followers;
  // A parent among the answers of the note that gives way would answer the new note in turn: the new note is then
  // listed top-level and only names that parent, as LinkReplies does with a cycle.
  bool closesCycle = false;
  if (CTalk* old = FindTalk(talk->talkId)) {
    // The old note is about to be destroyed, so it cannot serve as the parent; the new note takes
    // its place under the old one's parent instead.
    if (old == parent) parent = old->parent;
    for (const CTalk* step = parent; step && !closesCycle; step = step->parent) closesCycle = step == old;
    // Copied before MapTalk, because Detach empties the old note's reply list. Example: A has
    // reply B, and AddTalk is called with parent B and id "A". The walk from B reaches the old A,
    // so the new A is listed top-level with upperTalkId "B", and B hangs under it.
    followers = old->replies;
  }
  CTalk* added = MapTalk(std::move(talk));
  for (CTalk* reply : followers) {
    reply->parent = added;
    added->replies.push_back(reply);
  }
  if (parent) added->upperTalkId = parent->talkId;
  if (parent && !closesCycle) {
    parent->replies.push_back(added);
    added->parent = parent;
  } else {
    talks.push_back(added);
  }
  return added;
}

// Each note is visited before its replies and the result is then reversed. For T with replies a
// and b the visits run T, b, a, and the answer is a, b, T. The seen set ends the walk even if a
// note turns up twice.
std::vector<CTalk*> CTalkClient::Subtree(CTalk* talk) const {
  std::vector<CTalk*> order;
  std::unordered_set<const CTalk*> seen;
  std::vector<CTalk*> stack{talk};
  while (!stack.empty()) {
    CTalk* next = stack.back();
    stack.pop_back();
    if (!seen.insert(next).second) continue;
    order.push_back(next);
    for (CTalk* reply : next->replies) stack.push_back(reply);
  }
  // Replies before the notes they answer.
  std::reverse(order.begin(), order.end());
  return order;
}

void CTalkClient::RemoveTree(CTalk* talk, bool queue) {
  if (!talk) return;
  // Queued first, since the id is gone once the note is destroyed. A reply has a parent and queues
  // nothing.
  if (queue && !talk->parent) QueueDelete(talk->talkId);
  for (CTalk* each : Subtree(talk)) DestroyOne(each);
}

// pendingSet_ refuses repeats and pendingDeletes keeps the order of queueing. Both must be filled
// and cleared together.
void CTalkClient::QueueDelete(const QString& talkId) {
  if (talkId.isEmpty() || !pendingSet_.insert(talkId).second) return;
  pendingDeletes.append(talkId);
}

void CTalkClient::UnmapTalk(CTalk* talk) { RemoveTree(talk, true); }

void CTalkClient::DropTalk(CTalk* talk) { RemoveTree(talk, false); }

void CTalkClient::QueueDeletesOfUnmapped(const QStringList& talkIds) {
  for (const QString& id : talkIds) {
    if (!FindTalk(id)) QueueDelete(id);
  }
}

// Threads come from upperTalkId alone; earlier links are dropped first, so that the cycle check
// below sees just the links made in this run.
int CTalkClient::LinkReplies() {
  talks.clear();
  for (const auto& talk : order_) {
    talk->replies.clear();
    talk->parent = nullptr;
  }
  std::unordered_set<QString> topIds;
  const auto listTop = [&](CTalk* talk) {
    talks.push_back(talk);
    topIds.insert(talk->talkId.toCaseFolded());
  };
  for (const auto& owned : order_) {
    CTalk* talk = owned.get();
    if (talk->upperTalkId.isEmpty()) {
      // Top-level ids are compared without case although the map tells them apart: of "AB" and
      // "ab" the first in map order is listed and the other stays mapped only.
      if (!topIds.contains(talk->talkId.toCaseFolded())) listTop(talk);
      continue;
    }
    CTalk* upper = FindTalk(talk->upperTalkId);
    // A note that answers itself or one of its own answers would close a cycle: it is listed as top-level.
    bool cycle = false;
    // Links made so far hold no cycle, so this walk ends. If A names B and B names A, in that
    // order, A is linked under B first; then the walk for B goes from A to B, and B is listed
    // top-level with A as its reply.
    for (const CTalk* step = upper; step && !cycle; step = step->parent) cycle = step == talk;
    if (!upper || cycle) {
      listTop(talk);
      continue;
    }
    upper->replies.push_back(talk);
    talk->parent = upper;
  }
  return 1;
}

// The first note in map order stands for its machine, volume ids compared without case. The
// entries point into notes, so the list is valid only as long as those notes live.
int CTalkClient::RebuildTalkerList() {
  talkers.clear();
  std::unordered_set<QString> machines;
  for (const auto& talk : order_) {
    if (!talk->talker) continue;
    if (machines.insert(talk->talker->volumeId.toCaseFolded()).second) talkers.push_back(&*talk->talker);
  }
  return GetTalkerCount();
}

//----- Notes XML

bool CTalkClient::WriteIdentity(const XmlNode& document, const XmlNode& parent) const {
  const XmlNode identity = document.CreateElement("Identity");
  const XmlNode id = document.CreateElement("docId");
  const XmlNode code = document.CreateElement("uci");
  if (!identity || !id || !code) return false;
  id.SetText(docId);
  code.SetText(uci);
  identity.AppendChild(id);
  identity.AppendChild(code);
  return static_cast<bool>(parent.AppendChild(identity));
}

// Every note is written under the same parent element, so replies become siblings and not nested
// elements; upperTalkId is what LinkReplies rebuilds the threads from.
int CTalkClient::WriteTalkTree(const CTalk* talk, const XmlNode& document, const XmlNode& parent) const {
  std::unordered_set<const CTalk*> seen;
  std::vector<const CTalk*> stack{talk};
  while (!stack.empty()) {
    const CTalk* next = stack.back();
    stack.pop_back();
    if (!next || !seen.insert(next).second) continue;
    next->WriteXML(document, parent);
    // Pushed in reverse so that they are popped in list order: for r1 and r2, r1 and its own
    // replies are written before r2.
    for (auto it = next->replies.rbegin(); it != next->replies.rend(); ++it) stack.push_back(*it);
  }
  return 1;
}

XmlNode CTalkClient::BuildTalksDocument(CXMLDoc& xml) const {
  const XmlNode document = xml.NewDocument(QStringLiteral("UTF-8"));
  if (!document) return {};
  const XmlNode root = document.SetDocumentElement(document.CreateElement("Talks"));
  if (!root || !WriteIdentity(document, root)) return {};
  for (const CTalk* talk : talks) {
    if (WriteTalkTree(talk, document, root) < 1) return {};
  }
  return document;
}

std::string CTalkClient::BuildTalksXML() const {
  CXMLDoc xml;
  if (!BuildTalksDocument(xml)) return {};
  return xml.GetXMLString();
}

int CTalkClient::SaveToXMLFile(const QString& path) const {
  CXMLDoc xml;
  // This document only tells -1 from 0; BuildTalksDocument starts its own in the same object.
  if (!xml.NewDocument(QStringLiteral("UTF-8"))) return -1;
  if (!BuildTalksDocument(xml)) return 0;
  return xml.SaveFile(path) > 0 ? 1 : 0;
}

int CTalkClient::ParseTalksXML(std::string_view text) {
  CXMLDoc xml;
  const XmlNode document = xml.LoadXML(text, true);
  if (!document) return -1;
  const TalksIdentity identity = readIdentity(document);
  const std::vector<XmlNode> elements = talkElements(document);
  // Checked before anything changes. A document without notes counts as merged even with another
  // docId, so a reply with nothing in it still lets ReceiveTalks set ready.
  if (identity.docId.compare(docId, Qt::CaseInsensitive) != 0) return elements.empty() ? 1 : 0;
  // Another root holds no notes, and no identity to take over either.
  if (!identity.talks) return 1;
  uci = identity.uci;
  for (const XmlNode& element : elements) {
    const QString talkId = element.Attribute("talkId").value_or(QString());
    if (CTalk* local = FindTalk(talkId)) {
      // Stamps are compared as text, so they must sort as text in time order. An equal or missing
      // stamp keeps the local note.
      if (element.Attribute("tstamp").value_or(QString()).compare(local->tstamp) <= 0) continue;
      // Only the note gives way: its replies stay mapped and hang under the new version.
      if (!local->parent) QueueDelete(talkId);
      DestroyOne(local, false);
    }
    auto talk = std::make_unique<CTalk>(FindTalkClass(element.Attribute("classSq").value_or(QString())));
    talk->ReadXML(element);
    MapTalk(std::move(talk));
  }
  // talks may still hold pointers to notes destroyed in the loop, so it must be rebuilt before
  // anyone reads it.
  LinkReplies();
  RebuildTalkerList();
  return 1;
}

// Unlike ParseTalksXML, the file's note replaces the local one whatever the stamps say, and docId
// is not compared. A file with another root also gives 0 and changes nothing.
int CTalkClient::LoadFromXMLFile(const QString& path) {
  CXMLDoc xml;
  const XmlNode document = xml.LoadFile(path);
  if (!document) return -1;
  const TalksIdentity identity = readIdentity(document);
  if (!identity.talks) return 0;
  uci = identity.uci;
  for (const XmlNode& element : talkElements(document)) {
    auto talk = std::make_unique<CTalk>(FindTalkClass(element.Attribute("classSq").value_or(QString())));
    talk->ReadXML(element);
    if (CTalk* local = FindTalk(talk->talkId)) {
      // The server drops its copy only for a note the file changes: a note read back as it was (the side file of
      // a web document, a file saved here) stays there as it is.
      if (!local->parent && TalkRecord(*local) != TalkRecord(*talk)) QueueDelete(local->talkId);
      DestroyOne(local, false);
    }
    MapTalk(std::move(talk));
  }
  LinkReplies();
  RebuildTalkerList();
  return 0;
}

// Both sides of the comparison go through the same WriteXML, so two notes count as equal when
// their written form is the same.
std::string CTalkClient::TalkRecord(const CTalk& talk) {
  CXMLDoc xml;
  const XmlNode document = xml.NewDocument(QStringLiteral("UTF-8"));
  if (!document) return {};
  const XmlNode root = document.SetDocumentElement(document.CreateElement("Talks"));
  if (!root) return {};
  talk.WriteXML(document, root);
  return xml.GetXMLString();
}

//----- Validation

int CTalkClient::ValidateTalks() {
  const bool repair = (flags & 2) != 0;
  for (const auto& talk : order_) {
    const int result = talk->Validate(repair);
    if (result <= 0) return result;
  }
  return 1;
}
