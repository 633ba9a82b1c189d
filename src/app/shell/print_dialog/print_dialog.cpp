#include "app/shell/print_dialog/print_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "app/shell/print_dialog/print_texts.h"
#include "app/shell/print_dialog/printer_status.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/navigation/book_navigation.h"

namespace {

QString label(int id, const char* english) { return PrintText(print_text::kLabelBase + id, english); }

constexpr double kMillimetresPerPoint = 25.4 / 72;

}  // namespace

QString CMyPrintDialog::ControlName(Control id) { return QString::number(id); }

CMyPrintDialog::CMyPrintDialog(QPrinter& printer, std::uint32_t flags, QWidget* parent)
    : QDialog(parent), printer_(printer), flags_(flags), options_(PrintDialogOptions::Load()) {
  setWindowTitle(PrintText(print_text::kCaption, "Print"));
  BuildControls();
}

CMyPrintDialog::~CMyPrintDialog() = default;

void CMyPrintDialog::BuildControls() {
  QGroupBox* printerGroup = BuildPrinterGroup();
  QGroupBox* rangeGroup = BuildRangeGroup();
  QGroupBox* copiesGroup = BuildCopiesGroup();
  QGroupBox* optionsGroup = BuildOptionsGroup();
  QGroupBox* previewGroup = BuildPreviewGroup();

  auto* body = new QWidget;
  auto* left = new QVBoxLayout;
  left->addWidget(printerGroup);
  auto* middle = new QHBoxLayout;
  middle->addWidget(rangeGroup);
  middle->addWidget(copiesGroup);
  left->addLayout(middle);
  left->addWidget(optionsGroup);
  left->addStretch();
  auto* columns = new QHBoxLayout(body);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->addLayout(left);
  columns->addWidget(previewGroup, 1);
  // On a small or magnified screen the controls scroll, while the message and the buttons stay in reach below.
  body_ = new QScrollArea(this);
  body_->setFrameShape(QFrame::NoFrame);
  body_->setWidgetResizable(true);
  body_->setWidget(body);

  infoMessage_ = new QLabel(this);
  infoMessage_->setAlignment(Qt::AlignCenter);
  infoMessage_->hide();

  auto* whole = new QVBoxLayout(this);
  whole->addWidget(body_, 1);
  whole->addWidget(infoMessage_);
  whole->addWidget(BuildButtons());

  NameControls();
  ConnectControls();
}

QGroupBox* CMyPrintDialog::BuildPrinterGroup() {
  auto* group = new QGroupBox(label(2, "Printer"));
  auto* form = new QFormLayout(group);
  printerBox_ = new QComboBox(group);
  printerBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  propertiesButton_ = new QPushButton(label(kProperties, "&Properties..."), group);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(printerBox_, 1);
  nameRow->addWidget(propertiesButton_);
  // The name's label stands before a row, not a control, so it is tied to the list by hand for its mnemonic.
  auto* nameLabel = new QLabel(label(3, "&Name:"), group);
  nameLabel->setBuddy(printerBox_);
  form->addRow(nameLabel, nameRow);
  status_ = new QLabel(group);
  type_ = new QLabel(group);
  where_ = new QLabel(group);
  comment_ = new QLabel(group);
  form->addRow(label(4, "Status:"), status_);
  form->addRow(label(5, "Type:"), type_);
  form->addRow(label(6, "Where:"), where_);
  form->addRow(label(7, "Comment:"), comment_);
  printToFile_ = new QCheckBox(label(kPrintToFileBox, "Print to &file"), group);
  duplex_ = new QCheckBox(label(kDuplexBox, "&Duplex"), group);
  auto* boxRow = new QHBoxLayout;
  boxRow->addWidget(printToFile_);
  boxRow->addWidget(duplex_);
  boxRow->addStretch();
  form->addRow(boxRow);
  return group;
}

