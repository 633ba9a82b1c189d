#pragma once

#include <string_view>

#include "engine/core/object/object.h"

class XDocEdit;
class XEditObj;
class XFontEntry;

// The glyph name of a PDFDocEncoding code (ISO 32000-1, Annex D.2), or null where it has none.
const char* pdfDocEncodingGlyphName(std::uint8_t code);

// A dictionary value holding a copy of dict's entries (changed dictionaries are always new copies, so that a render
// worker holding the old one reads it whole).
Object copyDict(const Object& dict, RefResolver* xref);
// The writer's object of the document's interactive form, made (with an empty Fields array) when the catalog has
// none; null without a writer and document.
XEditObj* acroFormObject(XDocEdit& context);
// A new object holding value; the editobj value that refers to it, or none without a writer.
Object newObjectRef(XDocEdit& context, Object value);

// The form resources' font under tag when it is the same font (Type, BaseFont, Subtype and Encoding), unfetched;
// else null.
Object findAcroFormFont(XDocEdit& context, std::string_view tag, std::string_view baseFont, std::string_view subtype,
                        std::string_view encodingName);
// The form resources' Encoding entry of that name, unfetched, or null.
Object findAcroFormEncoding(XDocEdit& context, std::string_view encodingName);
// Whether the form resources hold a font under tag.
bool acroFormHasFont(XDocEdit& context, std::string_view tag);
// Records the entry's font object in the form resources under its tag; 1.
int registerAcroFormFont(XDocEdit& context, const XFontEntry& entry);
// A new Encoding object carrying PDFDocEncoding as Differences to StandardEncoding; a reference to it.
Object makeDifferencesEncoding(XDocEdit& context);
