#pragma once

#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "app/shell/skin_dialog/dialog_sk.h"

class QPushButton;

namespace velto::app {

class CImageCommandButton;
class CImageCommandMap;
class PageBoxEdit;

// One button of a built-in tool layout: the command it sends and its rectangle in the background picture.
struct ToolButtonRow {
  int command;
  int x, y, width, height;
};

// The control ids of the tool windows.
inline constexpr int kPageBoxControl = 1112;
inline constexpr int kGotoPageButton = 1120;
// Commands and element ids the tool windows know by number.
inline constexpr int kPageBoxElement = 1099;
inline constexpr int kTotalPagesElement = 32914;
inline constexpr int kZoomElement = 32816;
inline constexpr int kTitleElement = 32921;
inline constexpr int kLogoElement = 32903;
inline constexpr int kMaximizeElement = 32932;
inline constexpr int kRestoreElement = 32933;
inline constexpr int kGotoPageCommand = 32801;
inline constexpr int kToolbarCommand = 32910;

// The skin's "Align" that keeps a narrower bar's right end: what lies between the anchor and the buttons after it
// is left out.
inline constexpr int kAlignRight = 2;

// Where a tool window sits: floating, at an edge, or at the top centre showing itself while the pointer is there.
enum ToolDock { kDockFloating = 0, kDockLeft = 1, kDockTop = 2, kDockRight = 3, kDockBottom = 4, kDockTopCentre = 5 };

// The page box's text for a page of a document: with a total-pages element its caption is the second text, else
// the page box carries both. An empty label means the page has none.
struct PageBoxTexts {
  QString box, total;
};
PageBoxTexts PageBoxTextsFor(const QString& label, int page, int count, bool hasTotalElement);
// How much of the page box's text a focus selects: up to the last "(", else up to the first "/", else all of it
// (also when the mark is the first character).
int PageBoxSelectionEnd(const QString& text);

// What the two skinned tool windows share: a skinned dialog whose buttons come from a skin's button bar or a
// built-in layout, a page-number box over the bar's page element, and a title element. Clicked buttons send their
// commands to the parent frame; Enter and Escape never close the window, and the first close asks the frame to
// switch the tool off instead.
class SkinToolWindow : public CDialogSK {
 public:
  ~SkinToolWindow() override;

  void ShowPageCount(int page, int count);
  void ShowPagePosition(const QString& label, int page, int count);
  // The page box's text, which Goto Page reads (empty while the box is hidden).
  QString pageBoxText() const;
  bool pageBoxShown() const;

  int docked() const { return m_docked; }
  const QString& skinName() const { return m_skinName; }
  int transparency() const { return m_transparency; }
  std::optional<QRgb> transparentColor() const;
  // A colour key that the window leaves out (none: off), before the window is built.
  void setTransparentColor(std::optional<QRgb> key);

  CImageCommandMap& buttonMap() const { return *m_buttonMap; }
  // The element that sends the command, or null.
  CImageCommandButton* element(int command) const;
  QWidget* parentFrame() const { return m_parentFrame; }
  QPushButton* gotoPageButton() const { return m_gotoPage; }

 protected:
  SkinToolWindow(QWidget* parentFrame, const QString* skin, int docked, bool skinnedLook);

  // Reads the skin's settings; the skinned look reads its extra keys.
  void ReadSkin();
  // Fills the map from the skin's bar; false when the skin defines none.
  bool BuildFromSkinBar();
  // The common end of the building: the page box and the special elements, then the fitting and transparency.
  void FinishButtons(const QString& pageBoxCaption);
  // Makes the window a child of the parent and builds its buttons.
  void Build(QWidget* parent);
  virtual void BuildButtons() = 0;
  virtual int ElementToCommand(const QString& name) const = 0;
  // Enables the maximise and restore elements from the frame's state.
  void UpdateFrameButtons();
  void RefreshTitleElement();

  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void accept() override;
  void reject() override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Paints the background under the buttons.
  virtual void paintToolBackground(QPainter& painter);

  std::unique_ptr<CImageCommandMap> m_buttonMap;
  bool m_closingAllowed = false;
  PageBoxEdit* m_pageBox = nullptr;
  QPushButton* m_gotoPage = nullptr;
  QString m_skinName;
  int m_docked = 0;
  int m_transparency = 100;
  QRgb m_colorKey = CDialogSK::kGreenKey;
  bool m_colorKeyUsed = false;
  bool m_hideDisabledButtons = false;
  int m_anchorX = -1, m_anchorY = -1, m_align = 0;
  QPointer<QWidget> m_parentFrame;

 private:
  void LayoutButtons();
  // How much narrower than its picture the window may be before a right-aligned bar would cover a button.
  int CroppableWidth(int originX) const;
  void PlacePageBox();
  void ForwardToFrame(QEvent* event);

  bool m_skinnedLook;
  QRect m_pageBoxRect;
  bool m_dragging = false;
  QPoint m_dragFrom;
};

}  // namespace velto::app
