/*
 * Asks the user for a save path in a Qt file dialog and prepares what that dialog needs. The text
 * of a string id is split into "name|pattern|" entries, which are then both searched for the
 * preselected filter and turned into Qt's filter form. The suggested name comes from the book's
 * title or document name, and AskPath brings the two together for the PDF and TIFF questions. An
 * empty string as the answer means that no path was chosen.
 */
#include "app/shell/save/save_dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QMimeDatabase>
#include <QTreeView>

#include "app/shell/document/http_address.h"
#include "app/shell/program/shell_strings.h"
#include "book/core/context/book_file_names.h"

namespace {

// The characters that a file name cannot hold on the systems documents travel between.
QString ReplaceUnsafeCharacters(QString name) {
  // Each character is swapped for one "_", so the length stays the same: "a:b?" becomes "a_b_".
  for (const QChar c : {u'\\', u'/', u'"', u'<', u'>', u'|', u'?', u'*', u':'}) name.replace(c, u'_');
  return name;
}

// Without a slash lastIndexOf gives -1, and the cut at -1 + 1 = 0 returns the whole text.
QString AfterLastSlash(const QString& text) { return text.mid(text.lastIndexOf(u'/') + 1); }

// The filters when the string files give none: PDF documents first, so that they are preselected.
const QString kBuiltInFilters = QStringLiteral("PDF Files (*.pdf)|*.pdf|All Files (*.*)|*||");

QString TitleOr(int id, const char* builtIn) {
  const QString text = ShellString(id);
  return text.isEmpty() ? QString::fromUtf8(builtIn) : text;
}

}  // namespace

void FitDetailColumns(QFileDialog& dialog) {
  const QFontMetrics metrics = dialog.fontMetrics();
  // The size hint is the lower bound; the dialog grows to about 120 average characters by 30 lines
  // where the hint is smaller.
  dialog.resize(dialog.sizeHint().expandedTo(QSize(metrics.averageCharWidth() * 120, metrics.lineSpacing() * 30)));
  // "treeView" is the object name inside Qt's own widget dialog. A native dialog has no such
  // child, and then only the size is set.
  auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!tree) return;
  const QLocale locale;
  // Wide examples in the order of the detail view's columns 1 to 3: size, type and date. Column 0
  // is the name, hence samples[column - 1] below. The date has a two-digit month, day and hour.
  const QString samples[] = {
      locale.formattedDataSize(999 * 1024 * 1024),
      QMimeDatabase().mimeTypeForName(QStringLiteral("application/pdf")).comment(),
      locale.toString(QDateTime(QDate(2000, 12, 29), QTime(23, 59, 59)), QLocale::ShortFormat),
  };
  const int padding = 3 * metrics.averageCharWidth();
  for (int column = 1; column <= 3; ++column) {
    const int wanted = metrics.horizontalAdvance(samples[column - 1]) + padding;
    // Columns are only widened, so one that is already wide enough keeps its width.
    if (tree->header()->sectionSize(column) < wanted) tree->header()->resizeSection(column, wanted);
  }
}

