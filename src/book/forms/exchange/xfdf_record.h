#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "book/core/xml/xml_node.h"

// One point of an XFDF record.
struct XFDFPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const XFDFPoint&, const XFDFPoint&) = default;
};

// One annotation as XFDF carries it, between the XML element and the page annotation list. Colours are 0x00BBGGRR,
// -1 for none.
struct XFDFAnnotRecord {
  // The annotation type code: 1 highlight, 2 note, 3 line, 5 underline, 6 square, 7 circle, 8 ink, 9 strike-out,
  // 10 free text. Other codes have no element.
  int type = 0;
  int page = 1;  // counted from 1
  int color = -1;
  QString date;
  int flags = 0;
  QString name;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  QString title;
  QString creationDate;
  double opacity = 1;
  QString subject;
  double borderWidth = 1;
  std::vector<double> dashes;
  // 0 none, 1 solid, 2 dash, 3 bevelled, 4 inset, 5 underline.
  int borderStyle = 0;
  int interiorColor = -1;
  QString contents;

  int popupColor = -1;
  QString popupDate;
  int popupFlags = 0;
  QString popupName;
  double popupX1 = 0, popupY1 = 0, popupX2 = 0, popupY2 = 0;
  QString popupTitle;
  bool popupOpen = false;

  double startX = 0, startY = 0, endX = 0, endY = 0;
  // Absent for records without ink data.
  std::optional<std::vector<std::vector<XFDFPoint>>> inkStrokes;
  // The quadrilaterals of text markup, or a shape's vertices.
  std::vector<XFDFPoint> points;
  QString intent;
  QString defaultStyle;
  QString defaultAppearance;
  bool valid = false;
};

// The file-level data of one XFDF exchange and its records.
struct XFDFContext {
  QString fileName;  // the "href" of "f"
  QString id1;       // "original"
  QString id2;       // "modified"
  // Absent until a file was read or records were collected.
  std::optional<std::vector<XFDFAnnotRecord>> records;
};

// The element name of a type code, or null for a code that has none.
const char* XFDFElementName(int type);

// Reads the file into context: the number of records read, 0 when it cannot be loaded as XML.
int XFDFReadFile(XFDFContext& context, const QString& path);
// Fills record from one annotation element; valid tells whether the element's name was known.
void XFDFReadAnnotElement(XFDFAnnotRecord& record, const XmlNode& element);

// Writes context as a file: 1 when it was saved, 0 otherwise (an existing file then stays as it was).
int XFDFWriteFile(const XFDFContext& context, const QString& path);
// The root and its children; answers the "annots" element.
XmlNode XFDFWriteRoot(const XFDFContext& context, const XmlNode& document);
// Appends the record's element to annots: 1, or 0 for a type code without an element.
int XFDFWriteAnnotElement(const XFDFAnnotRecord& record, const XmlNode& document, const XmlNode& annots);

// Flag words of the "flags" attribute as bits, and back.
int XFDFParseFlags(const QString& text);
QString XFDFFlagsText(int flags);
