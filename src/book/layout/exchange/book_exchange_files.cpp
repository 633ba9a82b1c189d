// The FDF and XFDF side of the book's exchange: annotations both ways, and field values through FDF.
#include <QFileInfo>
#include <memory>

#include "book/annots/list/annot_edit_scope.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/context/book_context.h"
#include "book/core/notify/book_view.h"
#include "book/core/prompts/book_prompts.h"
#include "book/core/strings/book_strings.h"
#include "book/forms/exchange/fdf_doc.h"
#include "book/forms/exchange/fdf_writer.h"
#include "book/forms/exchange/xfdf_annots.h"
#include "book/forms/fields/field_value_limit.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/layout/exchange/book_exchange.h"
#include "engine/core/writer/velto_writer.h"

namespace {

// Converts the path to UTF-8 bytes, because the FDF reader and writer take a GString, while the
// XFDF calls below take the QString itself.
GString Utf8Path(const QString& path) { return GString(path.toStdString()); }

// Tells the window that annotations are about to change, so that pop-ups and media step aside first.
void AnnounceChange(BookContext& context) {
  // A book without a view, or a view without a window, has nobody to tell, so the import or export
  // simply goes on.
  CPDFBookView* view = context.View();
  if (view && view->GetWindow()) view->SendNotify(BookNotification::kBeforeChange, 0);
}

// The FDF writer over the document's temporary folder, with the document's name and identifiers; null when it
// cannot be set up.
std::unique_ptr<XVeltoFDFWriter> MakeFDFWriter(const ExchangeOrigin& origin, const QString& fileSpecification) {
  // The writer is dereferenced without a test here, so a caller must first have ruled out an
  // origin whose writer is null.
  auto writer = std::make_unique<XVeltoFDFWriter>(origin.writer->getTempDir());
  if (!writer->getDoc() || !writer->getDoc()->isOk()) return nullptr;
  writer->setFile(fileSpecification.toStdU16String());
  const std::string& first = origin.id1;
  const std::string& second = origin.id2;
  // The changing identifier falls back to the permanent one. With id1 "A1" and id2 empty, both are
  // set to "A1"; with id1 empty and id2 "B2", only the changing one is set; with both empty,
  // neither is.
  if (!first.empty()) writer->setPermanentID(first);
  if (!second.empty())
    writer->setChangingID(second);
  else if (!first.empty())
    writer->setChangingID(first);
  return writer;
}

// What an annotation import that brought in nothing tells: that the file holds no annotation, or that none of
// those it holds could go into this document.
QString NothingImported(const QString& path, bool hadAnnotations) {
  return BookString(hadAnnotations ? book_string::kNoAnnotationFits : book_string::kNoAnnotationInFile).arg(path);
}

}  // namespace

QString BookExchange::FileSpecification(const ExchangeOrigin& origin) {
  if (!origin.address.isEmpty()) return origin.address;
  // A copy, since replace edits in place. Turning backslashes into slashes lets one search find
  // the last separator: "C:\docs\a.pdf" gives "a.pdf". Without a separator lastIndexOf answers -1,
  // so the cut starts at 0 and the whole name stays.
  QString path = origin.filePath;
  path.replace(u'\\', u'/');
  return path.mid(path.lastIndexOf(u'/') + 1);
}

// The origin must have a writer, which both callers check first. Null means the message has
// already been shown, so callers return 0 without adding another.
std::unique_ptr<FDFDoc> BookExchange::OpenFDF(const QString& path, const ExchangeOrigin& origin) const {
  const GString tempDir = origin.writer->getTempDir();
  auto fdf = std::make_unique<FDFDoc>(Utf8Path(path), &tempDir);
  if (fdf->isOk()) return fdf;
  Show(BookString(book_string::kCannotReadFDF).arg(path));
  return nullptr;
}

void BookExchange::ReloadAnnotations() {
  CVeltoAnnotManager* manager = context_.AnnotManager();
  if (manager) {
    // The old objects go before the entries are read again, so that none made before the import
    // remains. Without a manager only the change is marked.
    manager->RemoveAll();
    LoadPageAnnotations(context_, 0);
  }
  MarkChanged(false);
}

int BookExchange::ImportAnnotationsFDF(const QString& path) {
  // Asked for once and handed on, so the check of the writer and the reading of the file work from
  // the same values.
  const ExchangeOrigin origin = origin_();
  CPDFAnnotList* list = context_.AnnotList();
  if (!context_.IsOpen() || !origin.writer || !list) return 0;
  const std::unique_ptr<FDFDoc> fdf = OpenFDF(path, origin);
  if (!fdf) return 0;
  const FDFAnnotList* records = fdf->getAnnots();
  // A missing list counts like an empty one. The flag is kept apart from the number added, so that
  // a file with annotations of which none was taken gets a different message from a file with
  // none.
  const bool any = records && records->getLength() > 0;
  const int added = any ? list->ImportAnnotations(*records) : 0;
  if (added > 0)
    ReloadAnnotations();
  else
    Show(NothingImported(path, any));
  return added;
}