namespace {

QString AskPath(QWidget* parent, const QString& title, const QString& initial, const QStringList& entries,
                const QString& extension) {
  const QStringList filters = toDialogFilters(entries);
  const int index = findFilterIndex(entries, extension);
  QFileDialog dialog(parent, title, initial);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt's own dialog is needed here: FitDetailColumns looks for its tree view, which a native
  // dialog would not offer.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Drops the dot, so ".pdf" gives the suffix "pdf", which Qt adds to a typed name that has none.
  dialog.setDefaultSuffix(extension.mid(1));
  dialog.setNameFilters(filters);
  // The index counts from 1 and is 1 even for an empty list, so the range check keeps
  // filters[index - 1] within the list. Positions in entries and filters agree because
  // splitFilterList makes no entry that toDialogFilters would skip.
  if (index >= 1 && index <= filters.size()) dialog.selectNameFilter(filters[index - 1]);
  FitDetailColumns(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace

QString makeDefaultSavePath(const BookFileNames& book, const QString& extension) {
  QString path = book.GetFilePath();
  QString name = book.GetDisplayTitle();
  // A document read from an address shows the address itself; its file goes by the name recorded at open, which
  // leaves the query out.
  if (name.isEmpty() || name == book.GetSourceName()) name = book.GetDocName();
  if (name.isEmpty()) return path;
  name = AfterLastSlash(name);
  const qsizetype dot = name.lastIndexOf(u'.');
  // Only the wanted extension is dropped, whatever its case. With ".pdf", "notes/Report.PDF"
  // becomes "Report.pdf"; with ".tif", "Report.pdf" keeps its ending and becomes "Report.pdf.tif".
  if (dot >= 0 && name.mid(dot).compare(extension, Qt::CaseInsensitive) == 0) name.truncate(dot);
  return ReplaceUnsafeCharacters(name) + extension;
}

namespace {

// The suggested name in the folder of the document's own file, where its reader looks for the copy; a document read
// from an address, or from a file that has gone, suggests the name alone.
QString initialSavePath(const BookFileNames& book) {
  QString name = makeDefaultSavePath(book, QStringLiteral(".pdf"));
  // A built name has had its "/" and ":" replaced, so an absolute path here is the book's file
  // path, returned because the book had no name. It already has its folder.
  if (name.isEmpty() || QDir::isAbsolutePath(name) || IsHttpAddress(book.GetSourceName())) return name;
  const QFileInfo file(book.GetFilePath());
  return file.isFile() ? file.absoluteDir().filePath(name) : name;
}

}  // namespace

QString askSaveCopyPath(bool copy, QWidget* parent, const BookFileNames& book) {
  QStringList entries;
  // A result of 0 means that nothing was appended, so the built-in filters start from an empty
  // list.
  if (splitFilterList(entries, ShellString(shell_string::kSaveFilters)) == 0) splitFilterList(entries, kBuiltInFilters);
  const QString title = copy ? TitleOr(shell_string::kSaveCopyTitle, "사본 저장...")
                             : TitleOr(shell_string::kSaveAsTitle, "문서 저장...");
  return AskPath(parent, title, initialSavePath(book), entries, QStringLiteral(".pdf"));
}

QString askTiffSavePath(QWidget* parent, const BookFileNames& book) {
  QStringList entries;
  // No built-in list stands in here. When the string gives no pairs, the dialog opens without name
  // filters and still adds "tif" as the suffix.
  splitFilterList(entries, ShellString(shell_string::kTiffFilters));
  return AskPath(parent, TitleOr(shell_string::kSaveCopyTitle, "사본 저장..."),
                 makeDefaultSavePath(book, QStringLiteral(".tif")), entries, QStringLiteral(".tif"));
}

int splitFilterList(QStringList& entries, const QString& filterText) {
  const QStringList parts = filterText.split(u'|');
  int added = 0;
  // Takes names and patterns in twos; the closing "||" leaves empty parts that end the loop. "PDF
  // Files (*.pdf)|*.pdf|All Files (*.*)|*||" gives two entries.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty() || parts[i + 1].isEmpty()) break;
    entries.append(parts[i] + u'|' + parts[i + 1] + u'|');
    ++added;
  }
  return added;
}

int findFilterIndex(const QStringList& entries, const QString& extension) {
  QString bare = extension;
  while (!bare.isEmpty() && QStringLiteral("\r\n\t |").contains(bare.back())) bare.chop(1);
  while (!bare.isEmpty() && QStringLiteral("\r\n\t |*.").contains(bare.front())) bare.remove(0, 1);
  // The bars on both sides make the whole pattern match: ".pdf" looks for "|*.pdf|", which
  // "|*.pdfx|" does not contain. This relies on the bar that splitFilterList puts at the end of
  // each entry.
  const QString wanted = (QStringLiteral("|*.") + bare + u'|').toLower();
  for (qsizetype i = 0; i < entries.size(); ++i) {
    if (entries[i].toLower().indexOf(wanted) > 0) return static_cast<int>(i) + 1;
  }
  return 1;
}

// Rebuilds the name with the pattern in parentheses and spaces between globs: "TIFF
// (*.tif)|*.tif;*.tiff|" becomes "TIFF (*.tif *.tiff)".
QStringList toDialogFilters(const QStringList& entries) {
  QStringList filters;
  for (const QString& entry : entries) {
    const QStringList parts = entry.split(u'|');
    if (parts.size() < 2) continue;
    QString name = parts[0];
    // A name that already shows its pattern keeps it once; Qt reads the patterns from the parentheses.
    const qsizetype open = name.indexOf(u'(');
    if (open > 0) name = name.left(open).trimmed();
    QString patterns = parts[1];
    patterns.replace(u';', u' ');
    // Qt takes "*.*" literally and would hide files without a dot in their name; "*" shows them
    // all.
    if (patterns == QLatin1String("*.*")) patterns = QStringLiteral("*");
    filters.append(QStringLiteral("%1 (%2)").arg(name, patterns));
  }
  return filters;
}

QString MakeSafeFileName(const QString& name) {
  QString safe = AfterLastSlash(name);
  const qsizetype dot = safe.indexOf(u'.');
  // Cuts at the first dot, not the last, so "docs/Vol.1.pdf" gives "Vol". A name such as
  // ".profile" keeps its leading dot and what follows.
  if (dot > 0) safe.truncate(dot);
  return ReplaceUnsafeCharacters(safe);
}
