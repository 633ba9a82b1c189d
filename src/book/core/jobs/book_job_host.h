#pragma once

#include <QRect>
#include <QSize>

#include "book/core/jobs/book_job.h"
#include "book/core/jobs/job_view_snapshot.h"

// What the background jobs need of their book. The book hands an implementation to its job list.
//
// Threads: the methods marked for workers are called from worker threads while the GUI thread runs; the book keeps
// them safe to call until its job list is empty (it cancels and awaits its jobs before it closes or reshapes the
// document). The others run on the GUI thread.
class BookJobHost {
 public:
  virtual ~BookJobHost() = default;

  //----- workers and GUI thread
  virtual bool IsOpen() const = 0;
  virtual int GetPageCount() const = 0;
  // False for a page of a document still arriving over the network that the engine has not loaded yet.
  virtual bool IsPageAvailable(int page) const = 0;
  // What the window shows, from the copy of the layout and visible area that the GUI thread last published: asking
  // never waits for the GUI thread.
  virtual JobViewSnapshot MakeViewSnapshot() const = 0;

  //----- GUI thread
  // The page's size in pixels at resolution (dots per inch) with the view rotation.
  virtual QSize GetPageSizePixels(int page, double resolution) const = 0;
  // The "DeviceResolution" preference (the dots per inch of 100 %) and the page-image budget in MiB.
  virtual double GetDeviceResolution() const = 0;
  virtual int GetMaxPageImageSizeMB() const = 0;
  // The engine wrapper's current resolution in dots per inch.
  virtual double GetRenderResolution() const = 0;
  // False when renders share one device and take the book's lock, which a paint may hold: they then run one by one
  // on the painting thread.
  virtual bool RendersInParallel() const = 0;

  //----- workers (each render fills the book's image caches; false when nothing was made)
  virtual bool RenderPageImage(int page, int zoom, AbortCallback abort, void* data) = 0;
  virtual bool RenderRegionImage(int page, int zoom, AbortCallback abort, void* data, const QRect& region) = 0;
  virtual bool RenderThumbnail(int page, int zoom) = 0;
  virtual bool RenderAnnotationImage(int page, int annotation, int zoom, AbortCallback abort, void* data) = 0;
  virtual void LoadPageAnnotations(int page) = 0;
  // Whether a page window is bound; a repaint of the whole window without erasing, queued from any thread.
  virtual bool HasWindow() const = 0;
  virtual void InvalidateWindow() = 0;
  virtual void PostThumbnailReady(int page) = 0;
  // The annotation list of pages 1 to the job's last page was loaded (complete) or given up.
  virtual void PostAnnotationsLoaded(bool complete) = 0;
};
