#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base/ghash.h"
#include "engine/core/document/page/page_attrs.h"
#include "engine/core/object/object.h"

class Links;
class PDFDoc;
class XRef;
class OutputDev;
class Annot;
class Annots;
class Gfx;

// One page of a document: its number, its attributes and its unfetched "Annots", "B" and "Contents" values (a
// "Contents" stream written directly into the page dictionary is kept as that stream).
// Readable from any thread once the catalog handed it out; changed only under the document lock.
class Page {
 public:
  // A page read from its dictionary. isOk is false when its annotations or contents have a wrong type.
  Page(PDFDoc* doc, int num, const Dict& dict, std::unique_ptr<PageAttrs> attrs);
  // An empty page: what a page that cannot be read becomes.
  Page(PDFDoc* doc, int num);
  // Whether a page read from dict would be ok, told without building it.
  static bool readsSoundly(const Dict& dict);

  bool isOk() const { return ok_; }
  int getNum() const { return num_; }
  PDFDoc* getDoc() const { return doc_; }
  const PageAttrs& getAttrs() const { return *attrs_; }
  const PDFRectangle& getMediaBox() const { return attrs_->getMediaBox(); }
  const PDFRectangle& getCropBox() const { return attrs_->getCropBox(); }
  bool isCropped() const { return attrs_->isCropped(); }
  const PDFRectangle& getBleedBox() const { return attrs_->getBleedBox(); }
  const PDFRectangle& getTrimBox() const { return attrs_->getTrimBox(); }
  const PDFRectangle& getArtBox() const { return attrs_->getArtBox(); }
  int getRotate() const { return attrs_->getRotate(); }
  const Object& getLastModified() const { return attrs_->getLastModified(); }
  const Object& getBoxColorInfo() const { return attrs_->getBoxColorInfo(); }
  const Object& getGroup() const { return attrs_->getGroup(); }
  const Object& getMetadata() const { return attrs_->getMetadata(); }
  const Object& getPieceInfo() const { return attrs_->getPieceInfo(); }
  const Object& getSeparationInfo() const { return attrs_->getSeparationInfo(); }
  Dict* getResourceDict() const { return attrs_->getResourceDict(); }

  // The unfetched values: null, an array, a reference or an "editobj" value.
  const Object& getAnnotsObj() const { return annots_; }
  const Object& getBeads() const { return beads_; }
  const Object& getContents() const { return contents_; }

  // The item of the "Annots" array (unfetched) that refers to the object with that number, as a reference or as an
  // object of the editable model; out is left alone when none does.
  void getAnnotObj(int objNum, Object& out) const;

  // Draws the page through a content interpreter (whose code does this): display draws it whole; displaySlice
  // draws the part (sliceX, sliceY, sliceW, sliceH) in device pixels, or the whole crop box when sliceW or sliceH is
  // negative. rotate is added to the page's rotation. A negative recordingLevel always interprets; 0 replays a
  // recorded list when the document has one cached; above 0 records a missing one first.
  void display(OutputDev* out, int rotate, bool printing, bool drawContents, int annotMode, int recordingLevel,
               const std::function<bool()>& abortCheck, double hDPI, double vDPI);
  void displaySlice(OutputDev* out, int rotate, int sliceX, int sliceY, int sliceW, int sliceH, bool printing,
                    bool drawContents, int annotMode, int recordingLevel, const std::function<bool()>& abortCheck,
                    double hDPI, double vDPI);

  // Renumbers the page and the annotations of its cached list. Defined with the annotations.
  void setNum(int num);
  // Replaces the contents value with a copy of value.
  void setContents(const Object& value) { contents_ = value; }
  // Replaces the "Annots" value after the annotation array was rebuilt.
  void setAnnotsObj(const Object& value) { annots_ = value; }
  // Takes the attributes that an edit of the page's dictionary gave it (boxes, rotation, resources). The former
  // ones live on with the page, for a reader that still holds them, without the resources parsed from them.
  void replaceAttrs(std::unique_ptr<PageAttrs> attrs);

  // The value of the first annotation whose subtype is a key of subtypes, through the cached list when there is
  // one, else by reading the Annots array; null when none is. Defined with the annotations.
  template <typename V>
  const V* findAnnot(const GHash<V>& subtypes);

  // The page's annotation list, kept once made; with create, made now when missing (null while the document is
  // still arriving and a block it needs is missing). Defined with the annotations.
  Annots* getAnnots(bool create = true);
  // Draws the annotations over the page content through gfx: link-kind ones with the content, the others when
  // annotMode is above 0. Defined with the annotations.
  void displayAnnotations(Gfx* gfx, bool printing, bool drawContents, int annotMode);
  // Draws the annotation whose object number is annotNum alone, in a box of its rectangle, also when the book
  // otherwise draws it itself. Without ignoreNoZoom a NoZoom annotation is drawn at 72 dpi. Defined with the
  // annotations.
  void displayAnnot(OutputDev* out, int annotNum, bool ignoreNoZoom, const std::function<bool()>& abortCheck,
                    double hDPI, double vDPI);
  // Draws an annotation that is in no list of the page (one made from a dictionary of its own, whose appearance
  // lives in memory) alone, in a box of its rectangle, as displayAnnot draws a listed one.
  void displayDetachedAnnot(OutputDev* out, const Annot& annot, bool ignoreNoZoom,
                            const std::function<bool()>& abortCheck, double hDPI, double vDPI);
  // Draws what lies behind that annotation: the page content and every other annotation, in its rectangle.
  void displayAnnotBackground(OutputDev* out, int annotNum, bool ignoreNoZoom, const std::function<bool()>& abortCheck,
                              double hDPI, double vDPI);

  // The subtype of the first annotation named in subtypes, for findAnnot; null when none is.
  std::optional<std::string> findAnnotSubtype(const std::function<bool(std::string_view)>& isKey);

  // The page's links, read now from its "Annots"; they do not follow later changes. Defined with the links.
  std::unique_ptr<Links> getLinks() const;

 private:
  // displaySlice's drawing of the part box of the page, inside its allocation boundary.
  void drawSlice(OutputDev* out, int rotate, const PDFRectangle& box, const PDFRectangle* crop, bool printing,
                 bool drawContents, int annotMode, int recordingLevel, const std::function<bool()>& abortCheck,
                 double hDPI, double vDPI);
  std::unique_ptr<Gfx> annotGfx(OutputDev* out, const Annot& annot, bool ignoreNoZoom, int recordingLevel,
                                const std::function<bool()>& abortCheck, double hDPI, double vDPI);
  // Whether value may stand for the entry: null, an array, a reference or an "editobj" value.
  static bool isEntryKind(const Object& value);

  PDFDoc* doc_;
  int num_;
  std::unique_ptr<PageAttrs> attrs_;
  std::vector<std::unique_ptr<PageAttrs>> formerAttrs_;
  Object annots_, beads_, contents_;
  std::shared_ptr<Annots> annotList_;  // made on first need; shared, so this header need not know the type
  bool ok_ = true;
};

// Gives the page new resources, its other attributes kept; it parses them at its next drawing.
void SetPageResources(Page& page, const Object& resources);

template <typename V>
const V* Page::findAnnot(const GHash<V>& subtypes) {
  const std::optional<std::string> subtype =
      findAnnotSubtype([&](std::string_view name) { return subtypes.contains(name); });
  return subtype ? subtypes.find(*subtype) : nullptr;
}
