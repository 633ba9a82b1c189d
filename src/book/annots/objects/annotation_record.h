#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "book/core/xml/xml_node.h"
#include "engine/core/geometry/rect.h"

class CXMLElement;

// The pieces of annotation records that several classes share.

// "r,g,b" of a colour 0x00BBGGRR; "-1,-1,-1" for no fill.
QString FormatColorTriple(std::uint32_t color);
QString FormatFillTriple(int fill);
// Three comma-separated integers, or nothing.
std::optional<std::array<long, 3>> ParseColorTriple(const QString& text);
// The low 8 bits of each, red in the low byte.
std::uint32_t ColorFromTriple(const std::array<long, 3>& rgb);
// A fill: three integers from 0 to 255, or nothing.
std::optional<int> FillFromTriple(const QString& text);

// A new element of the document appended to parent.
XmlNode AppendElement(const XmlNode& document, const XmlNode& parent, std::string_view name);
void WriteRectAttributes(CXMLElement& element, const DRect& r, const char* x1, const char* y1, const char* x2,
                         const char* y2);
DRect ReadRectAttributes(const CXMLElement& element, const char* x1, const char* y1, const char* x2, const char* y2);
// The class element of the shape objects: "linewidth", then "x1", "y1", "x2", "y2".
XmlNode WriteShapeElement(const XmlNode& document, const XmlNode& annotation, std::string_view name, double lineWidth,
                          const DRect& shape);
// The width and shape of the first child element of that name, or nothing without one.
std::optional<std::pair<double, DRect>> ReadShapeElement(const XmlNode& annotation, std::string_view name);
