#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "book/core/xml/xml_node.h"

// Gets XML documents in and out: from a file, from text (UTF-16, or bytes decoded by their byte-order mark or
// declaration), as a new document with only a declaration, as text and as a file. It holds at most one document;
// every load first lets go of it, so a failed load leaves the wrapper empty. The handles it gives out keep their
// document alive on their own.
//
// Parsing never reads anything but the given bytes: no external DTD or entity, no network, and entity expansion
// stays within the parser's limits. Text declared "EUC-KR" is read as CP949, its superset.
//
// Threads: one thread at a time.
class CXMLDoc {
 public:
  CXMLDoc() = default;
  virtual ~CXMLDoc() = default;
  CXMLDoc(const CXMLDoc&) = delete;
  CXMLDoc& operator=(const CXMLDoc&) = delete;

  // Lets go of the document and forgets the encoding.
  void Close();
  // The document, or a null handle.
  XmlNode Document() const { return document_; }

  // Each load answers the document, or a null handle when nothing could be parsed, with the reason recorded as the
  // last error. White space is kept.
  XmlNode LoadFile(const QString& path);
  // Text already decoded; a declared encoding plays no part. Without keepBlanks, text nodes of white space alone
  // between elements are left out.
  XmlNode LoadXMLWide(const QString& text, bool keepBlanks = true);
  // Bytes: decoded by the declared encoding (UTF-8 when none) with declared set, else read as the program reads
  // outside text (UTF-8 when valid, else the user's legacy code page), the declaration ignored.
  XmlNode LoadXML(std::string_view bytes, bool declared);
  // Stored form data and the like: a declaration naming UTF-8 or EUC-KR picks that decoding, anything else goes by
  // byte-order mark or declaration. Blank text nodes are left out.
  XmlNode LoadString(std::string_view bytes);

  // A new document holding only the declaration version "1.0" with that encoding.
  XmlNode NewDocument(const QString& encoding);
  // Writes the encoding into the declaration, making one (or a whole new document) where there is none.
  void SetEncoding(const QString& encoding);
  const QString& GetEncoding() const { return encoding_; }

  // The document in its declared encoding (UTF-8 when none), unindented; every byte, also for UTF-16. Empty
  // without a document.
  std::string GetXMLString();
  // The document as text.
  QString GetXMLText();
  // 1 when the document was written to the path, 0 without a document or when writing failed; the file that was
  // there stays as it was unless the new one replaced it whole.
  int SaveFile(const QString& path);

  // Why the last operation failed: a code and a message.
  void RecordError(int code, const QString& message);
  void ClearLastError();
  const QString& GetLastErrorText() const { return lastErrorText_; }
  // The message alone, without the code.
  const QString& GetLastErrorMessage() const { return lastErrorMessage_; }
  int GetLastErrorCode() const { return lastErrorCode_; }

 private:
  XmlNode Adopt(XmlNode document);

  XmlNode document_;
  QString lastErrorText_;
  QString lastErrorMessage_;
  int lastErrorCode_ = 0;
  QString encoding_;
};

// Attribute access of one element: strings, integers, doubles and booleans. Numbers never depend on the locale;
// booleans are written "Y" and "N" and read as true for "y", "true" or "yes" in any case.
class CXMLElement {
 public:
  explicit CXMLElement(XmlNode element) : element_(std::move(element)) {}
  virtual ~CXMLElement() = default;

  const XmlNode& Node() const { return element_; }

  // A missing attribute reads as "", 0 or false.
  QString GetAttrString(std::string_view name) const;
  // A decimal integer after optional white space and sign; reading stops at the first other character.
  long GetAttrInt(std::string_view name) const;
  double GetAttrDouble(std::string_view name) const;
  bool GetAttrBool(std::string_view name) const;

  void SetAttrString(std::string_view name, const QString& value);
  void SetAttrLong(std::string_view name, long value);
  // Three decimals: 1.23456 is "1.235", 2 is "2.000".
  void SetAttrDouble(std::string_view name, double value);
  void SetAttrBool(std::string_view name, bool value);

 private:
  XmlNode element_;
};

// Locale-free number text and its reading, for attributes that pack several numbers.
std::string FormatXmlDouble(double value);
// The leading decimal number of the text (after white space), 0 when there is none.
double ParseXmlDouble(std::string_view text);
long ParseXmlLong(std::string_view text);
