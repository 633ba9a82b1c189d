#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "book/forms/xml/form_xml_doc.h"

class BookContext;
class FDFDoc;
class XVeltoWriter;

// Where the open document came from, as the exchange writes it into files and posts: the facade fills it in for
// each call.
struct ExchangeOrigin {
  // The document's writer, for its temporary folder. Null without one.
  XVeltoWriter* writer = nullptr;
  // The two identifiers of the document's trailer as hexadecimal text; empty when it has none.
  std::string id1;
  std::string id2;
  // The path of the document's file, and the address it was opened from (empty for a local file).
  QString filePath;
  QString address;
  // The cookie that came with that address; sent only back to its host.
  QString cookie;
};

// The book's side of moving annotations and field values in and out of the open document: as FDF and XFDF files,
// and as the form-data XML document that the book keeps beside the document (the working one mirrors the fields,
// its copy holds the last good state and replaces it when a load fails). Every failure that the user did not ask
// for in silence is shown once, naming the file or address and what failed; a failed import changes nothing.
//
// Threads: the GUI thread. It takes no lock of its own: the field table and the annotation list take theirs.
class BookExchange {
 public:
  // origin: what the open document came from, asked for at each exchange.
  BookExchange(BookContext& context, std::function<ExchangeOrigin()> origin)
      : context_(context), origin_(std::move(origin)) {}
  BookExchange(const BookExchange&) = delete;
  BookExchange& operator=(const BookExchange&) = delete;

  //----- Annotations
  // The number of annotations added or updated; 0 when none or the file cannot be read (then shown).
  int ImportAnnotationsFDF(const QString& path);
  bool ExportAnnotationsFDF(const QString& path);
  int ImportAnnotationsXFDF(const QString& path);
  bool ExportAnnotationsXFDF(const QString& path);

  //----- Field values through FDF
  // The number of field values set.
  int ImportFormDataFDF(const QString& path);
  bool ExportFormDataFDF(const QString& path);

  //----- Field values through form-data XML
  // Loads the source (XML text, an address or a file path) and sets the fields from it; on failure shows why and
  // goes back to the last good state. 1 with an open document, else 0.
  int ImportFormData(const QString& source);
  // Writes every field's value into the form data, then saves it to the path or posts it to the "http" or "https"
  // address. 1 when it was saved or posted; 0 without an open document or when the save or post failed, which
  // shows its own message.
  int ExportFormData(const QString& target);
  // The working form data saved beside the target and put in its place, or posted as "text/xml;charset=UTF-8";
  // true when done; false without an open document, else the failure is shown and an existing file stays as it was.
  bool SaveOrPostFormXML(const QString& target);
  // The form data with every current field value, as XML text with the UTF-8 declaration; empty without a document.
  QString BuildFormDataXML();
  // Sets each field found in the document by its full name; the sum of what the field table answered. A change
  // marks the book modified and tells the window. A value longer than a field takes is not set, and a message
  // names its field (after the source, a file or address, when one is given).
  int ImportFormValuesXML(CFormXMLDoc& formData, const QString& source = {});
  // Writes every field's value under its full name. 1.
  int ExportFormValuesXML(CFormXMLDoc& formData);

  //----- The form data stored in the document
  // At open: the stored text loaded and imported, or, when it does not load, its failure shown and the last good
  // state kept; then the form data mirrors every field and its copy equals it.
  void LoadStoredFormData(std::string_view bytes);
  // At close: both form-data documents are emptied.
  void CloseFormData();

  CFormXMLDoc& WorkingFormData() { return formData_; }
  CFormXMLDoc& FormDataCopy() { return formDataCopy_; }

 private:
  void Show(const QString& text) const;
  void MarkChanged(bool fields);
  // The FDF file read; null, after saying so, when it cannot be.
  std::unique_ptr<FDFDoc> OpenFDF(const QString& path, const ExchangeOrigin& origin) const;
  // After annotations came in: the objects are read again from the document's entries.
  void ReloadAnnotations();
  // The F entry of written FDF files: the address the document came from, else its file name.
  static QString FileSpecification(const ExchangeOrigin& origin);
  // Mirrors the fields in the working form data and makes the copy equal to it.
  void RefreshFormData();

  BookContext& context_;
  std::function<ExchangeOrigin()> origin_;
  CFormXMLDoc formData_;
  CFormXMLDoc formDataCopy_;
};

// Loads a form-data source into the document: text beginning with "<" is XML text, one beginning with "http" an
// address, anything else a file that must be readable. True when the source was loaded or merged; otherwise the
// reason is the document's last error and the document is as it was.
bool LoadFormXMLSource(const QString& source, CFormXMLDoc& formData);
// Stored form data in the document's own bytes, decoded as its declaration says; false, with the reason as the
// last error, when they are no XML document (the document is then empty).
bool LoadFormXML(CFormXMLDoc& formData, std::string_view bytes);
