#pragma once

#include <QString>
#include <cstdint>
#include <mutex>

#include "book/core/context/annotation_book.h"

class BookJobs;
class BookPrompts;
class CMyPDF;
class CPDFAnnotList;
class CPDFBookView;
class CPDFFormFields;
class CPDFTextEngine;
class CVeltoAnnotation;
class CVeltoAnnotManager;
class CVeltoTestManager;
class PDFDoc;
class QObject;
class XDocEdit;
struct LayoutSnapshot;

// How far an open over HTTP has come.
enum class HttpStreamState : int { kNone = 0, kDownloading = 1, kDownloaded = 2 };

// What the book's duties (navigation, drawing, page images, actions, tags, page turning, the download notices) use
// of the book that holds them. The book implements it and hands it to each duty, with the sibling duties that duty
// calls, so a duty sees only this and never the whole book; a test builds a duty over a small context of its own.
//
// It is also what the annotation objects use of their book (AnnotationBook: conversions, the view's resolution and
// rotation, annotation images, the page's text), so the book hands its objects this same context.
//
// Threads: the GUI thread, except where a call says otherwise. Locks, always in this order: BookLock(), then the
// engine wrapper's document lock.
class BookContext : public AnnotationBook {
 public:
  virtual ~BookContext() = default;

  //----- The document
  // The engine wrapper; null before the first open, and not open until IsOpen() says so.
  virtual CMyPDF* Document() const = 0;
  // A document is open in the wrapper.
  virtual bool IsOpen() const = 0;
  // The open engine document; null while none is open.
  virtual PDFDoc* PdfDoc() const = 0;
  // The main book lock (any thread), taken before the document lock; also held around renders that share a device.
  virtual std::recursive_mutex& BookLock() const = 0;
  // The pages of the open document; 0 without one.
  virtual int PageCount() const = 0;
  // A copy of the current layout and the visible area, which any thread may read without asking the window.
  virtual LayoutSnapshot CurrentLayout() const = 0;
  // What hangs off the open document: the edit context (null until a writer is attached), the page annotation
  // list (never null) and the text engine when one was made (never made here).
  virtual XDocEdit* EditContext() const = 0;
  virtual CPDFAnnotList* AnnotList() const = 0;
  // The book's annotation objects (never null in a book; null in a context without one).
  virtual CVeltoAnnotManager* AnnotManager() const = 0;
  // The book's form fields (never null in a book; null in a context without them).
  virtual CPDFFormFields* FormFields() const { return nullptr; }
  // The quizzes of the two quiz book types (null in other books and in a context without them).
  virtual CVeltoTestManager* QuizManager() const { return nullptr; }
  virtual CPDFTextEngine* TextEngineIfMade() const = 0;
  // The book's annotation object under a client point (the page turn's pointer); null when none.
  virtual CVeltoAnnotation* AnnotationAt(int x, int y) = 0;

  //----- The window and the user
  // Where notifications are sent or posted (posting also from workers); null before a window binds the book.
  virtual CPDFBookView* View() const = 0;
  // Message boxes and the password prompt; null shows nothing and gives no password.
  virtual BookPrompts* Prompts() const = 0;

  //----- Background work
  // The book's job list, made on first use; FindJobs() is null until then.
  virtual BookJobs& Jobs() const = 0;
  virtual BookJobs* FindJobs() const = 0;
  // Cancels and awaits every job and search of the book and empties the text selection: before anything replaces
  // or reshapes the document. 1, or 0 without a document wrapper.
  virtual int StopBackgroundWork() = 0;

  //----- Book state and what an open or a change of it asks of the book
  virtual bool IsModified() const = 0;
  virtual void SetModified(bool modified) = 0;
  // Opens another file in this book (the previous document closes first); non-zero on success.
  virtual int OpenFile(const QString& path) = 0;
  // The number of the layers' current on/off combination after a change, also given to the engine wrapper.
  virtual int UpdateLayerStateId() = 0;

  //----- Identity and settings
  // The type text the book was made with (book_type).
  virtual const QString& BookType() const = 0;
  // The opened file (or the downloaded copy of an address) and its cache folder; empty without one.
  virtual QString FilePath() const = 0;
  virtual const QString& CacheFolder() const = 0;
  // The identity that names the document's notes and caches; empty without one.
  virtual QString DocumentName() const = 0;
  // The name the user knows the document by (its file name, or the title it was given); empty without one.
  virtual QString DocName() const = 0;
  virtual HttpStreamState HttpState() const = 0;
  // The window's background, red in the low byte.
  virtual std::uint32_t BackgroundColor() const = 0;
  // The id the open document has in the script host; empty when it has none.
  virtual QString ScriptDocumentId() const { return {}; }
  // What script work of the open document that waits for the host to be idle goes with; null without one.
  virtual QObject* ScriptWork() const { return nullptr; }
};