QGroupBox* CMyPrintDialog::BuildRangeGroup() {
  auto* group = new QGroupBox(label(8, "Print range"));
  auto* grid = new QGridLayout(group);
  all_ = new QRadioButton(label(kAllPages, "&All"), group);
  current_ = new QRadioButton(label(kCurrentPage, "C&urrent Page"), group);
  pages_ = new QRadioButton(label(kPages, "Pa&ges:"), group);
  rangeEdit_ = new QLineEdit(group);
  pageCountText_ = new QLabel(group);
  grid->addWidget(all_, 0, 0, 1, 2);
  grid->addWidget(current_, 1, 0, 1, 2);
  grid->addWidget(pages_, 2, 0);
  grid->addWidget(rangeEdit_, 2, 1);
  grid->addWidget(pageCountText_, 3, 1);
  return group;
}

QGroupBox* CMyPrintDialog::BuildCopiesGroup() {
  auto* group = new QGroupBox(label(9, "Copies"));
  auto* form = new QFormLayout(group);
  copies_ = new QSpinBox(group);
  copies_->setRange(1, 9999);
  collate_ = new QCheckBox(label(kCollateBox, "C&ollate"), group);
  form->addRow(label(10, "Number of &copies:"), copies_);
  form->addRow(collate_);
  return group;
}

QGroupBox* CMyPrintDialog::BuildOptionsGroup() {
  auto* group = new QGroupBox(label(14, "Options"));
  auto* box = new QVBoxLayout(group);
  fit_ = new QCheckBox(label(kFitBox, "Fit to printer margins"), group);
  autoRotate_ = new QCheckBox(label(kAutoRotateBox, "Auto-Roate and Center"), group);
  markup_ = new QCheckBox(label(kMarkupBox, "Print Markup"), group);
  asImage_ = new QCheckBox(label(kAsImageBox, "Print as &Image"), group);
  for (QCheckBox* option : {fit_, autoRotate_, markup_, asImage_}) box->addWidget(option);
  return group;
}

QGroupBox* CMyPrintDialog::BuildPreviewGroup() {
  auto* group = new QGroupBox(label(11, "Preview"));
  auto* box = new QVBoxLayout(group);
  preview_ = new CPrintPreviewCtrl(group);
  // The preview asks for room but is the first to give it up when the screen is small.
  preview_->setMinimumSize(120, 150);
  preview_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  paperText_ = new QLabel(group);
  pageText_ = new QLabel(group);
  trackBar_ = new QSlider(Qt::Horizontal, group);
  trackText_ = new QLabel(group);
  box->addWidget(preview_, 1);
  box->addWidget(paperText_);
  box->addWidget(pageText_);
  box->addWidget(trackBar_);
  box->addWidget(trackText_);
  return group;
}

