#pragma once

#include <vector>

#include "book/editing/rewrite/xobj_scan_usage.h"
#include "engine/core/base/gstring.h"
#include "engine/core/object/object.h"

class OCGs;
class Page;
class PDFDoc;
class XDocEdit;
class XEditObj;
class XVeltoWriter;
enum class BlankScope : int;

// What the erasing and exporting jobs share around the content rewriter. Every job runs on the GUI thread under
// the document lock, which it keeps for its whole length.

// Every layer of the document switched on while the guard lives, so that hidden content is rewritten like any
// other; the states the user had come back when it goes, on every road out of a job.
class AllLayersOn {
 public:
  explicit AllLayersOn(PDFDoc& doc);
  ~AllLayersOn();
  AllLayersOn(const AllLayersOn&) = delete;
  AllLayersOn& operator=(const AllLayersOn&) = delete;

 private:
  OCGs* groups_ = nullptr;
  GString states_;
};

// The writer's objects as they were before a job changed them, to be put back when a later step of the job fails,
// so that a failed job leaves the document as it found it.
class WriterUndo {
 public:
  explicit WriterUndo(XVeltoWriter& writer) : writer_(writer) {}

  // Remembers the object's value before its first change by the job; the page's too, with its engine page.
  void remember(int num, int gen);
  void rememberPage(Page& page, Ref ref);
  // Puts every remembered value back.
  void restore();

 private:
  struct Saved {
    XEditObj* object;
    Object value;
    int state;
  };
  struct SavedPage {
    Page* page;
    Object contents;
    Object resources;
  };

  XVeltoWriter& writer_;
  std::vector<Saved> saved_;
  std::vector<SavedPage> pages_;
};

// Re-encodes, with the scope's blank pixels, every image of the table that needs it: drawn and hit by an erase area
// or, for an export, also shown only in part or never. Each image is remembered in undo first, with its masks, and its
// number added to reencoded once it changed. False when one failed.
bool reencodeUsedImages(XDocEdit& edit, XVeltoWriter& writer, XObjScanUsageTable& xobjects, BlankScope scope,
                        WriterUndo& undo, std::vector<int>* reencoded = nullptr);
