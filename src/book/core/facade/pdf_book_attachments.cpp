// Files the book embeds: attachments of the document and the data of file-attachment annotations.
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "book/core/environment/text_helpers.h"
#include "book/core/facade/pdf_book.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/core/edit/attachments/embedded_files.h"
#include "engine/core/encode/encoder.h"
#include "engine/core/text/pdf_date.h"

namespace {

constexpr qint64 kFilePiece = 40960;

// The file's times go into its parameters as PDF dates in local time, so that every reader can parse them.
GString pdfDateOf(const QDateTime& time) { return pdfDateAt(static_cast<std::time_t>(time.toSecsSinceEpoch())); }

// A chain holding the file's bytes, or null when the file cannot be read or a piece was refused.
std::unique_ptr<CEncoder> readFileInto(EmbeddedFiles& files, const QString& path) {
  const QFileInfo status(path);
  if (!status.exists()) return nullptr;
  const GString created = pdfDateOf(status.birthTime().isValid() ? status.birthTime() : status.lastModified());
  const GString modified = pdfDateOf(status.lastModified());
  std::unique_ptr<CEncoder> chain = files.newFileStream(status.size() & 0xFFFFFFFF, &created, &modified);
  if (!chain) return nullptr;
  QFile file(path);
  bool complete = file.open(QIODevice::ReadOnly);
  for (QByteArray piece; complete && !(piece = file.read(kFilePiece)).isEmpty();) {
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(piece.constData()), std::size_t(piece.size()));
    complete = chain->put(bytes) == piece.size();
  }
  if (!complete) {
    CEncoder::discardChain(std::move(chain));
    return nullptr;
  }
  return chain;
}

}  // namespace

int CPDFBook::AddEmbeddedFile(const QString& path) {
  EmbeddedFiles* files = GetEmbeddedFiles();
  if (!IsOpen() || !GetEditContext() || !files) return 0;
  std::unique_ptr<CEncoder> chain = readFileInto(*files, path);
  if (!chain) return 0;
  const QString name = QFileInfo(path).fileName();
  const std::u16string wide = name.toStdU16String();
  const GString bytes(CStringToUtf8(name));
  return files->add(std::move(chain), &wide, &bytes, &wide);
}

int CPDFBook::AddFileAttachmentStream(const QString& path) {
  EmbeddedFiles* files = GetEmbeddedFiles();
  XDocEdit* edit = GetEditContext();
  if (!IsOpen() || !edit || !files) return 0;
  std::unique_ptr<CEncoder> chain = readFileInto(*files, path);
  return chain ? edit->addEncoder(chain.release()) : 0;
}