QDialogButtonBox* CMyPrintDialog::BuildButtons() {
  auto* buttons = new QDialogButtonBox(this);
  okButton_ = buttons->addButton(label(12, "OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(label(13, "Cancel"), QDialogButtonBox::RejectRole);
  okButton_->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &CMyPrintDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CMyPrintDialog::reject);
  return buttons;
}

void CMyPrintDialog::NameControls() {
  // Each control is found by its id, as the page view and the tests find them.
  const std::pair<QWidget*, Control> named[] = {
      {printerBox_, kPrinterName},
      {propertiesButton_, kProperties},
      {status_, kStatus},
      {type_, kType},
      {where_, kWhere},
      {comment_, kComment},
      {printToFile_, kPrintToFileBox},
      {duplex_, kDuplexBox},
      {markup_, kMarkupBox},
      {all_, kAllPages},
      {current_, kCurrentPage},
      {pages_, kPages},
      {rangeEdit_, kRangeEdit},
      {pageCountText_, kPageCountText},
      {copies_, kCopiesEdit},
      {collate_, kCollateBox},
      {fit_, kFitBox},
      {autoRotate_, kAutoRotateBox},
      {preview_, kPreview},
      {paperText_, kPaperText},
      {pageText_, kPageText},
      {trackBar_, kTrackBar},
      {trackText_, kTrackText},
      {asImage_, kAsImageBox},
  };
  for (const auto& [widget, id] : named) widget->setObjectName(ControlName(id));
}

void CMyPrintDialog::ConnectControls() {
  connect(printerBox_, &QComboBox::currentIndexChanged, this, &CMyPrintDialog::OnPrinterChanged);
  connect(propertiesButton_, &QPushButton::clicked, this, &CMyPrintDialog::OnProperties);
  connect(duplex_, &QCheckBox::clicked, this, &CMyPrintDialog::OnDuplexClicked);
  connect(collate_, &QCheckBox::clicked, this, &CMyPrintDialog::OnCollate);
  // Collating means something only for more than one copy, so the box follows the number as it is typed.
  connect(copies_, &QSpinBox::valueChanged, this,
          [this](int copies) { collate_->setEnabled(copiesOffered_ && CopiesLimit() > 1 && copies > 1); });
  connect(all_, &QRadioButton::clicked, this, [this] { OnRangeClicked(kAllPages); });
  connect(current_, &QRadioButton::clicked, this, [this] { OnRangeClicked(kCurrentPage); });
  connect(pages_, &QRadioButton::clicked, this, [this] { OnRangeClicked(kPages); });
  connect(rangeEdit_, &QLineEdit::textEdited, this, &CMyPrintDialog::OnRangeEdited);
  connect(rangeEdit_, &QLineEdit::editingFinished, this, &CMyPrintDialog::OnRangeEditFinished);
  connect(trackBar_, &QSlider::valueChanged, this, &CMyPrintDialog::OnTrackBar);
  for (QCheckBox* box : {fit_, autoRotate_, markup_}) {
    connect(box, &QCheckBox::toggled, this, &CMyPrintDialog::OnOptionToggled);
  }
}

void CMyPrintDialog::showEvent(QShowEvent* event) {
  FitToScreen();
  QDialog::showEvent(event);
}

void CMyPrintDialog::FitToScreen() {
  // The scroll area asks only for a share of its contents, so the dialog asks for the whole body itself, and then
  // for no more than the screen can show beside the window frame.
  const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
  if (!screen) return;
  // Before the first showing the window manager has not framed the window yet: leave room for a title bar.
  QSize frame = frameGeometry().size() - geometry().size();
  if (frame.isEmpty()) frame = QSize(16, 40);
  const QSize room = screen->availableGeometry().size() - frame;
  const QSize chrome = sizeHint() - body_->sizeHint();
  const QSize wanted = body_->widget()->sizeHint() + chrome + QSize(body_->verticalScrollBar()->sizeHint().width(), 0);
  resize(wanted.boundedTo(room));
  setMaximumSize(room);
}

int CMyPrintDialog::exec() {
  InitDialog();
  return QDialog::exec();
}

int CMyPrintDialog::PageCount() const { return book_ && book_->IsOpen() ? book_->GetPageCount() : 0; }

int CMyPrintDialog::CurrentBookPage() const { return book_ && book_->IsOpen() ? book_->Navigation().CurrentPage() : 1; }

void CMyPrintDialog::InitDialog() {
  preview_->SetBook(book_);
  // A file is a copy of the document, so it needs the right to copy, as any print to a file does.
  const bool bookAllowsFile = !book_ || !book_->IsOpen() || (!book_->HasSecurity() && book_->CanCopy());
  printToFileOffered_ =
      options_.printToFileEnabled && bookAllowsFile && !(flags_ & (kDisablePrintToFile | kHidePrintToFile));
  if (flags_ & kNoPageNums) options_.rangeEnabled = false;
  copiesOffered_ = options_.copiesEnabled && (flags_ & kUseDevModeCopiesAndCollate);

  printers_ = CurrentPrinterChoices(printToFileOffered_);
  QSignalBlocker block(printerBox_);
  printerBox_->clear();
  int selected = 0;
  for (std::size_t i = 0; i < printers_.size(); ++i) {
    printerBox_->addItem(printers_[i].name);
    if (printers_[i].name == printer_.printerName()) selected = static_cast<int>(i);
  }
  printerBox_->setCurrentIndex(printers_.empty() ? -1 : selected);
  ShowInfoMessage();

  // Setting the boxes is no toggle by the user: each handler would read the boxes not yet set.
  const QSignalBlocker fitBlock(fit_), rotateBlock(autoRotate_), markupBlock(markup_);
  markup_->setChecked(printMarkup_);
  fit_->setChecked(options_.fitApply);
  fit_->setEnabled(options_.fitEnabled);
  fit_->setVisible(options_.fitEnabled);
  autoRotate_->setChecked(options_.autoRotateApply);
  autoRotate_->setEnabled(options_.autoRotateEnabled);
  asImage_->setChecked(options_.asImageApply);
  asImage_->setEnabled(options_.asImageEnabled);
  asImage_->setVisible(options_.asImageEnabled);
  if (!options_.duplexEnabled) {
    duplex_->setEnabled(false);
    duplex_->hide();
  }

  for (QWidget* w : std::initializer_list<QWidget*>{all_, current_, pages_, rangeEdit_}) {
    w->setEnabled(options_.rangeEnabled);
  }
  (options_.rangeEnabled && (flags_ & kPageNums) ? pages_ : all_)->setChecked(true);
  pageCountText_->setText(QStringLiteral("(1 - %1)").arg(PageCount()));

  previewPage_ = CurrentBookPage();
  if (all_->isChecked()) {
    ranges_ = {{1, std::max(PageCount(), 1)}};
  } else {
    ShowPageRanges();
  }
  OnPrinterChanged(printerBox_->currentIndex());
}

void CMyPrintDialog::ShowInfoMessage() {
  infoMessage_->setText(options_.infoMessage);
  infoMessage_->setVisible(!options_.infoMessage.isEmpty());
}

const PrinterChoice* CMyPrintDialog::CurrentChoice() const {
  const int index = printerBox_->currentIndex();
  return index >= 0 && index < static_cast<int>(printers_.size()) ? &printers_[index] : nullptr;
}

QString CMyPrintDialog::GetPrinterStatusLine(const PrinterChoice& choice) {
  return PrinterStatusLine(choice.status, choice.jobs);
}

void CMyPrintDialog::OnPrinterChanged(int) {
  const PrinterChoice* choice = CurrentChoice();
  if (!choice) {
    for (QLabel* field : {status_, type_, where_, comment_}) field->clear();
    okButton_->setEnabled(false);
    propertiesButton_->setEnabled(false);
    return;
  }
  okButton_->setEnabled(true);
  propertiesButton_->setEnabled(true);
  status_->setText(GetPrinterStatusLine(*choice));
  type_->setText(choice->driver);
  where_->setText(choice->port);
  comment_->setText(choice->comment);
  settings_ = choice->settings;
  margins_.reset();
  MatchOrientationToDocument();
  UpdatePrinterInfo();
  ApplyDuplexDefault();
}

void CMyPrintDialog::MatchOrientationToDocument() {
  if (!book_ || !book_->IsOpen()) return;
  const QSizeF first = PrintedPageSize(*book_, 1);
  if (first.isEmpty()) return;
  const bool pageLandscape = first.width() > first.height();
  if (pageLandscape == settings_.IsLandscapePaper()) return;
  settings_.set(PrinterSettings::kOrientation);
  settings_.orientation =
      settings_.orientation == PrinterSettings::kLandscape ? PrinterSettings::kPortrait : PrinterSettings::kLandscape;
}

void CMyPrintDialog::ConfigurePrinter(QPrinter& printer) const {
  const PrinterChoice* choice = CurrentChoice();
  if (choice && choice->pdfFile) {
    printer.setOutputFormat(QPrinter::PdfFormat);
  } else if (choice) {
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(choice->name);
  }
  settings_.ApplyTo(printer);
  if (margins_) printer.setPageMargins(*margins_, QPageLayout::Millimeter);
}

int CMyPrintDialog::CopiesLimit() const {
  const PrinterChoice* choice = CurrentChoice();
  int limit = choice ? choice->maximumCopies : 1;
  if (options_.copiesMaximum > 0) limit = options_.copiesMaximum;
  return std::max(limit, 1);
}

int CMyPrintDialog::ValidDuplex(int wanted) const {
  const PrinterChoice* choice = CurrentChoice();
  return choice && choice->duplexSupported ? wanted : PrinterSettings::kSimplex;
}

void CMyPrintDialog::UpdatePrinterInfo() {
  const PrinterChoice* choice = CurrentChoice();
  if (!choice) return;
  QPrinter measured(QPrinter::HighResolution);
  ConfigurePrinter(measured);
  // Measured in millimetres, which metric paper sizes are defined in, so that A4 reads as 210 x 297 exactly.
  const double dpi = measured.resolution();
  const QPageLayout layout = measured.pageLayout();
  const QRectF full = layout.fullRect(QPageLayout::Millimeter), printable = layout.paintRect(QPageLayout::Millimeter);
  const double pixelsPerMillimetre = dpi / 25.4;
  sheet_.dpiX = sheet_.dpiY = dpi;
  sheet_.paperPixels = (full.isEmpty() ? printable.size() : full.size()) * pixelsPerMillimetre;
  sheet_.printablePixels = QRectF(printable.topLeft() * pixelsPerMillimetre, printable.size() * pixelsPerMillimetre);
  sheet_.paperPoints = dpi > 0 ? sheet_.paperPixels * 72.0 / dpi : QSizeF();

  if (options_.duplexEnabled) {
    duplex_->setChecked(settings_.duplex != PrinterSettings::kSimplex);
    duplex_->setEnabled(choice->duplexSupported);
    duplex_->setVisible(choice->duplexSupported);
  }

  const int limit = CopiesLimit();
  settings_.copies = std::clamp(settings_.copies, 1, limit);
  copies_->setValue(settings_.copies);
  collate_->setChecked(settings_.copies > 1 && settings_.collate != 0);
  copies_->setEnabled(copiesOffered_ && limit > 1);
  collate_->setEnabled(copiesOffered_ && limit > 1 && settings_.copies > 1);

  // The PDF file choice prints to a file and nowhere else.
  printToFile_->setVisible(printToFileOffered_);
  printToFile_->setEnabled(printToFileOffered_ && !choice->pdfFile);
  if (choice->pdfFile) printToFile_->setChecked(true);
  SetPreviewPage(previewPage_);
}

void CMyPrintDialog::ApplyDuplexDefault() {
  if (!options_.duplexEnabled || options_.duplexDefault < 0 || !duplex_->isEnabled()) return;
  const bool on = options_.duplexDefault != 0;
  if (duplex_->isChecked() == on) return;
  settings_.set(PrinterSettings::kDuplex);
  settings_.duplex = ValidDuplex(on ? options_.duplexDirection : PrinterSettings::kSimplex);
  duplex_->setChecked(settings_.duplex != PrinterSettings::kSimplex);
}

void CMyPrintDialog::OnDuplexClicked() {
  if (!options_.duplexEnabled) return;
  if (!CurrentChoice()) {
    duplex_->setEnabled(false);
    duplex_->hide();
    return;
  }
  settings_.set(PrinterSettings::kDuplex);
  settings_.duplex = ValidDuplex(duplex_->isChecked() ? options_.duplexDirection : PrinterSettings::kSimplex);
  duplex_->setChecked(settings_.duplex != PrinterSettings::kSimplex);
}

void CMyPrintDialog::OnCollate() {
  // The printer's say: no more copies than it (or the skin) allows.
  settings_.set(PrinterSettings::kCopies);
  settings_.set(PrinterSettings::kCollate);
  settings_.copies = std::clamp(copies_->value(), 1, CopiesLimit());
  settings_.collate = collate_->isChecked() ? 1 : 0;
  if (copies_->value() != settings_.copies) copies_->setValue(settings_.copies);
  collate_->setEnabled(copiesOffered_ && settings_.copies > 1);
}

void CMyPrintDialog::OnProperties() {
  if (!CurrentChoice()) return;
  if (copiesOffered_) OnCollate();
  QPrinter printer(QPrinter::HighResolution);
  ConfigurePrinter(printer);
  QPageSetupDialog properties(&printer, this);
  if (properties.exec() == QDialog::Accepted) {
    const PrinterSettings chosen = PrinterSettings::Of(printer);
    settings_.orientation = chosen.orientation;
    settings_.paperSize = chosen.paperSize;
    settings_.paperLength = chosen.paperLength;
    settings_.paperWidth = chosen.paperWidth;
    settings_.fields |= chosen.fields & (PrinterSettings::kOrientation | PrinterSettings::kPaperSize |
                                         PrinterSettings::kPaperLength | PrinterSettings::kPaperWidth);
    // The settings record has no margins; the dialog keeps them itself, so that the ones chosen are printed with.
    margins_ = printer.pageLayout().margins(QPageLayout::Millimeter);
  }
  UpdatePrinterInfo();
}

void CMyPrintDialog::OnRangeClicked(Control which) {
  int page = previewPage_;
  if (which == kAllPages) {
    ranges_ = {{1, std::max(PageCount(), 1)}};
  } else if (which == kCurrentPage) {
    page = CurrentBookPage();
    ranges_ = {{page, page}};
  } else {
    if (!ParsePageRanges()) return;
    page = ranges_.front().first;
  }
  if (page >= 1 && page <= PageCount()) SetPreviewPage(page);
}

void CMyPrintDialog::OnRangeEdited() {
  pages_->setChecked(true);
  if (ParsePageRanges() && ranges_.front().first >= 1 && ranges_.front().first <= PageCount()) {
    SetPreviewPage(ranges_.front().first);
  }
}

void CMyPrintDialog::OnRangeEditFinished() {
  if (pages_->isChecked() && !ParsePageRanges()) rangeEdit_->setText(rangeText_);
}

bool CMyPrintDialog::ParsePageRanges() {
  ranges_ = ::ParsePageRanges(rangeEdit_->text(), PageCount());
  rangeText_ = FormatPageRanges(ranges_);
  return !ranges_.empty();
}

void CMyPrintDialog::ShowPageRanges() { rangeEdit_->setText(FormatPageRanges(ranges_)); }

int CMyPrintDialog::GetRangePageCount() const { return ::GetRangePageCount(ranges_); }

int CMyPrintDialog::GetRangeIndexOfPage(int page) const { return ::GetRangeIndexOfPage(ranges_, page); }

void CMyPrintDialog::SetPreviewPage(int page) {
  previewPage_ = page;
  preview_->SetPage(page);
  preview_->SetSheet(sheet_);
  preview_->SetOptions(options_.fitApply, options_.autoRotateApply, printMarkup_);
  preview_->UpdatePreview();
  totalPages_ = GetRangePageCount();
  QSignalBlocker block(trackBar_);
  trackBar_->setRange(1, std::max(totalPages_, 1));
  trackBar_->setValue(GetRangeIndexOfPage(page));
  UpdateInfoTexts();
}

void CMyPrintDialog::OnTrackBar(int position) {
  const int page = getPageInRanges(ranges_, position);
  if (page < 1) return;
  previewPage_ = page;
  preview_->SetPage(page);
  preview_->UpdatePreview();
  UpdateInfoTexts();
}

void CMyPrintDialog::OnOptionToggled() {
  options_.fitApply = fit_->isChecked();
  options_.autoRotateApply = autoRotate_->isChecked();
  printMarkup_ = markup_->isChecked();
  preview_->SetOptions(options_.fitApply, options_.autoRotateApply, printMarkup_);
  preview_->UpdatePreview();
  UpdateInfoTexts();
}

void CMyPrintDialog::UpdateInfoTexts() {
  if (!book_ || !book_->IsOpen() || previewPage_ < 1 || previewPage_ > PageCount()) return;
  const QSizeF page = PrintedPageSize(*book_, previewPage_);
  if (page.isEmpty()) return;
  const double w = page.width(), h = page.height();
  paperText_->setText(FormatPrintText(
      PrintText(print_text::kPaperSize, "Paper: %.1f x %.1f mm"),
      {sheet_.paperPoints.width() * kMillimetresPerPoint, sheet_.paperPoints.height() * kMillimetresPerPoint}));
  const QString size = FormatPrintText(PrintText(print_text::kPageSize, "Page: %.1f x %.1f mm"),
                                       {w * kMillimetresPerPoint, h * kMillimetresPerPoint});
  const QString scale =
      FormatPrintText(PrintText(print_text::kScale, "(%d%%)"), {std::trunc(preview_->GetScale() * 100)});
  const QString rotation =
      preview_->IsRotated() ? FormatPrintText(PrintText(print_text::kRotation, "(Rotate:%d)"), {90}) : QString();
  pageText_->setText(QStringLiteral("%1 %2 %3").arg(size, scale, rotation));
  trackText_->setText(FormatPrintText(PrintText(print_text::kPosition, "%d/%d (%d) "),
                                      {double(trackBar_->value()), double(totalPages_), double(previewPage_)}));
}

QString CMyPrintDialog::GetControlText(Control id) const {
  switch (id) {
    case kPaperText:
      return paperText_->text();
    case kPageText:
      return pageText_->text();
    case kTrackText:
      return trackText_->text();
    case kStatus:
      return status_->text();
    case kRangeEdit:
      return rangeEdit_->text();
    case kPageCountText:
      return pageCountText_->text();
    case kCopiesEdit:
      return QString::number(copies_->value());
    default:
      return {};
  }
}

bool CMyPrintDialog::IsOkEnabled() const { return okButton_->isEnabled(); }

void CMyPrintDialog::accept() {
  const PrinterChoice* choice = CurrentChoice();
  if (!choice) return;
  options_.asImageApply = options_.asImageEnabled && asImage_->isChecked();
  if (copiesOffered_) OnCollate();
  // The copies typed may exceed what the skin allows; the limit holds for what is printed, not only for what is shown.
  settings_.copies = std::clamp(settings_.copies, 1, CopiesLimit());

  ranges_.clear();
  if (all_->isChecked()) {
    flags_ &= ~(kPageNums | kSelection);
    ranges_ = {{1, std::max(PageCount(), 1)}};
  } else if (current_->isChecked()) {
    flags_ = (flags_ | kSelection) & ~kPageNums;
    ranges_ = {{CurrentBookPage(), CurrentBookPage()}};
  } else if (!ParsePageRanges()) {
    QMessageBox::warning(this, windowTitle(), PrintText(print_text::kInvalidPageRange, "Invalid page range."));
    rangeEdit_->setFocus();
    return;
  } else {
    flags_ = (flags_ & ~kSelection) | kPageNums;
  }
  totalPages_ = GetRangePageCount();

  const bool toFile = choice->pdfFile || (printToFileOffered_ && printToFile_->isChecked());
  flags_ = toFile ? (flags_ | kPrintToFile) : (flags_ & ~kPrintToFile);
  chosenPrinter_ = choice->name;
  ConfigurePrinter(printer_);
  if (toFile) printer_.setOutputFormat(QPrinter::PdfFormat);
  printer_.setCopyCount(settings_.copies);
  QDialog::accept();
}

void CMyPrintDialog::reject() {
  // The caller's printer was never touched: the dialog edits its own copy of the settings.
  QDialog::reject();
}
