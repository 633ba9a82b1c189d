#pragma once

#include <QDateTime>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/core/xml/xml_node.h"

// The records of shared notes ("talks"): a note, its author, the annotation it is shown with and the note class
// that says which fields it has. The notes client owns every note; a note owns its author and appearance as values;
// classes belong to the client. Texts count UTF-16 code units.
//
// Threads: none of them has a lock; they belong to the GUI thread (see CTalkClient).

class CTalkClass;

// A fresh GUID as 32 upper-case hexadecimal digits (Data1, Data2, Data3, the eight bytes of Data4); empty when none
// can be made.
QString NewGuidString();

// The local time that time stamps are taken from; tests put a clock of their own in. Answers the clock replaced.
using TalkClock = QDateTime (*)();
TalkClock SetTalkClock(TalkClock clock);
// "%4d%02d%02d%02d%02d%02d%03d" of the time.
QString FormatTalkTime(const QDateTime& time);

// Whether an XML attribute reads as true: "y", "true" or "yes" in any case.
bool IsTalkTrue(const std::optional<QString>& value);

// The author of a note: the machine it wrote on and its properties ("nm" is the display name).
class CTalker {
 public:
  CTalker() = default;
  virtual ~CTalker() = default;
  CTalker(const CTalker&) = default;
  CTalker& operator=(const CTalker&) = default;

  CTalker Clone() const { return *this; }
  // The value stored under the key, empty when none.
  QString GetProperty(const QString& key) const;
  // Stores the value unless an equal one is there; always 1.
  int SetProperty(const QString& key, const QString& value);
  // The text of the string resource as the value.
  int SetProperty(const QString& key, int stringId);
  const std::map<QString, QString>& Properties() const { return properties; }

  // A "talker" element under parent, or as the document's root when parent is null; true when made.
  bool WriteXML(const XmlNode& document, const XmlNode& parent) const;
  // 0 without an element. "volumeId", "macAddr" and the "userinfo" attributes as properties, their trailing blanks,
  // tabs and line breaks cut; other properties stay. 1.
  int ReadXML(const XmlNode& element);
  // The own-talker file ("MySelf.xml" in the annotation folder) when path is empty. -1 when no document can be
  // made, 0 when the talker or the file could not be written, 1 when saved.
  int SaveToFile(const QString& path = {}) const;
  // 0 when the own-talker file is missing, -1 when the file cannot be loaded, 0 when its root is not "talker"
  // (nothing changes then), 1 when read.
  int LoadFromFile(const QString& path = {});
  static QString OwnTalkerPath();

  QString volumeId;
  QString macAddr;
  std::map<QString, QString> properties;
};

// Where a note is shown: the page and the Base64 form of its annotation's XML record.
class CTalkAppearance {
 public:
  CTalkAppearance() = default;
  virtual ~CTalkAppearance() = default;
  CTalkAppearance(const CTalkAppearance&) = default;
  CTalkAppearance& operator=(const CTalkAppearance&) = default;

  bool WriteXML(const XmlNode& document, const XmlNode& parent) const;
  bool ReadXML(const XmlNode& element);

  int page = 0;
  std::string data;
};

// One field choice of a class input.
class CTalkInputEnum {
 public:
  CTalkInputEnum() = default;
  virtual ~CTalkInputEnum() = default;
  int ReadXML(const XmlNode& element);

  QString sq;
  QString nm;
  QString val;
};

// One field of a note class. A size of 0 or less sets no limit.
class CTalkInput {
 public:
  CTalkInput() = default;
  virtual ~CTalkInput() = default;
  CTalkInput(const CTalkInput&) = delete;
  CTalkInput& operator=(const CTalkInput&) = delete;
  int ReadXML(const XmlNode& element);
  // The value cut to size, never inside a surrogate pair.
  QString Fit(const QString& value) const;
  bool Exceeds(const QString& value) const { return size > 0 && value.size() > size; }

  QString sq;
  QString nm;
  QString elementNm;
  QString type;
  int size = 0;
  bool mandatory = false;
  std::vector<std::unique_ptr<CTalkInputEnum>> items;
};

// A note class: which fields a note has, how long each may be and which are mandatory.
class CTalkClass {
 public:
  explicit CTalkClass(bool needLogin = false) : needLogin(needLogin) {}
  virtual ~CTalkClass() = default;
  CTalkClass(const CTalkClass&) = delete;
  CTalkClass& operator=(const CTalkClass&) = delete;

  void DeleteInputs() { inputs.clear(); }
  // Rebuilds the class from a "TalkClass" element; the number of inputs (0 with no element).
  int ReadXML(const XmlNode& element);
  // A class scheme reply: -1 when not XML, 0 without a root "TalkClass" (the class stays), else ReadXML's result.
  int ParseSchemeReply(std::string_view reply);

  QString sq;
  QString nm;
  bool needLogin = false;
  bool use = false;
  std::vector<std::unique_ptr<CTalkInput>> inputs;
};

// Validation results.
namespace talk_valid {
inline constexpr int kValid = 1;
inline constexpr int kIncomplete = 0;
inline constexpr int kTooLong = -1;
inline constexpr int kEmptyMandatory = -3;
}  // namespace talk_valid

// One note. The client owns it; parent and replies are views the client keeps (CTalkClient::LinkReplies).
class CTalk {
 public:
  // Copies the class's sq and nm and stamps the note.
  explicit CTalk(const CTalkClass* cls = nullptr);
  virtual ~CTalk() = default;
  CTalk(const CTalk&) = delete;
  CTalk& operator=(const CTalk&) = delete;

  // tstamp := now.
  void Touch();
  // The field's text (the default field when empty: the class's first input, else "note"); empty when unset.
  QString GetContent(const QString& field = {}) const;
  // 0 when the stored text is the same; else stores it, renews tstamp and answers 1.
  int SetContent(const QString& value, const QString& field = {});
  // The text of the string resource as the value.
  int SetContent(int stringId, const QString& field = {});
  // Stores the page (making the appearance); with xml, its Base64 form, renewing tstamp and answering 1 when it
  // changed. Bytes after a zero byte are not part of the record.
  int SetAppearance(int page, const std::optional<std::string_view>& xml);
  // The annotation record's XML, with the EUC-KR declaration where it has none or a bare one; empty when the note has
  // no appearance or its data does not decode.
  std::string GetAppearanceXML() const;
  int IndexOfReply(const CTalk* reply) const;
  // Checks the note against its class; see talk_valid.
  int Validate(bool repair);

  // Appends the note's "Talk" element to parent.
  void WriteXML(const XmlNode& document, const XmlNode& parent) const;
  // The element's attributes, talker and appearance; with a class, ReadContents' result, else 1.
  int ReadXML(const XmlNode& element);
  int ReadContents(const XmlNode& element);

  const CTalkClass* GetClass() const { return talkClass; }
  CTalk* GetParent() const { return parent; }
  const std::vector<CTalk*>& GetReplies() const { return replies; }
  const std::map<QString, QString>& Contents() const { return contents; }

  QString talkId;
  QString upperTalkId;
  QString classSq;
  QString classNm;
  QString tstamp;
  std::optional<CTalkAppearance> appearance;
  std::optional<CTalker> talker;
  // The annotation object this note was made from; the annotation manager's alone, owning nothing.
  void* annotationLink = nullptr;
  // The object number of the document entry the note was read from or written into; 0 while it has none.
  int objectNumber = 0;

 private:
  friend class CTalkClient;
  QString DefaultField() const;

  const CTalkClass* talkClass = nullptr;
  std::map<QString, QString> contents;
  CTalk* parent = nullptr;
  std::vector<CTalk*> replies;
};
