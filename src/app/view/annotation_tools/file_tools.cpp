#include "app/view/annotation_tools/file_tools.h"

#include <QFileDialog>
#include <QFileSystemModel>

#include "app/view/annotation_tools/annotation_tool_ids.h"
#include "app/view/annotation_tools/shape_tracker.h"
#include "app/view/commands/view_commands.h"
#include "app/view/page_window/page_window.h"
#include "book/annots/objects/icon_annots.h"
#include "book/annots/objects/stamp_annot.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/prompts/book_prompts.h"
#include "toolkit/core/resource/resource_string.h"

namespace {

using velto::toolkit::ResourceString;

constexpr int kUnreadableFileText = 3498;
constexpr int kImageFilterText = 3496;
constexpr int kAnyFileFilterText = 3497;

}  // namespace

QString CToolAnnotFileBase::askFile(const QString& filter) const {
  QFileDialog dialog(owner() ? owner()->widget() : nullptr, QString(), QString(), filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // Qt's own dialog, as the program's other file dialogs are: its file list is the one set below.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The dialog's own list leaves out the files that the chosen filter does not name, and then refuses such a file
  // when its name is typed: its Open button stays off, so a typed PNG under the image filter reached neither the
  // stamp nor the message of an unreadable file. Shown but greyed, such a file may be typed; what it holds is the
  // tool's to judge.
  if (auto* files = dialog.findChild<QFileSystemModel*>()) files->setNameFilterDisables(true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

void CToolAnnotFileBase::reportUnreadable(const QString& path) const {
  BookPrompts* prompts = book() ? book()->GetPrompts() : nullptr;
  if (prompts == nullptr) return;
  prompts->showMessage(ResourceString(kUnreadableFileText, "The file \"%1\" could not be read.").arg(path));
}

void CToolAnnotFileBase::returnToHand() const {
  if (owner()) owner()->postCommand(view_command::kHandTool);
}

CToolAnnotStamp::CToolAnnotStamp(CPDFBook* book, PageWindow* owner, QString subject)
    : CToolAnnotFileBase(book, owner, annotation_tool::kStamp, annotation_cursor::kRectangle),
      subject_(std::move(subject)) {}

bool CToolAnnotStamp::OnLButtonDown(const ViewMouse& mouse) {
  if (manager() == nullptr || owner() == nullptr) return false;
  showPressCursor(annotation_cursor::kDrawing);
  bool drawn = false;
  QPoint start, end;
  {
    const CShapeTracker* active = nullptr;
    CShapeTracker tracker(*owner(), book(), BandShape::kRectangle, mouse.point, [this, &active] {
      if (active) showBand(&active->feedback());
    });
    active = &tracker;
    drawn = tracker.track(mouse.point) && tracker.moved();
    start = tracker.startPoint();
    end = tracker.endPoint();
    showBand(nullptr);
  }
  restoreCursor();
  if (!drawn) return true;
  const DRect r = toPageBox(start, end);
  const int page = currentPage();
  // The stamp's own image filter, and every file beside it: any file that reads as a picture makes the stamp.
  const QString path = askFile(ResourceString(kImageFilterText, "Image File (*.gif *.jpg *.jpeg *.bmp *.tif)") +
                               QStringLiteral(";;") + ResourceString(kAnyFileFilterText, "All Files (*)"));
  // The dialog runs events of its own: the document may have gone meanwhile.
  if (!path.isEmpty() && manager() != nullptr) {
    auto stamp = CVeltoStampAnnot::Create(r.x1, r.y1, r.x2, r.y2, 0);
    stamp->page = page;
    stamp->SetSubject(subject_);
    const int image = book()->AddStampImageFromFile(path);
    if (image == 0) {
      reportUnreadable(path);
    } else if (CommitAnnotation(std::move(stamp), image, 0) >= 0) {
      returnToHand();
    }
  }
  invalidateGrown(QRect(start, end));
  return true;
}

CToolAnnotFileAttach::CToolAnnotFileAttach(CPDFBook* book, PageWindow* owner)
    : CToolAnnotFileBase(book, owner, annotation_tool::kFileAttach, annotation_cursor::kDrawing) {}

bool CToolAnnotFileAttach::OnLButtonDown(const ViewMouse& mouse) {
  if (manager() == nullptr || owner() == nullptr) return false;
  showPressCursor(annotation_cursor::kDrawing);
  const QPointF at = toPage(mouse.point);
  const int page = currentPage();
  const QString path = askFile(ResourceString(kAnyFileFilterText, "All Files (*)"));
  restoreCursor();
  if (path.isEmpty() || manager() == nullptr) return true;
  auto attachment = CVeltoFileAttachAnnot::Create(at.x(), at.y(), at.x() + kIconPoints, at.y() + kIconPoints);
  attachment->page = page;
  // The name a reader shows and saves the file under: the last part of the path.
  attachment->fileName = path.section(QLatin1Char('/'), -1);
  const int stream = book()->AddFileAttachmentStream(path);
  if (stream == 0) {
    reportUnreadable(path);
  } else if (CommitAnnotation(std::move(attachment), stream, 0) >= 0) {
    returnToHand();
  }
  return true;
}
