#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "toolkit/controls/tab/tab_wnd.h"
#include "toolkit/core/dialog/resizable_dialog.h"

class CPDFBook;
class CDocInfoDlg;
class QPushButton;

namespace velto::toolkit {
class CExtPropertyCategory;
class CExtPropertyGridCtrl;
class CExtPropertyStore;
}  // namespace velto::toolkit

// The dialog's tabs: choosing one shows that tab's store in the grid.
class CDocInfoTabWnd : public velto::toolkit::CExtTabWnd {
 public:
  explicit CDocInfoTabWnd(CDocInfoDlg& dialog, QWidget* parent = nullptr);
  bool OnTabWndSelectionChange(int oldIndex, int newIndex, bool preSelectionTest) override;

 private:
  CDocInfoDlg& dialog_;
};

// Read-only information about the open document on two tabs of a property grid: "Description" (the document
// information, the PDF information and the reading direction) and "Security" (the method and what the document
// allows). GUI thread only.
class CDocInfoDlg : public velto::toolkit::CExtResizableDialog {
 public:
  CDocInfoDlg(CPDFBook& book, QWidget* parent = nullptr);
  ~CDocInfoDlg() override;

  velto::toolkit::CExtPropertyGridCtrl* grid() const { return grid_; }
  CDocInfoTabWnd* tabs() const { return tabs_; }
  velto::toolkit::CExtPropertyStore* storeAt(int index) const;
  // Shows the store of a tab; false when there is none.
  bool ShowTab(int index);

  std::unique_ptr<velto::toolkit::CExtPropertyCategory> BuildDocumentInfoCategory() const;
  std::unique_ptr<velto::toolkit::CExtPropertyCategory> BuildPdfInfoCategory() const;
  std::unique_ptr<velto::toolkit::CExtPropertyCategory> BuildViewCategory() const;
  std::unique_ptr<velto::toolkit::CExtPropertyCategory> BuildSecurityMethodCategory() const;
  std::unique_ptr<velto::toolkit::CExtPropertyCategory> BuildRestrictionsCategory() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  CPDFBook& book_;
  QWidget* body_;
  velto::toolkit::CExtPropertyGridCtrl* grid_;
  CDocInfoTabWnd* tabs_;
  QPushButton* close_;
  std::vector<std::unique_ptr<velto::toolkit::CExtPropertyStore>> stores_;
  int shownTab_ = -1;
  bool fitted_ = false;
};

// "1.50 MB (1,572,864 bytes)": the size in kilobytes below 1024 of them, else in megabytes, then the bytes.
QString FormatFileSizeForDisplay(long long bytes);
// "210.0 x 297.0 mm (8.27 x 11.69 in)" for a page of points.
QString FormatPageSizeForDisplay(double width, double height);
