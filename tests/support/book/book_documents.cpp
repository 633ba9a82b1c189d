/*
 * Builds small PDFs as byte strings, moves bytes to and from disk, encrypts a saved document
 * through the engine and prepares process-wide state for a test. The builders touch no disk: a
 * test writes their result with writeFile, and encryptDocument then reads that path and saves to
 * another. BookSurroundings replaces the view preferences, the engine's home folder and the
 * settings store, which are global, so code that depends on the replacements has to run while the
 * object lives.
 */
#include "support/book/book_documents.h"

#include <QFile>

#include "book/core/prefs/view_preferences.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/file/directory_settings.h"
#include "engine/core/writer/velto_writer.h"
#include "platform/settings/settings_store.h"
#include "support/pdf_builder.h"

namespace booktest {

std::string pagesDocument(int pageCount, int width, int height, const std::string& pageEntries,
                          const std::string& catalogEntries) {
  PdfBuilder pdf;
  // The catalog and the page tree get their numbers before their bodies exist: each page names its
  // parent, while the tree can list its kids only after the loop has made them.
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  std::string kids;
  for (int i = 0; i < pageCount; ++i) {
    const int page = pdf.object("<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 " +
                                std::to_string(width) + " " + std::to_string(height) + "] " + pageEntries + " >>");
    kids += std::to_string(page) + " 0 R ";
  }
  pdf.object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageCount) + " >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R " + catalogEntries + " >>");
  const int info = pdf.object("<< /Title (A test document) >>");
  pdf.xrefTable(catalog, "/Info " + std::to_string(info) +
                             " 0 R /ID [<0123456789abcdef0123456789abcdef> <0123456789abcdef0123456789abcdef>]");
  return pdf.bytes();
}

std::string helveticaAndKoreanDocument() {
  PdfBuilder pdf;
  const int helvetica = pdf.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  const int descendant = pdf.object(
      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Batang /CIDSystemInfo << /Registry (Adobe) /Ordering "
      "(Korea1) /Supplement 0 >> /FontDescriptor << /Type /FontDescriptor /FontName /Batang /Flags 6 /FontBBox "
      "[0 -150 1000 850] /ItalicAngle 0 /Ascent 850 /Descent -150 /CapHeight 700 /StemV 80 >> /DW 1000 >>");
  const int korean = pdf.object(
      "<< /Type /Font /Subtype /Type0 /BaseFont /Batang /Encoding /UniKS-UCS2-H "
      "/DescendantFonts [" +
      std::to_string(descendant) + " 0 R] >>");
  // UniKS-UCS2-H reads two bytes per character, so the eight hex digits of the second string show
  // two glyphs, each 1000 units wide through /DW.
  const int content = pdf.stream("", "BT /F1 48 Tf 40 300 Td (Hello) Tj ET BT /F2 48 Tf 40 150 Td <D55CAE00> Tj ET");
  const int catalog = pdf.catalogWithPages(1, "/MediaBox [0 0 400 400] /Contents " + std::to_string(content) +
                                                  " 0 R /Resources << /Font << /F1 " + std::to_string(helvetica) +
                                                  " 0 R /F2 " + std::to_string(korean) + " 0 R >> >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

bool writeFile(const QString& path, const std::string& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // A short write counts as failure too, so true means that the file took the whole string.
  return file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

std::string readFile(const QString& path) {
  QFile file(path);
  // A file that cannot be opened and an empty file both give an empty string; a caller cannot tell
  // them apart from the result.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

bool encryptDocument(const QString& plainPath, const QString& outPath, const std::string& userPassword,
                     const std::string& ownerPassword, int revisionSelector, int permissions) {
  auto doc = std::make_unique<PDFDoc>(GString(plainPath.toStdString()));
  // The check has to come before attach, because the move hands the document to the writer and
  // leaves doc null.
  if (!doc->isOk()) return false;
  XVeltoWriter writer;
  if (writer.attach(std::move(doc)) != XVeltoWriter::kOk) return false;
  const GString user(userPassword), owner(ownerPassword);
  // Selector 2 gives 40 bits, 3 and 4 give 128, and 5 or more give 256, so 6 ends up with a
  // 256-bit key.
  const int keyBits = revisionSelector == 2 ? 40 : revisionSelector >= 5 ? 256 : 128;
  // The owner password goes before the user password here, the reverse of this function's
  // parameters. Both are GString pointers, so the compiler would not notice a swap.
  if (writer.setEncryption(keyBits, permissions, &owner, &user, revisionSelector, false) != XVeltoWriter::kOk) {
    return false;
  }
  return writer.saveToFile(GString(outPath.toStdString())) == XVeltoWriter::kOk;
}

// Defined here so that the header needs neither the preferences nor GString; the destructor must
// therefore also stay in this file, where unique_ptr sees the complete type.
struct BookSurroundings::Saved {
  ViewPreferences prefs;
  GString homeDir;
};

BookSurroundings::BookSurroundings() : saved_(std::make_unique<Saved>()) {
  // The copy must precede the reset on the next line, or the defaults would be saved and later
  // restored in place of the caller's values.
  saved_->prefs = ViewPreferences::instance();
  ViewPreferences::instance() = ViewPreferences();
  // Documents opened without a cache folder of their own spill into the engine's home folder: keep that here too.
  saved_->homeDir = getHomeDir();
  setHomeDir(dir_.path().toStdString());
  store_ = std::make_shared<velto::platform::SettingsStore>(dir_.path() + "/settings");
  velto::platform::SettingsStore::setApplication(store_);
}

// The body runs before the members go, so the home folder no longer points into dir_ when that
// temporary folder is removed. Objects that overlap must end in reverse order of creation, or an
// older set of preferences is overwritten by a newer one's copy.
BookSurroundings::~BookSurroundings() {
  velto::platform::SettingsStore::setApplication(nullptr);
  ViewPreferences::instance() = saved_->prefs;
  setHomeDir(saved_->homeDir.str());
}

}  // namespace booktest
