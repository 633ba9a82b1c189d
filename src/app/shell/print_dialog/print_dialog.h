#pragma once

#include <QDialog>
#include <QMarginsF>
#include <QPointer>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/shell/print_dialog/page_ranges.h"
#include "app/shell/print_dialog/print_dialog_options.h"
#include "app/shell/print_dialog/printer_choices.h"
#include "app/shell/print_dialog/printer_settings.h"
#include "app/shell/print_preview/print_preview_ctrl.h"

class CPDFBook;
class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QScrollArea;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

// The print dialog: the printer and its settings, the pages, copies, duplex, fitting and turning, printing as an
// image and printing of markups, beside a preview of how the chosen page lands on the paper. The page view creates
// it for a book and a printer, runs it, and afterwards reads the ranges and options; on OK the printer holds the
// chosen printer and its settings. GUI thread only.
class CMyPrintDialog : public QDialog {
 public:
  // What the caller asks of the dialog, with the platform's print-dialog bits.
  enum Flag : std::uint32_t {
    kSelection = 0x1,                       // the current page is chosen (in: start with it)
    kPageNums = 0x2,                        // page ranges are chosen (in: start with the preset ranges)
    kNoPageNums = 0x8,                      // no range controls
    kPrintToFile = 0x20,                    // out: print to a file
    kUseDevModeCopiesAndCollate = 0x40000,  // the settings carry copies and collate; else copies are not offered
    kDisablePrintToFile = 0x80000,
    kHidePrintToFile = 0x100000,
  };

  // The control ids of the dialog, which also number its labels in the string table.
  enum Control : int {
    kPrinterName = 1139,
    kProperties = 1025,
    kStatus = 1099,
    kType = 1098,
    kWhere = 1101,
    kComment = 1100,
    kPrintToFileBox = 1040,
    kDuplexBox = 1133,
    kMarkupBox = 1158,
    kAllPages = 1056,
    kCurrentPage = 1057,
    kPages = 1058,
    kRangeEdit = 1128,
    kPageCountText = 1122,
    kCopiesEdit = 1154,
    kCollateBox = 1041,
    kFitBox = 1126,
    kAutoRotateBox = 1127,
    kPreview = 1129,
    kPaperText = 1131,
    kPageText = 1132,
    kTrackBar = 1134,
    kTrackText = 1135,
    kAsImageBox = 1157,
  };

  // The object name of a control.
  static QString ControlName(Control id);

  // Reads the options from the settings and the skin; the caller then sets the book and may preset ranges.
  CMyPrintDialog(QPrinter& printer, std::uint32_t flags, QWidget* parent = nullptr);
  ~CMyPrintDialog() override;

  void SetBook(CPDFBook* book) { book_ = book; }
  // Ranges to start with when the flags ask for page numbers.
  void SetPresetRanges(const PageRanges& ranges) { ranges_ = ranges; }
  // Replaces the options read at construction (before the dialog is shown).
  void SetOptions(const PrintDialogOptions& options) { options_ = options; }

  // Runs the dialog; QDialog::Accepted or Rejected.
  int exec() override;
  // Fills the controls from the book, the printers and the options; exec does it first. For a dialog shown
  // without exec.
  void InitDialog();
  // OK: checks and stores the choices; an invalid range keeps the dialog open. Cancel leaves the printer as it was.
  void accept() override;
  void reject() override;

  //----- Results after OK
  const PageRanges& GetRanges() const { return ranges_; }
  int GetRangePageCount() const;
  int GetTotalPages() const { return totalPages_; }
  std::uint32_t GetFlags() const { return flags_; }
  bool GetAutoRotate() const { return options_.autoRotateApply; }
  bool GetFitToPage() const { return options_.fitApply; }
  bool GetPrintMarkup() const { return printMarkup_; }
  bool GetPrintAsImage() const { return options_.asImageApply; }
  int GetPrintAsImageDpi() const { return options_.asImageDpi; }
  int GetCopies() const { return settings_.copies; }
  // The printer then writes a PDF file; the caller asks for its name.
  bool GetPrintToFile() const { return (flags_ & kPrintToFile) != 0; }
  // The printer chosen, as the dialog listed it.
  QString GetPrinterName() const { return chosenPrinter_; }

