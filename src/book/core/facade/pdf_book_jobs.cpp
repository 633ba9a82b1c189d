// The book's background jobs: the CPDFBook operations, and what the job list asks of the book.

#include "book/annots/edit/book_annotations.h"
#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/core/jobs/book_jobs.h"
#include "book/core/prefs/view_preferences.h"
#include "book/layout/geometry/book_layout.h"
#include "book/layout/images/book_page_images.h"

namespace {

// The book as its jobs see it. The render operations and the snapshot are safe on workers: the book closes or
// reshapes its document only after its jobs have ended, and the layout publishes its snapshot under a lock.
class BookJobBridge : public BookJobHost {
 public:
  explicit BookJobBridge(CPDFBook& book) : book_(book) {}

  bool IsOpen() const override { return book_.IsOpen(); }
  int GetPageCount() const override { return book_.GetPageCount(); }
  bool IsPageAvailable(int page) const override {
    return book_.GetHttpStreamState() == HttpStreamState::kNone || book_.IsPageReady(page);
  }

  JobViewSnapshot MakeViewSnapshot() const override {
    const CMyPDF* pdf = book_.GetMyPDF();
    return JobViewSnapshot::Of(book_.Layout().Snapshot(), pdf ? pdf->GetViewRotation() : 0, book_.GetZoomPercent());
  }

  QSize GetPageSizePixels(int page, double resolution) const override {
    return book_.GetPageSizePixels(page, static_cast<float>(resolution), -1);
  }
  double GetDeviceResolution() const override { return ViewPreferences::instance().deviceResolution; }
  int GetMaxPageImageSizeMB() const override { return ViewPreferences::instance().maxPageImageSizeMB; }
  bool RendersInParallel() const override { return ViewPreferences::instance().useCanvasDevice == 0; }
  double GetRenderResolution() const override {
    const CMyPDF* pdf = book_.GetMyPDF();
    return pdf ? pdf->GetResolution() : 72.0;
  }

  bool RenderPageImage(int page, int zoom, AbortCallback abort, void* data) override {
    return book_.PageImages().RenderPageImage(page, zoom, abort, data) != nullptr;
  }
  bool RenderRegionImage(int page, int zoom, AbortCallback abort, void* data, const QRect& region) override {
    return book_.PageImages().RenderRegionImage(page, zoom, abort, data, region) != nullptr;
  }
  bool RenderThumbnail(int page, int zoom) override {
    return book_.PageImages().RenderPrintImage(page, zoom, 0, true, false, 1, nullptr, nullptr) != nullptr;
  }
  bool RenderAnnotationImage(int page, int annotation, int zoom, AbortCallback abort, void* data) override {
    return book_.PageImages().RenderAnnotationImage(page, annotation, zoom, 0, 0, abort, data) != nullptr;
  }
  void LoadPageAnnotations(int page) override { book_.Annotations().LoadPageAnnotations(page); }

  bool HasWindow() const override { return book_.GetView() && book_.GetView()->GetWindow(); }
  void InvalidateWindow() override { book_.GetView()->Invalidate(); }
  void PostThumbnailReady(int page) override { book_.GetView()->PostThumbnailReady(page); }
  void PostAnnotationsLoaded(bool complete) override {
    book_.GetView()->PostNotify(BookNotification::kAnnotsChanged,
                                NotifyArg::packed(notify_reason::kLoadingState, complete ? 1 : 0));
  }

 private:
  CPDFBook& book_;
};

}  // namespace

// The book's job list, made on first use (GUI thread).
BookJobs& CPDFBook::Jobs() const {
  if (!state_->jobList) {
    auto* self = const_cast<CPDFBook*>(this);
    state_->jobList = std::make_unique<BookJobs>(self, std::make_unique<BookJobBridge>(*self));
  }
  return *state_->jobList;
}

void CPDFBook::WaitJobs() {
  if (state_->jobList) state_->jobList->WaitJobs();
  state_->annotCount.Wait();
}
