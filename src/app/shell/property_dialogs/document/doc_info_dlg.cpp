/*
 * Shows what is known about the open book as locked rows on two tabs, one for its description and
 * one for its security. The constructor does all the work: it lays out the controls, has each
 * Build function query the book for one category, groups the categories into two stores and then
 * makes the tabs. The rows are therefore a picture of the book at that moment and do not follow
 * later changes, such as a turn to another page. The two formatting functions at the top depend
 * only on their arguments and the text resources.
 */
#include "app/shell/property_dialogs/document/doc_info_dlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/shell/property_dialogs/pdf_date_text.h"
#include "app/shell/property_dialogs/property_rows.h"
#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/navigation/book_navigation.h"
#include "engine/core/document/pdf_doc.h"
#include "toolkit/grids/property/property_grid_ctrl.h"
#include "toolkit/grids/property/property_item.h"

using velto::toolkit::CExtPropertyCategory;
using velto::toolkit::CExtPropertyStore;

namespace {

// Ids of string resources. addRow and most categories also use the id right after a name, so that
// id belongs to the same entry: 3030 names the page count and 3031 goes with it.
enum Text : int {
  kTitle = 233490000,
  kCloseText = 233490002,
  kBytes = 3000,
  kDescriptionStore = 3063,
  kSecurityStore = 3065,
  kDocumentInfo = 3003,
  kPdfInfo = 3005,
  kMethod = 3009,
  kMethodSecured = 3010,
  kMethodNone = 3011,
  kRestrictions = 3012,
  kPageCount = 3030,
  kPageSize = 3032,
  kPdfVersion = 3034,
  kFile = 3036,
  kFileSize = 3038,
  kView = 3068,
  kReadingDirection = 3070,
  kLeftToRight = 3072,
  kRightToLeft = 3073,
  kSecurityMethod = 3040,
  kNoSecurity = 3042,
  kAllowed = 3043,
  kNotAllowed = 3044,
  kPrinting = 3045,
  kCopying = 3047,
  kCommenting = 3049,
  kAssembly = 3051,
  kAccessibility = 3053,
  kFormFilling = 3055,
  kSigning = 3057,
  kTemplatePages = 3059,
  kSubmitting = 3061,
};

// Info values are shown up to this many characters.
constexpr int kLongestInfoValue = 1024;

// The document information rows: name string, Info entry, and whether the value is a date.
struct InfoRow {
  int name;
  const char* entry;
  bool date;
};
// The rows appear in this order. The ids go up in twos because addRow passes the following id
// along as well.
constexpr InfoRow kInfoRows[] = {
    {3014, "Title", false},   {3016, "Author", false},      {3018, "Subject", false}, {3020, "Keywords", false},
    {3022, "Creator", false}, {3024, "CreationDate", true}, {3026, "ModDate", true},  {3028, "Producer", false},
};

void addRow(CExtPropertyCategory& category, int nameId, const QString& value) {
  category.Add(AddReadOnlyRow(nameId, nameId + 1, value));
}

QString permission(bool allowed) { return PropertyText(allowed ? kAllowed : kNotAllowed); }

// A book value as text: the whole value, or its first `longest` characters.
QString fileInfo(const CPDFBook& book, std::string_view key, const Object* info, int longest = -1) {
  // The first call has no buffer and only asks for the length. The second one fills a buffer with
  // one more character for the terminating zero, and the text is built from the count it returns.
  // A limit shortens the length before the buffer is made, so a huge value costs no more than the
  // part shown.
  int length = book.GetFileInfoValue(key, info, nullptr, 0);
  if (longest >= 0) length = std::min(length, longest);
  if (length <= 0) return {};
  std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
  const int written = book.GetFileInfoValue(key, info, buffer.data(), length + 1);
  return QString::fromUtf16(buffer.data(), written);
}

}  // namespace

// Gives the size in KB below 1024 KB and in MB from there on, followed by the exact count. 1234567
// bytes are 1205.63 KB, so the text starts with "1.18 MB (1,234,567".
QString FormatFileSizeForDisplay(long long bytes) {
  const double kilobytes = static_cast<double>(bytes) / 1024.0;
  QString text =
      kilobytes < 1024 ? QString::asprintf("%.2f KB", kilobytes) : QString::asprintf("%.2f MB", kilobytes / 1024.0);
  QString digits = QString::number(bytes);
  const int sign = digits.startsWith(u'-') ? 1 : 0;
  // Commas go in from the right, so the positions still to come do not shift: "1234567" becomes
  // "1234,567" at 4 and "1,234,567" at 1. `sign` keeps a comma from following a minus.
  for (qsizetype at = digits.size() - 3; at > sign; at -= 3) digits.insert(at, u',');
  return text + QStringLiteral(" (") + digits + u' ' + PropertyText(kBytes) + u')';
}

// Takes points, 72 to the inch: 612 by 792 gives "215.9 x 279.4 mm (8.50 x 11.00 in)".
QString FormatPageSizeForDisplay(double width, double height) {
  return QString::asprintf("%.1f x %.1f mm (%.2f x %.2f in)", width / 72 * 25.4, height / 72 * 25.4, width / 72,
                           height / 72);
}