bool BookExchange::ExportAnnotationsFDF(const QString& path) {
  const ExchangeOrigin origin = origin_();
  CPDFAnnotList* list = context_.AnnotList();
  if (!context_.IsOpen() || !origin.writer || !list) return false;
  std::unique_ptr<XVeltoFDFWriter> fdf = MakeFDFWriter(origin, FileSpecification(origin));
  if (!fdf) return false;
  // Nothing is left out without a word: an import of the file would not bring the stamps and attachments back.
  const CPDFAnnotList::FDFExportCount count = list->WriteFDF(*fdf);
  const QString leftOut = QString::number(count.leftOut);
  // With nothing written no file is saved: 0 written and 3 left out names the 3, while 0 and 0
  // says there is nothing to export.
  if (count.written <= 0) {
    Show(count.leftOut > 0 ? BookString(book_string::kOnlyAnnotationsLeftOut).arg(path, leftOut)
                           : BookString(book_string::kNothingToExport).arg(path));
    return false;
  }
  if (fdf->saveToFile(Utf8Path(path)) != XVeltoFDFWriter::kOk) {
    Show(BookString(book_string::kCannotWriteFile).arg(path));
    return false;
  }
  // Told only after the save succeeded, so a failed save shows just its own message. With 5
  // written and 2 left out the export still answers true.
  if (count.leftOut > 0) Show(BookString(book_string::kAnnotationsLeftOut).arg(path, leftOut));
  return true;
}

int BookExchange::ImportFormDataFDF(const QString& path) {
  const ExchangeOrigin origin = origin_();
  CPDFFormFields* fields = context_.FormFields();
  if (!context_.IsOpen() || !origin.writer || !fields) return 0;
  const std::unique_ptr<FDFDoc> fdf = OpenFDF(path, origin);
  if (!fdf) return 0;
  const FDFFieldList* list = fdf->getFields();
  QStringList tooLong;
  // Each value is one edit of its field's first page, as a value the user commits.
  const auto write = [&](int field, const QString& value) {
    // The scope lives until SetValue has returned, so every value gets a scope of its own instead
    // of one spanning the whole import.
    const AnnotEditScope scope(context_, fields->GetWidgetPage(field, 0));
    return fields->SetValue(field, &value);
  };
  const int set = list && list->getLength() > 0 ? fields->ImportFDFValues(list, &tooLong, write) : 0;
  // Overlong values do not stop the import: their fields are named here, and the values that were
  // set still count below.
  if (!tooLong.isEmpty()) Show(ImportValueTooLongMessage(path, tooLong));
  // The form data is mirrored once, after all values are in, rather than per field. When nothing
  // was set, neither it nor the changed state is touched.
  if (set > 0) {
    RefreshFormData();
    MarkChanged(true);
  }
  return set;
}

bool BookExchange::ExportFormDataFDF(const QString& path) {
  const ExchangeOrigin origin = origin_();
  CPDFFormFields* fields = context_.FormFields();
  if (!context_.IsOpen() || !origin.writer || !fields) return false;
  std::unique_ptr<XVeltoFDFWriter> fdf = MakeFDFWriter(origin, FileSpecification(origin));
  if (!fdf) return false;
  // Tested before saving, so an export without values leaves no file behind. The message has a
  // caption and therefore goes to the prompts directly; without prompts, false is the only answer.
  if (fields->ExportToFDF(*fdf) <= 0) {
    if (BookPrompts* prompts = context_.Prompts())
      prompts->showCaptionedMessage(BookString(book_string::kNoFormValues),
                                    BookString(book_string::kExportFormDataTitle));
    return false;
  }
  if (fdf->saveToFile(Utf8Path(path)) == XVeltoFDFWriter::kOk) return true;
  Show(BookString(book_string::kCannotWriteFile).arg(path));
  return false;
}

int BookExchange::ImportAnnotationsXFDF(const QString& path) {
  const ExchangeOrigin origin = origin_();
  if (!context_.IsOpen() || !origin.writer) return 0;
  AnnounceChange(context_);
  // Fetched after the window has been told, so that whatever it does in response is over before
  // the pointer is taken.
  CPDFAnnotList* list = context_.AnnotList();
  if (!list) return 0;
  XFDFContext xfdf;
  XFDFReadFile(xfdf, path);
  // Null records mean the file could not be read. An empty list is a readable file without
  // annotations, which is reported further down instead.
  if (!xfdf.records) {
    Show(BookString(book_string::kCannotReadXFDF).arg(path));
    return 0;
  }
  int created = 0;
  {
    // The inner block ends this import scope before ReloadAnnotations rebuilds the objects.
    const ScopedImport importing(*list);
    for (const XFDFAnnotRecord& record : *xfdf.records) {
      // Zero is a success and only a negative answer a refusal: answers of 4, -1 and 0 count as 2
      // created. A refused record does not stop those after it.
      if (XFDFImportAnnot(record, *list) >= 0) ++created;
    }
  }
  if (created > 0)
    ReloadAnnotations();
  else
    Show(NothingImported(path, !xfdf.records->empty()));
  return created;
}

bool BookExchange::ExportAnnotationsXFDF(const QString& path) {
  const ExchangeOrigin origin = origin_();
  if (!context_.IsOpen() || !origin.writer) return false;
  AnnounceChange(context_);
  CPDFAnnotList* list = context_.AnnotList();
  if (!list) return false;
  XFDFContext xfdf;
  // Collects into the context first and writes afterwards, so a document with nothing to export
  // never reaches the file at the path.
  if (XFDFCollectAnnots(xfdf, *list, context_.PageCount()) <= 0) {
    Show(BookString(book_string::kNothingToExport).arg(path));
    return false;
  }
  if (XFDFWriteFile(xfdf, path)) return true;
  Show(BookString(book_string::kCannotWriteFile).arg(path));
  return false;
}
