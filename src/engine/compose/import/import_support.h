#pragma once

#include <memory>
#include <string_view>

#include "engine/core/object/object.h"

class XDocEdit;
class XEditObj;
class XVeltoWriter;
class Stream;

// Helpers that the copying operations of the edit context share.

// Stream data is copied in pieces of this size, never held whole.
inline constexpr std::size_t kCopyPiece = 40960;

// A new block-cached stream on the context's spill cache holding source's undecoded bytes, with dict (which gets
// the byte count as Length) and its filters; null when a write fell short.
std::unique_ptr<Stream> copyUndecodedStream(XDocEdit& edit, Stream& source, const Object& dict);

// Puts value into the object, marking a source object changed (a new object stays new).
void replaceObjectValue(XEditObj& object, Object value);

// The writer's modifiable object for an indirect value, or null.
XEditObj* modifiableObject(XVeltoWriter& writer, const Object& value);

class ForwardingMarks;
class PDFDoc;
// Marks every page of source that is not forwarded yet as dropped, so that no reference inside copied objects pulls
// another page in; pages marked before keep their marks.
void dropUnforwardedPages(ForwardingMarks& marks, PDFDoc& source);

// The object number that an indirect value names (a reference's, an editobj's num), or 0.
int indirectNum(const Object& value);

class Page;
class PageAttrs;
class PDFDoc;
class XRef;
struct PDFRectangle;

// The attributes the page dictionary has where it hangs now, inheriting along its /Parent chain (a chain that comes
// back to a node ends there).
std::unique_ptr<PageAttrs> attrsInTree(XRef* xref, const Object& pageDict);
// Drops the operators recorded from page n's former content, so that it draws its new content.
void forgetRecordedContent(PDFDoc& doc, int page);
// Gives the engine page the attributes and contents of its edited dictionary.
void refreshEnginePage(Page& page, XRef* xref, const Object& pageDict);

// The resources dictionary of the page's attributes (inherited values applied), or null.
Object getPageResourcesDict(const Page& page);
// Whether the array holds exactly the four numbers of rect, in order.
bool rectEqualsArray(const Object& array, const PDFRectangle& rect);
bool rectEquals(const PDFRectangle& a, const PDFRectangle& b);
// Stores [x1 y1 x2 y2] as four reals under key.
void putRect(const PDFRectangle& rect, std::string_view key, Dict& dict);