// The dialog keeps a reference to the book, which must outlive it.
CDocInfoDlg::CDocInfoDlg(CPDFBook& book, QWidget* parent)
    : CPropertyGridDialog(PropertyText(kTitle), 1, 2, parent),
      book_(book),
      tabs_(new CDocInfoTabWnd(*this, body())),
      close_(new QPushButton(PropertyText(kCloseText), body())) {
  // Enter presses Close as well. It ends the dialog through reject, as there is nothing to accept.
  close_->setDefault(true);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  // The tabs stretch across, the grid across and down; Close keeps to the bottom-right corner.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(body());
  layout->setSpacing(0);
  layout->addWidget(tabs_);
  layout->addWidget(grid(), 1);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  SetInitialSize({480, 500});

  auto description = std::make_unique<CExtPropertyStore>(PropertyText(kDescriptionStore));
  // The document information is left out altogether when no book is open; the other categories are
  // built in either case and have to cope with missing data.
  if (book_.IsOpen()) description->Add(BuildDocumentInfoCategory());
  description->Add(BuildPdfInfoCategory());
  description->Add(BuildViewCategory());
  AddStore(std::move(description));
  auto security = std::make_unique<CExtPropertyStore>(PropertyText(kSecurityStore));
  security->Add(BuildSecurityMethodCategory());
  security->Add(BuildRestrictionsCategory());
  AddStore(std::move(security));

  // Comes last because the tabs are made from the stores added above.
  tabs_->InsertStoreTabs();
}

// The rows come from the document's Info dictionary. Without a document or a dictionary the
// category is returned empty, never null.
std::unique_ptr<CExtPropertyCategory> CDocInfoDlg::BuildDocumentInfoCategory() const {
  auto category = MakeCategory(kDocumentInfo, kDocumentInfo + 1);
  const CMyPDF* pdf = book_.GetMyPDF();
  const Object info = pdf ? pdf->GetInfoDict() : Object();
  if (!info.isDict()) return category;
  for (const InfoRow& row : kInfoRows) {
    // An entry the dictionary lacks gets no row, while one that is present but empty gets a row
    // without text.
    if (info.dictLookup(row.entry).isNull()) continue;
    const QString value = fileInfo(book_, row.entry, &info, kLongestInfoValue);
    addRow(*category, row.name, row.date ? FormatPdfDateForDisplay(value) : value);
  }
  return category;
}

// Missing data turns into zeros here: no page box gives a size of 0 by 0, and no document gives
// version 0.0.
std::unique_ptr<CExtPropertyCategory> CDocInfoDlg::BuildPdfInfoCategory() const {
  auto category = MakeCategory(kPdfInfo, kPdfInfo + 1);
  addRow(*category, kPageCount, QString::asprintf("%d", book_.GetPageCount()));
  // The size is that of the current page only; other pages may differ. The box holds two opposite
  // corners, and a file may name them in either order, so the differences can be negative until
  // std::abs is applied.
  const auto box = book_.GetPageBox(book_.Navigation().CurrentPage());
  const double width = box ? (*box)[2] - (*box)[0] : 0;
  const double height = box ? (*box)[3] - (*box)[1] : 0;
  addRow(*category, kPageSize, FormatPageSizeForDisplay(std::abs(width), std::abs(height)));
  const PDFDoc* doc = book_.GetPDFDoc();
  addRow(*category, kPdfVersion, QString::asprintf("%.1lf", doc ? doc->getPDFVersion() : 0.0));
  // The whole path, however long.
  addRow(*category, kFile, fileInfo(book_, "_FILE_PATH_", nullptr));
  // The book delivers the length as text. If that is empty or no number, toLongLong gives 0 and
  // the row shows "0.00 KB".
  addRow(*category, kFileSize, FormatFileSizeForDisplay(fileInfo(book_, "_FILE_LENGTH_", nullptr).toLongLong()));
  return category;
}

std::unique_ptr<CExtPropertyCategory> CDocInfoDlg::BuildViewCategory() const {
  auto category = MakeCategory(kView, kView + 1);
  addRow(*category, kReadingDirection, PropertyText(book_.IsRightToLeft() ? kRightToLeft : kLeftToRight));
  return category;
}

// The state picks both the category's second string and the row's value, so the two agree.
std::unique_ptr<CExtPropertyCategory> CDocInfoDlg::BuildSecurityMethodCategory() const {
  const bool secured = book_.HasSecurity();
  auto category = MakeCategory(kMethod, secured ? kMethodSecured : kMethodNone);
  addRow(*category, kSecurityMethod, secured ? book_.GetSecurityDescription() : PropertyText(kNoSecurity));
  return category;
}

// Without security the rights that the book can be asked about show as allowed, whatever the query
// would say; with security its answer decides.
std::unique_ptr<CExtPropertyCategory> CDocInfoDlg::BuildRestrictionsCategory() const {
  auto category = MakeCategory(kRestrictions, kRestrictions + 1);
  const bool secured = book_.HasSecurity();
  addRow(*category, kPrinting, permission(!secured || book_.CanPrint()));
  addRow(*category, kCopying, permission(!secured || book_.CanCopy()));
  addRow(*category, kCommenting, permission(!secured || book_.CanAddNotes()));
  addRow(*category, kAssembly, permission(!secured || book_.CanModify()));
  // The book has no query for these rights: a document without security allows them all, a secured one is
  // understated.
  addRow(*category, kAccessibility, permission(!secured));
  addRow(*category, kFormFilling, permission(!secured));
  addRow(*category, kSigning, permission(book_.CanModify()));
  addRow(*category, kTemplatePages, permission(!secured));
  addRow(*category, kSubmitting, permission(!secured));
  return category;
}
