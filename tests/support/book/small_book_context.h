/*
 * Stands in for a whole book by answering the context interface from a handful of members. What a
 * test sets through the setters comes back through the matching overrides, while lookups of
 * documents, annotations, images and text answer null, zero or empty. The view and the lock are
 * real objects owned by the context, so code under test can bind and lock them as usual. Asking
 * for the job list by reference ends the process.
 */
#pragma once

#include <cstdlib>
#include <memory>
#include <mutex>

#include "book/core/context/book_context.h"
#include "book/core/notify/book_view.h"
#include "book/layout/geometry/layout_snapshot.h"

// A book context without a document, for testing one duty of the book by itself: a view the test binds its window
// to, a page count and modified flag it sets, and no document, jobs list or prompts. Duties that need a job list
// are tested through a real book instead.
class SmallBookContext : public BookContext {
 public:
  // The same object that View() hands out, so what a test binds here is what the code under test
  // finds.
  CPDFBookView& view() { return view_; }
  void setPageCount(int count) { pageCount_ = count; }
  void setDocumentName(const QString& name) { documentName_ = name; }
  void setBookType(const QString& type) { type_ = type; }

  CMyPDF* Document() const override { return nullptr; }
  // Stays false even when a page count is set; code that asks this first takes its no-document
  // path.
  bool IsOpen() const override { return false; }
  PDFDoc* PdfDoc() const override { return nullptr; }
  std::recursive_mutex& BookLock() const override { return lock_; }
  int PageCount() const override { return pageCount_; }
  // The geometry is a new, empty object on each call and not a null pointer, so a caller may
  // dereference it.
  LayoutSnapshot CurrentLayout() const override { return {std::make_shared<LayoutGeometry>(), {}}; }
  XDocEdit* EditContext() const override { return nullptr; }
  CPDFAnnotList* AnnotList() const override { return nullptr; }
  CVeltoAnnotManager* AnnotManager() const override { return nullptr; }
  CPDFTextEngine* TextEngineIfMade() const override { return nullptr; }
  CPDFBookView* View() const override { return &view_; }
  BookPrompts* Prompts() const override { return nullptr; }
  // A reference cannot say "none", so a duty that reaches for the jobs stops the test program
  // here. FindJobs() is the call that answers null instead.
  BookJobs& Jobs() const override { std::abort(); }
  BookJobs* FindJobs() const override { return nullptr; }
  int StopBackgroundWork() override { return 0; }
  bool IsModified() const override { return modified_; }
  void SetModified(bool modified) override { modified_ = modified; }
  int OpenFile(const QString&) override { return 0; }
  int UpdateLayerStateId() override { return 0; }
  const QString& BookType() const override { return type_; }
  QString FilePath() const override { return {}; }
  // Returned by reference, so it needs a member to refer to; nothing sets that member and the
  // folder stays empty.
  const QString& CacheFolder() const override { return folder_; }
  QString DocumentName() const override { return documentName_; }
  QString DocName() const override { return documentName_; }
  HttpStreamState HttpState() const override { return HttpStreamState::kNone; }
  std::uint32_t BackgroundColor() const override { return 0; }
  CVeltoAnnotation* AnnotationAt(int, int) override { return nullptr; }

  // Nothing shown: the conversions give the origin and no annotation image or text is found.
  float ViewResolution() const override { return 96; }
  // Equal to the view resolution, so a ratio of the two is 1.
  float DeviceResolution() const override { return 96; }
  int ViewRotation() const override { return 0; }
  int ViewMode() const override { return 1; }
  int SpreadStart() const override { return 1; }
  QPoint PageToWindowPoint(int, float, float) override { return {}; }
  void PageToWindowPoints(int, std::span<const double>, std::span<QPoint> out) override {
    // Each output point is overwritten, so none keeps what the caller's buffer held before; the
    // page coordinates are not read.
    for (QPoint& p : out) p = {};
  }
  QRect PageToWindowRect(int, double, double, double, double) override { return {}; }
  // The page number behind the pointer is left as the caller set it.
  QPointF WindowToPagePoint(int*, QPoint) override { return {}; }
  QPoint PageToDevicePoint(int, int, double, double, const QRect&) const override { return {}; }
  // Lengths pass through at scale 1: a 2.5 wide line stays 2.5, unlike the points, which collapse
  // to the origin.
  float PageToDeviceLength(int, float length, int, const QRect&) const override { return length; }
  SharedImage LookupAnnotationImage(int, std::int64_t, int) override { return nullptr; }
  SharedImage RenderAnnotationImage(int, std::int64_t, int) override { return nullptr; }
  bool AreImagesCurrent() const override { return false; }
  void QueueAnnotationImageRender(int, int, int) override {}
  void CountMissingAnnotationImage() override {}
  int PurgeAnnotationImages(int, std::int64_t) override { return 0; }
  QString SelectedText(int, int, int, int, int) override { return {}; }

 private:
  // Mutable because the const overrides View() and BookLock() hand out non-const access to these
  // two members.
  mutable CPDFBookView view_;
  mutable std::recursive_mutex lock_;
  int pageCount_ = 0;
  bool modified_ = false;
  QString type_;
  QString folder_;
  QString documentName_;
};
