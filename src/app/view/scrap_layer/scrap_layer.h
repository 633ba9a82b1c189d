#pragma once

#include <QPointer>
#include <QRect>
#include <optional>

#include "app/view/layer/layer_base.h"
#include "book/layout/edit/text_run_info.h"

class CVeltoAnnotation;
class QPainter;
class TB_Edit;
struct CropSelection;

// The layer of the page-edit tool (CToolCrop): it shows the area the tool selected, with its Copy button, copies
// that area as a scrap (a one-page PDF file on the clipboard), pastes a scrap onto the current page as a stamp, and
// retypes a picked run of text in an in-place editor, replacing the run on its page by what was typed. It carries
// the commands that choose the tool's modes. The selection and the picked run are the book's; the editor is the
// layer's. The main view has one; the full-screen window has none. GUI thread only.
class CLayerScrap : public CLayerBase {
 public:
  static constexpr const char* kName = "SCRAP";

  CLayerScrap(CPDFBook* book, PageWindow* owner);
  ~CLayerScrap() override;

  void Attach(CPDFBook* book, PageWindow* owner) override;
  void OnDestroy(bool final) override;
  void OnEditCopy() override;
  void OnEditPaste() override;
  void OnEditDeselect() override;
  bool CanEdit(EditKind kind) const override;
  int Show(bool show) override;
  void Draw(QPainter& painter) override;
  bool OnLButtonDown(const ViewMouse& mouse) override;
  bool OnMouseMove(const ViewMouse& mouse) override;
  bool OnRButtonDown(const ViewMouse& mouse) override;
  bool OnBookNotify(BookNotification code, const NotifyArg& arg) override;
  bool PreTranslateMessage(QKeyEvent& event) override;

  // Whether the client point lies on the selection's Copy button: the page-edit tool leaves such a press to the
  // layer.
  bool IsOnCopyButton(QPoint client) const { return copyButtonRect().contains(client); }

  // The editor over the picked run while it is open; null otherwise.
  TB_Edit* textBox() const { return textBox_; }

  // Opens the editor over the book's picked run; false, with nothing open, without a run or a usable font.
  bool OpenTextBox();
  // Replaces the run on its page by the editor's text when that differs, and closes the editor.
  void ApplyTextBox();
  void CloseTextBox();

 private:
  bool bookOpen() const;
  // The book's selection, while a document is open.
  const CropSelection* selection() const;
  // The selection's client rectangle, or an empty one when it is not shown.
  QRect selectionRect() const;
  // The Copy button's client rectangle, when the selection shows one.
  QRect copyButtonRect() const;
  void drawSelection(QPainter& painter) const;
  // Drops the book's selection and repaints where it was.
  void dropSelection();
  int addScrapStamp(std::unique_ptr<CVeltoAnnotation> stamp, int formObjNum);
  void registerCommands();
  int currentTool() const;
  void destroyEditor();

  QPointer<TB_Edit> editor_;
  TB_Edit* textBox_ = nullptr;
  // The run being retyped, as it was picked, and the page it lies on: the edit goes there whatever page is current
  // when it ends, and whatever the tool picks meanwhile.
  std::optional<TextRunInfo> run_;
  int runPage_ = 0;
  // The book's record of that run, which the layer drops when the edit ends; a newer pick stays.
  const TextRunInfo* runRecord_ = nullptr;
};
