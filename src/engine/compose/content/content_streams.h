#pragma once

#include <memory>
#include <string_view>

#include "engine/core/object/object.h"

class CEncoder;
class Dict;
class XDocEdit;
class XEditObj;

// The markers around the earlier content of a page once content was added above or below it.
inline constexpr std::string_view kSaveMarker = "q %%VELTO_SAVE_STATE\n";
inline constexpr std::string_view kRestoreMarker = "Q %%VELTO_RESTORE_STATE\n";

// Puts text into the chain; false when it took less.
bool putText(CEncoder& chain, std::string_view text);
// Puts the decoded data of stream into the chain in pieces; false when a piece was refused.
bool putDecoded(CEncoder& chain, const Object& stream);
// Finishes the chain into a new object of the context's writer; null when the chain failed.
XEditObj* finishIntoObject(XDocEdit& edit, std::unique_ptr<CEncoder> chain);
// Finishes the chain into the existing object; false (the object unchanged) when the chain failed.
bool finishInto(XDocEdit& edit, std::unique_ptr<CEncoder> chain, XEditObj& object);
// Whether the /Contents value names an array of two or more streams whose first starts with the save marker.
bool isBracketed(const Object& contents, RefResolver* xref);
// Brackets the page's earlier content: a new first stream of front and a new last stream of back around the
// /Contents it has (an array, one indirect stream or none), the new array stored directly in pageDict. Answers the
// last stream's object; null, nothing changed, when a stream could not be made.
XEditObj* bracketContents(XDocEdit& edit, Dict& pageDict, std::string_view front, std::string_view back);
// A reference to object n as operations given an object number make it.
Object objectRef(XDocEdit& edit, int num);
