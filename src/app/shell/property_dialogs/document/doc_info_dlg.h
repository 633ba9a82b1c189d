#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "app/shell/property_dialogs/property_grid_dialog.h"

class CPDFBook;
class QPushButton;

namespace velto::toolkit {
class CExtPropertyCategory;
class CExtPropertyStore;
}  // namespace velto::toolkit

// The dialog's tabs: choosing one shows that tab's store in the grid.
class CDocInfoTabWnd : public CPropertyStoreTabWnd {
 public:
  using CPropertyStoreTabWnd::CPropertyStoreTabWnd;
};

// Read-only information about the open document on two tabs of a property grid: "Description" (the document
// information, the PDF information and the reading direction) and "Security" (the method and what the document
// allows). GUI thread only.
class CDocInfoDlg : public CPropertyGridDialog {
 public:
  CDocInfoDlg(CPDFBook& book, QWidget* parent = nullptr);

  CDocInfoTabWnd* tabs() const { return tabs_; }

  std::unique_ptr<velto::toolkit::CExtPropertyCategory> BuildDocumentInfoCategory() const;
  std::unique_ptr<velto::toolkit::CExtPropertyCategory> BuildPdfInfoCategory() const;
  std::unique_ptr<velto::toolkit::CExtPropertyCategory> BuildViewCategory() const;
  std::unique_ptr<velto::toolkit::CExtPropertyCategory> BuildSecurityMethodCategory() const;
  std::unique_ptr<velto::toolkit::CExtPropertyCategory> BuildRestrictionsCategory() const;

 private:
  CPDFBook& book_;
  CDocInfoTabWnd* tabs_;
  QPushButton* close_;
};

// "1.50 MB (1,572,864 bytes)": the size in kilobytes below 1024 of them, else in megabytes, then the bytes.
QString FormatFileSizeForDisplay(long long bytes);
// "210.0 x 297.0 mm (8.27 x 11.69 in)" for a page of points.
QString FormatPageSizeForDisplay(double width, double height);
