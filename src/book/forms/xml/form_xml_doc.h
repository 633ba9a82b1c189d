#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "book/core/xml/xml_doc.h"
#include "book/forms/xml/form_name_index.h"

// A book's form data as XML: the value of a field named order.item.qty is the text of the element qty inside item
// inside order. Each book keeps two, the form data in use and a copy of its last good state.
//
// Names are components joined by "."; a component may end in an index, item[2] being the third element item among
// its same-named siblings, and a last component "@key" addresses an attribute. The first component is sought
// anywhere in the document (so "qty" finds order.item.qty), the others among the children of the element before;
// a first component holding "/" selects the path it spells. A component that is no XML name ("First Name", "1a")
// stands for the element whose name spells each character an XML name cannot hold as _xHHHH_, on writing and on
// lookup alike.
//
// Threads: one thread at a time, like CXMLDoc.
class CFormXMLDoc : public CXMLDoc {
 public:
  static constexpr const char* kFormDataEncoding = "UTF-8";

  // Results of the four value operations.
  static constexpr int kNoDocument = 0;
  static constexpr int kDone = 1;
  static constexpr int kMissing = -1;
  static constexpr int kNotLeaf = -2;
  static constexpr int kBadPath = -3;
  // No name makes more elements than this in one call.
  static constexpr std::int64_t kMaxNewElements = 65536;

  // The text at the name: 1 and the text, 0 without a document, -1 when missing, -2 for an element with element
  // children, -3 for a name that is not usable. text is written only on 1. The document element, addressed by a
  // name of one component, answers its own text even when it has children (a flat form's first field).
  int GetValue(const QString& name, QString& text);
  // Writes the text at the name, creating the elements on the way (and the document, with the UTF-8 declaration,
  // when there is none): 1, -2, -3 as GetValue, 0 on failure. An index that is negative or would need more than
  // kMaxNewElements new elements answers -3 and creates nothing.
  int SetValue(const QString& name, const QString& value);
  // The attribute key of the element at the name: 1 and its text, 0 without a document, -1 when the element or
  // attribute is missing, -3 for an unusable name or key.
  int GetValueAt(const QString& name, const QString& key, QString& text);
  // Sets the attribute key of an element that exists at the name; creates no element. 1, or as GetValueAt.
  int SetValueAt(const QString& name, const QString& key, const QString& value);

  // Brings incoming form data in. Into an empty document the incoming one is taken whole; into one that holds a
  // document it is merged value by value through MergeElement, so values the incoming data lacks stay. True when
  // something was taken or merged; false, with the reason as the last error and the document as it was, for text
  // that is no XML document or a source that cannot be read.
  //
  // Text already decoded (its declaration's encoding plays no part).
  bool LoadText(const QString& text);
  // Bytes as a file or a server holds them, decoded by byte-order mark or declaration.
  bool LoadBytes(std::string_view bytes);
  // A file path, or an "http" or "https" address fetched by the program's HTTP client.
  bool MergeFile(const QString& source);
  // An empty target becomes a copy of the source and a non-empty one gets it merged; a source without a document
  // empties the target. True when the target holds a document afterwards.
  bool CopyFrom(CXMLDoc& source);

  // Writes the element's attributes (onto elements the target already has), its text and everything below it into
  // the target under prefix.name, the n-th same-named sibling as name[n]. Adjacent text pieces, CDATA sections
  // among them, form one value.
  static void MergeElement(CFormXMLDoc& target, const XmlNode& element, const QString& prefix);

  // A name's first component and the rest: a..b gives a and b, a gives a and "".
  struct SplitParts {
    QString component;
    QString rest;
  };
  static SplitParts SplitName(const QString& name);
  // Cuts a trailing [n] off the component and answers n (0 when there is none or it holds no digits).
  static std::int64_t TakeIndex(QString& component);
  // The text of an element that holds elements too, without the runs of white space with a line break in them that
  // lay out an indented file at its start and end: "Kim\n  " is "Kim", "Kim " stays.
  static QString WithoutLayout(const QString& text);
  // Non-empty and free of the characters with a meaning in names: [ ] @ . \ /
  static bool IsPlainName(const QString& component);
  // The element or attribute name a component stands for: each character an XML name cannot hold there as
  // _xHHHH_, except those with a meaning in names (. / \ [ ] @); a valid name stays as it is.
  static std::string XmlNameOf(const QString& component);

 private:
  struct Walk;
  int Locate(const QString& name, Walk& walk);
  int Step(Walk& walk, const XmlNode& from, const QString& name);
  // The element of the name below the current one (the document element at the top), created when the walk writes.
  int Descend(Walk& walk, XmlNode& current, QString component);
  int Finish(Walk& walk, const XmlNode& current);
  bool MergeIncoming(CXMLDoc& incoming);

  FormNameIndex index_;
};
