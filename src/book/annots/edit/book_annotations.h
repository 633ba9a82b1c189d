#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "book/annots/list/annot_edit_scope.h"

class BookContext;
class CPDFAnnotList;
class CVeltoAnnotation;

// The book's duty for its annotation objects and their document entries: reading pages' entries into objects,
// finding the object under a window point, and every change that a user action makes, each run in one edit scope
// (one trip into the document lock, one appearance build, one date, one change record, one modified mark and one
// notification per action). It sees the book through its context, whose list, objects and notes client it uses.
//
// Threads: the GUI thread, except the count of missing images, which painting workers add to.
class BookAnnotations {
 public:
  explicit BookAnnotations(BookContext& context) : context_(context) {}
  BookAnnotations(const BookAnnotations&) = delete;
  BookAnnotations& operator=(const BookAnnotations&) = delete;

  //----- Reading the pages' entries into objects
  // Reads the page's annotation entries into objects, once per page (0: every page); the number made.
  int LoadPageAnnotations(int page);
  // Whether the page's annotations are in objects already; false also while a worker is reading them.
  bool HasReadPageAnnotations(int page) const;
  // Reads the annotations of first to last in the background and repaints the window when they are in.
  void QueuePageAnnotationReading(int first, int last);

  //----- The objects under a client point: an index in the manager's array, or the object; -1 or null when none
  int HitTestAnnotation(int x, int y);
  CVeltoAnnotation* AnnotationAt(int x, int y);
  bool ContainsAnnotation(const CVeltoAnnotation* annotation) const;
  int HitTestAnnotationPopup(int x, int y);
  CVeltoAnnotation* AnnotationPopupAt(int x, int y);
  // The annotation images that drawing found missing while images were rendered in the background.
  int GetMissingAnnotationImages() const { return missingImages_; }
  void CountMissingImage() { ++missingImages_; }

  //----- Changes, each one action
  // A new object with its entry, as the creation tools make it: its shared note (whose id names a nameless object),
  // the default style, the entry (the note dropped again when no entry can be made, as the object would show and
  // never be saved), the object added to the manager, the book modified and code 11 posted. The object's index in
  // the manager, or -1 with nothing kept. imageId and formObjNum as for the list's AddAnnotation. Without
  // defaultStyle the object keeps its own style, as a pasted one does.
  int Add(std::unique_ptr<CVeltoAnnotation> object, int imageId, int formObjNum, bool defaultStyle = true);
  // Runs change on the object's entry, found by its object number on its page, as one action; false, without
  // running it, when the object has no entry there.
  bool Edit(const CVeltoAnnotation& object, const std::function<void(CPDFAnnotList& list, int index)>& change);
  // The same for a change of the user's that the window hears of: the objects and the book marked modified and
  // code 11 posted with the reason and the object's index, once each, as the action ends.
  bool Change(const CVeltoAnnotation& object, std::uint32_t reason,
              const std::function<void(CPDFAnnotList& list, int index)>& change);
  // One action over the entries of a page, for a step that changes several of them or names them itself; the
  // caller marks and tells through the scope what the action did.
  AnnotEditScope EditPage(int page) { return AnnotEditScope(context_, page); }
  // Merges the notes client's notes (after loading the notes file at path, when given) into the annotation objects
  // and their document entries: a note without an object gets one, an object whose note has no entry yet takes the
  // note's record and text, and replies become comment replies. The number of objects and replies created or
  // updated; 0 without an open document, manager, notes client or list.
  int ImportAnnotationsXML(const QString* path);
  // Marks an action that changed the objects or their entries: the objects' changes as unsaved and the book
  // modified, together. Inside a scope the book is marked at its end, after its locks are let go; else at once.
  // Add, Change and the import mark their own actions.
  void MarkChanged(AnnotEditScope* scope = nullptr);

 private:
  // Edit, and with a reason Change.
  bool editEntry(const CVeltoAnnotation& object, const std::function<void(CPDFAnnotList& list, int index)>& change,
                 const std::uint32_t* reason);

  BookContext& context_;
  std::atomic<int> missingImages_{0};
};
