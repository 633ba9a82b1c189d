#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "book/annots/geometry/path.h"
#include "engine/core/geometry/point.h"
#include "engine/core/geometry/rect.h"
#include "engine/core/object/ref.h"

class BookAnnotations;
class BookBookmarks;
class BookContext;
class BookNavigation;
class BookPageImages;
class CPageImageCache;
class GString;
class XDocEditSession;

// The book's edits of its pages and the copies written from them: pages deleted, inserted, moved, copied, turned
// and imported; pages and areas written out as files of their own; text and forms stamped; areas of a page erased
// or replaced; and the copies with password security. Each edit stops the background work, changes the document
// through one page-edit record and rebuilds what hangs off the page numbering or drops what was made from the page.
//
// Threads: the GUI thread. It takes the book's lock and then the document lock around each edit.
class BookPageEdits {
 public:
  // The sibling duties that follow the page numbering, and the book's page-image caches that an edit empties.
  struct Parts {
    BookNavigation& navigation;
    BookBookmarks& bookmarks;
    BookAnnotations& annotations;
    BookPageImages& pageImages;
    CPageImageCache& pageCache;
    CPageImageCache& annotationCache;
    CPageImageCache& printCache;
  };
  // What the book itself keeps of the open document, which the edits have it renew.
  struct Hooks {
    // Reads the page structure again into what the book holds of it (its page count, attachments and articles)
    // and drops its text engine, which counts the pages when it is made; the new page count.
    std::function<int()> rereadPages;
    // An area was erased: it stays in the earlier revisions of the file, so the next saves write the file whole.
    std::function<void()> areaErased;
  };

  BookPageEdits(BookContext& context, Parts parts, Hooks hooks)
      : context_(context), parts_(parts), hooks_(std::move(hooks)) {}
  BookPageEdits(const BookPageEdits&) = delete;
  BookPageEdits& operator=(const BookPageEdits&) = delete;

  //----- Page edits and copies: above 0 when the document changed or the copy was written
  // Stops the background work, reads the page structure again and answers the page count (0 without a document).
  int RefreshAfterPageChange();
  int DeletePage(int page);
  int InsertBlankPage(int position);
  int MovePage(int from, int to);
  int CopyPage(int from, int to);
  int RotatePage(int page, int delta);
  int ImportPages(const QString& path, int position);
  // pairs: (first page, last page) pairs; the open document does not change.
  int ExportPages(const QString& path, std::span<const int> pairs);
  // Draws the text in the colour (0 to 255) as a form; its object number, or 0.
  int StampText(const std::u16string& text, int red, int green, int blue, const GString* fontName, int stroke,
                double* widthOut, double* heightOut, double width, double height, double fontSize, double strokeWidth);
  // A stamp form of the image or form object at its natural size, not yet on any page; its object number, or 0.
  int MakeStampForm(int objectNum);
  // A stamp form of the image or form object placed on the page at (x, y), turned by the rotation; the form's
  // object number, or 0.
  int StampForm(int objectNum, int page, int rotation, double x, double y);
  // A full copy with password security (none when both passwords are empty). source: another file, or empty for
  // the open document as stored.
  int SaveSecuredCopy(int method, const QString& source, const QString& target, const QByteArray& userPassword,
                      const QByteArray& ownerPassword, bool allowPrint, bool allowCopy, bool allowAnnotate,
                      bool freshIds);
  // A copy of the source file without security, opened with the password.
  int SaveSecuredCopyAs(const QByteArray& password, const QString& source, const QString& target);
  // The page whose object has the number, or 0.
  int FindPageByObjNum(int number);

  //----- Areas of a page
  // Erases what lies in the rectangles (page space) from the page's content; contentOnly (text crops, retyping)
  // keeps images whole and adds no clip. Above 0 when the page changed.
  int ClipPageToRects(int page, std::span<const DRect> rects, bool contentOnly);
  // Replaces what lies in the rectangles by the form: the content there is erased as contentOnly erases it and the
  // form is placed at (x, y), turned by the rotation, in one edit. Above 0 when the page changed; otherwise the
  // page is as it was, its old content kept when the form cannot be placed.
  int ReplaceRectsByForm(int page, std::span<const DRect> rects, int form, int rotation, double x, double y);
  // Erases what lies inside the closed outline through the points (more than three, page space).
  int ClipPageToPolygon(int page, std::span<const DPoint> points);
  // Writes what lies in the areas of the page as a new one-page file at target; the open document does not change.
  int RedactPages(int page, std::span<const DRect> rects, const QString& target);
  int RedactPages(int page, std::span<const TPath> paths, const QString& target);

 private:
  using Operation = std::function<int(XDocEditSession&)>;

  // Runs a page edit: background work stopped, the main book lock, a page-edit record on the edit context; on
  // success the book is refreshed (when refresh is set) with the personal bookmarks kept on their pages. The
  // operation's result, 0 without an edit context.
  int RunPageEdit(const Operation& operation, bool refresh);
  // An edit that writes a new file at target and leaves the document as it is (pages or areas taken out), run as
  // RunPageEdit runs an edit; when the file could not be written the user is told so, and why when the system said.
  // What the edit refused to take out is no failure, and goes untold.
  int RunWrite(const QString& target, const Operation& write);
  // An erase on the page, run as RunPageEdit runs an edit; when it changed the page, the caches made from it are
  // dropped.
  int RunAreaErase(int page, const Operation& operation);
  // Tells the window, before an edit that makes every page's links be read again, that they go: its players of the
  // links' clips end while the pages are still as they were. Called without the book lock.
  void AnnounceLinksResetting();
  // The page object under every personal bookmark, in their order, so that each can stay with its page.
  std::vector<Ref> TagPages() const;
  // The refresh after the page structure changed; tagPages: the page object of every personal bookmark before the
  // change, in their order, or null to keep them on their page numbers.
  int Refresh(const std::vector<Ref>* tagPages);

  BookContext& context_;
  Parts parts_;
  Hooks hooks_;
};
