#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <optional>

class QRadioButton;

namespace velto::toolkit {
class CExtButton;
class CExtColorButton;
class CExtComboBox;
class CExtEdit;
}  // namespace velto::toolkit

// The properties of a link rectangle that the link dialog edits: how the rectangle looks and what a click does.
// The caller owns it.
struct CLinkData {
  enum Appearance { kVisibleRectangle = 0, kInvisibleRectangle = 1 };
  enum Action { kGoToPage = 0, kOpenAddress = 1, kOpenFile = 2 };

  int appearance = kVisibleRectangle;
  int highlight = 1;         // none, invert, outline, inset
  int thickness = 0;         // thin, medium, thick
  int lineStyle = 0;         // solid, dashed, underline
  std::uint32_t colour = 0;  // red in the low byte
  int action = kGoToPage;
  int pageIndex = 0;
  QString address;
  QString filePath;
};

// Edits a link's rectangle and its action. OK writes every field of the record; with a web address or a file action
// that lacks its address or path it says so and stays open. GUI thread only.
class CLinkDlg : public QDialog {
 public:
  // The controls, by the numbers the dialog's template gives them.
  enum class Control {
    kAppearance = 1000,
    kHighlight = 1001,
    kThickness = 1002,
    kLineStyle = 1003,
    kPageAction = 1004,
    kAddressAction = 1005,
    kFileAction = 1006,
    kAddress = 1008,
    kPage = 1009,
    kFile = 1010,
    kBrowse = 1011,
    kColour = 1106,
  };
  CLinkDlg(int pageCount, CLinkData& record, QWidget* parent = nullptr);

  static QString ControlName(Control id);

  void accept() override;

 protected:
  bool event(QEvent* event) override;
  // The file the browse button picks, or none when the user cancels.
  virtual std::optional<QString> AskFile();

 private:
  void applyAppearance();
  void applyAction(int action);
  void browse();
  void refuse(int stringId, QWidget* focus);

  CLinkData& record_;
  std::uint32_t colour_;
  velto::toolkit::CExtComboBox* appearanceList_;
  velto::toolkit::CExtComboBox* highlightList_;
  velto::toolkit::CExtComboBox* thicknessList_;
  velto::toolkit::CExtComboBox* lineStyleList_;
  velto::toolkit::CExtColorButton* colourButton_;
  QRadioButton* actionButtons_[3];
  velto::toolkit::CExtComboBox* pageList_;
  velto::toolkit::CExtEdit* addressEdit_;
  velto::toolkit::CExtEdit* fileEdit_;
  velto::toolkit::CExtButton* browseButton_;
};
