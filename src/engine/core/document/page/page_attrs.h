#pragma once

#include <memory>

#include "engine/core/document/page/pdf_rectangle.h"
#include "engine/core/object/object.h"

class GfxResources;

// The attributes of a page or of a node of the page tree (ISO 32000-1, 7.7.3.3 and 7.7.3.4): the boxes, the
// rotation and the resources, which kids inherit, and the entries that are the page's own.
class PageAttrs {
 public:
  // The empty attributes of a page that could not be read: a 50 by 50 point page.
  PageAttrs();
  // Inherits from parent (null at the top of the tree), then reads dict.
  PageAttrs(const PageAttrs* parent, const Dict& dict);

  const PDFRectangle& getMediaBox() const { return mediaBox_; }
  const PDFRectangle& getCropBox() const { return cropBox_; }
  bool isCropped() const { return haveCropBox_; }
  const PDFRectangle& getBleedBox() const { return bleedBox_; }
  const PDFRectangle& getTrimBox() const { return trimBox_; }
  const PDFRectangle& getArtBox() const { return artBox_; }
  // 0 to 359.
  int getRotate() const { return rotate_; }
  const Object& getLastModified() const { return lastModified_; }
  const Object& getBoxColorInfo() const { return boxColorInfo_; }
  const Object& getGroup() const { return group_; }
  const Object& getMetadata() const { return metadata_; }
  const Object& getPieceInfo() const { return pieceInfo_; }
  const Object& getSeparationInfo() const { return separationInfo_; }
  // The resource dictionary, or null when neither the page nor its ancestors have one.
  Dict* getResourceDict() const { return resources_.isDict() ? resources_.getDict() : nullptr; }
  const Object& getResources() const { return resources_; }
  const Object& getVP() const { return vp_; }
  const Object& getVP0() const { return vp0_; }
  const Object& getMeasure() const { return measure_; }

  // The parsed resources that the content interpreter made from getResources() at the first drawing; null before.
  // Made and read under the document lock.
  const std::shared_ptr<GfxResources>& getGfxResources() const { return gfxResources_; }
  void setGfxResources(std::shared_ptr<GfxResources> resources) const { gfxResources_ = std::move(resources); }
  // Replaces the resources and lets go of this page's share of what was parsed from the old ones; the page parses
  // the new ones at its next drawing. Under the document lock.
  void setResources(const Object& value) {
    resources_ = value;
    gfxResources_.reset();
  }

  // Cuts the crop, bleed, trim and art boxes to the media box.
  void clipBoxes();

 private:
  // Reads the named box when dict holds four numbers there; the answer tells whether it did.
  static bool readBox(const Dict& dict, const char* key, PDFRectangle& box);

  PDFRectangle mediaBox_, cropBox_, bleedBox_, trimBox_, artBox_;
  bool haveCropBox_ = false;
  int rotate_ = 0;
  Object lastModified_, boxColorInfo_, group_, metadata_, pieceInfo_, separationInfo_;
  Object resources_;
  Object vp_, vp0_, measure_;
  mutable std::shared_ptr<GfxResources> gfxResources_;
};