  //----- Ranges
  // Reads the range edit into the ranges and the range text; true when a range resulted.
  bool ParsePageRanges();
  void ShowPageRanges();
  int GetRangeIndexOfPage(int page) const;

  //----- What the dialog shows (for the page view's status and for tests)
  CPrintPreviewCtrl* GetPreview() const { return preview_; }
  QString GetControlText(Control id) const;
  const PrinterSettings& GetSettingsCopy() const { return settings_; }
  const PrintSheet& GetSheet() const { return sheet_; }
  int GetPreviewPage() const { return previewPage_; }
  // False while there is no printer to print to.
  bool IsOkEnabled() const;

  // The status field's text for a printer.
  static QString GetPrinterStatusLine(const PrinterChoice& choice);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  QGroupBox* BuildPrinterGroup();
  QGroupBox* BuildRangeGroup();
  QGroupBox* BuildCopiesGroup();
  QGroupBox* BuildOptionsGroup();
  QGroupBox* BuildPreviewGroup();
  QDialogButtonBox* BuildButtons();
  void NameControls();
  void ConnectControls();
  // No larger than the screen's free area: the body scrolls and the preview shrinks before the buttons leave it.
  void FitToScreen();
  void ShowInfoMessage();
  void OnPrinterChanged(int index);
  void MatchOrientationToDocument();
  void UpdatePrinterInfo();
  void ApplyDuplexDefault();
  void OnDuplexClicked();
  void OnCollate();
  void OnProperties();
  void OnRangeClicked(Control which);
  void OnRangeEdited();
  void OnRangeEditFinished();
  void OnTrackBar(int position);
  void OnOptionToggled();
  void SetPreviewPage(int page);
  void UpdateInfoTexts();
  // The settings copy as a printer, for measuring and for the properties dialog.
  void ConfigurePrinter(QPrinter& printer) const;
  const PrinterChoice* CurrentChoice() const;
  int CopiesLimit() const;
  int PageCount() const;
  int CurrentBookPage() const;
  // The driver's say on a duplex value: the value when the printer can print both sides, else one side.
  int ValidDuplex(int wanted) const;

  QPrinter& printer_;
  std::uint32_t flags_;
  CPDFBook* book_ = nullptr;
  PrintDialogOptions options_;
  bool printMarkup_ = false;
  bool copiesOffered_ = true;
  bool printToFileOffered_ = true;
  PrinterSettings settings_;
  // The margins chosen in the printer's properties, in millimetres; the printer's own until then.
  std::optional<QMarginsF> margins_;
  std::vector<PrinterChoice> printers_;
  PrintSheet sheet_;
  int previewPage_ = 1;
  PageRanges ranges_;
  QString rangeText_;
  int totalPages_ = 0;
  QString chosenPrinter_;

  QComboBox* printerBox_ = nullptr;
  QPushButton* propertiesButton_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* type_ = nullptr;
  QLabel* where_ = nullptr;
  QLabel* comment_ = nullptr;
  QCheckBox* printToFile_ = nullptr;
  QCheckBox* duplex_ = nullptr;
  QCheckBox* markup_ = nullptr;
  QRadioButton* all_ = nullptr;
  QRadioButton* current_ = nullptr;
  QRadioButton* pages_ = nullptr;
  QLineEdit* rangeEdit_ = nullptr;
  QLabel* pageCountText_ = nullptr;
  QSpinBox* copies_ = nullptr;
  QCheckBox* collate_ = nullptr;
  QCheckBox* fit_ = nullptr;
  QCheckBox* autoRotate_ = nullptr;
  QCheckBox* asImage_ = nullptr;
  CPrintPreviewCtrl* preview_ = nullptr;
  QLabel* paperText_ = nullptr;
  QLabel* pageText_ = nullptr;
  QSlider* trackBar_ = nullptr;
  QLabel* trackText_ = nullptr;
  QScrollArea* body_ = nullptr;
  QLabel* infoMessage_ = nullptr;
  QPushButton* okButton_ = nullptr;
};
