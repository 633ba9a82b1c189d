// The book's new image objects and pending stamp images, and pages of other files as forms.
#include <QFile>
#include <QImage>
#include <vector>

#include "book/core/environment/text_helpers.h"
#include "book/core/facade/pdf_book.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/encode/encoder.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/incremental_writer.h"

namespace {

// Bytes read from a JPEG file for each put: a file of 100000 bytes goes in as 40960, 40960 and
// 18080.
constexpr qint64 kFilePiece = 40960;

// How a picture's samples go into an image: palette indices at 1 or 8 bits, or RGB with alpha as a soft mask.
struct ImageLayout {
  QImage samples;
  // 32 stands for RGBA samples; writeImage still sends their rows as three bytes a pixel, the
  // alpha going into the mask.
  int bits = 24;
  bool alpha = false;
};

ImageLayout layoutOf(const QImage& image) {
  switch (image.format()) {
    case QImage::Format_Mono:
      return {image, 1, false};
    case QImage::Format_MonoLSB:
      // Format_Mono keeps the leftmost pixel in the highest bit of each byte, so both 1-bit
      // formats reach the encoder in one bit order.
      return {image.convertToFormat(QImage::Format_Mono), 1, false};
    case QImage::Format_Indexed8:
      return {image, 8, false};
    default:
      // RGBA8888 fixes the byte order in memory as R, G, B, A on any platform; writeSoftMask and
      // writeImage pick bytes by that position.
      if (image.hasAlphaChannel()) return {image.convertToFormat(QImage::Format_RGBA8888), 32, true};
      return {image.convertToFormat(QImage::Format_RGB888), 24, false};
  }
}

// A short count is a refusal too: true only when the chain took the whole row.
bool putRow(CEncoder& chain, const std::uint8_t* row, std::size_t length) {
  return chain.put(std::span(row, length)) == static_cast<std::int64_t>(length);
}

// Finishes the chain into a new object of the writer; its number, or 0.
int finishIntoObject(XDocEdit& edit, std::unique_ptr<CEncoder> chain) {
  // finishChain takes the chain over, so the caller has nothing left to discard, even when no
  // stream comes back.
  std::unique_ptr<Stream> stream = CEncoder::finishChain(std::move(chain), &edit);
  if (!stream) return 0;
  return edit.getWriter()->newObject(Object::stream(std::move(stream)))->num;
}

// The alpha of the picture as an 8-bit gray image object; its number, or 0 when a row was refused.
int writeSoftMask(XDocEdit& edit, const QImage& rgba) {
  std::unique_ptr<CEncoder> chain = edit.addImage(rgba.width(), rgba.height(), 8, false, nullptr, 0, 0);
  if (!chain) return 0;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(rgba.width()));
  for (int y = 0; y < rgba.height(); ++y) {
    const uchar* pixels = rgba.constScanLine(y);
    // Alpha is the fourth byte of each pixel: for x = 2 it is byte 2 * 4 + 3 = 11.
    for (int x = 0; x < rgba.width(); ++x) row[static_cast<std::size_t>(x)] = pixels[x * 4 + 3];
    if (!putRow(*chain, row.data(), row.size())) {
      CEncoder::discardChain(std::move(chain));
      return 0;
    }
  }
  return finishIntoObject(edit, std::move(chain));
}

// A chain holding the whole picture, finished by the caller; null when a row was refused.
std::unique_ptr<CEncoder> writeImage(XDocEdit& edit, const QImage& image) {
  const ImageLayout layout = layoutOf(image);
  const QImage& samples = layout.samples;
  // The mask must be written first, because the image's own chain is opened with the mask's object
  // number.
  const int mask = layout.alpha ? writeSoftMask(edit, samples) : 0;
  std::vector<std::uint8_t> palette;
  if (layout.bits <= 8) {
    // The palette is packed as R, G, B without alpha: a table of 2 colours gives 6 bytes and a
    // paletteCount of 2.
    for (const QRgb entry : samples.colorTable()) {
      palette.insert(palette.end(), {static_cast<std::uint8_t>(qRed(entry)), static_cast<std::uint8_t>(qGreen(entry)),
                                     static_cast<std::uint8_t>(qBlue(entry))});
    }
  }
  const int paletteCount = static_cast<int>(palette.size() / 3);
  std::unique_ptr<CEncoder> chain = edit.addImage(samples.width(), samples.height(), layout.bits, false,
                                                  paletteCount ? palette.data() : nullptr, paletteCount, mask);
  if (!chain) return nullptr;
  const int width = samples.width();
  // The length without the padding QImage adds to align its scan lines to 4 bytes. At width 10 a
  // 1-bit row is (10 + 7) / 8 = 2 bytes and an RGB row 30, though the scan lines take 4 and 32.
  const std::size_t rowLength = layout.bits == 1   ? static_cast<std::size_t>((width + 7) / 8)
                                : layout.bits == 8 ? static_cast<std::size_t>(width)
                                                   : static_cast<std::size_t>(width) * 3;
  std::vector<std::uint8_t> rgb(layout.alpha ? rowLength : 0);
  for (int y = 0; y < samples.height(); ++y) {
    const uchar* row = samples.constScanLine(y);
    if (layout.alpha) {
      for (int x = 0; x < width; ++x) std::copy_n(row + x * 4, 3, rgb.begin() + x * 3);
      row = rgb.data();
    }
    if (!putRow(*chain, row, rowLength)) {
      CEncoder::discardChain(std::move(chain));
      return nullptr;
    }
  }
  return chain;
}

// Whether the bytes are a JPEG whose frame header names three components (ITU-T T.81, B.2.2).
bool isThreeComponentJpeg(const QByteArray& bytes) {
  // Reads past the end give 0, so short input fails the signature test instead of overrunning.
  const auto at = [&](qsizetype i) { return i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : 0; };
  if (at(0) != 0xFF || at(1) != 0xD8) return false;
  for (qsizetype i = 2; i + 9 < bytes.size();) {
    if (at(i) != 0xFF) return false;
    const std::uint8_t marker = at(i + 1);
    // Extra 0xFF bytes may fill the space before a marker; step over one at a time.
    if (marker == 0xFF) {
      ++i;
      continue;
    }
    // C4, C8 and CC lie within the frame header range but mark other segments, so they are skipped
    // by length like the rest.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    // From the marker's 0xFF: 2 bytes of marker, 2 of length, 1 of precision, 2 of height and 2 of
    // width put the component count at offset 9.
    if (frame) return at(i + 9) == 3;
    // The length counts its own two bytes but not the marker: a segment at 2 with length 16 leads
    // to 2 + 2 + 16 = 20.
    i += 2 + (at(i + 2) << 8 | at(i + 3));
  }
  return false;
}

// A chain holding the JPEG file's bytes as they stand, or null when it is no three-component JPEG or a piece was
// refused.
std::unique_ptr<CEncoder> passJpegThrough(XDocEdit& edit, const QString& path, const QImage& image) {
  // Decided by the name before the file is opened; a JPEG named otherwise, such as .jpeg, goes in
  // as decoded samples through writeImage.
  if (!path.right(4).toLower().endsWith(QStringLiteral(".jpg"))) return nullptr;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  const QByteArray head = file.read(65536);
  // The header must lie within the first 65536 bytes, or the picture is written from its samples.
  // Rewinding makes the copy below start at the file's first byte.
  if (!isThreeComponentJpeg(head) || !file.seek(0)) return nullptr;
  std::unique_ptr<CEncoder> chain = edit.addImage(image.width(), image.height(), 24, true, nullptr, 0, 0);
  if (!chain) return nullptr;
  for (QByteArray piece; !(piece = file.read(kFilePiece)).isEmpty();) {
    if (!putRow(*chain, reinterpret_cast<const std::uint8_t*>(piece.constData()),
                static_cast<std::size_t>(piece.size()))) {
      CEncoder::discardChain(std::move(chain));
      return nullptr;
    }
  }
  return chain;
}

std::unique_ptr<CEncoder> writeImageFile(XDocEdit& edit, const QString& path) {
  // Decoded even for a JPEG that passes through: the decoded picture supplies the width and
  // height, and an unreadable file stops here before any chain is opened.
  const QImage image(path);
  if (image.isNull()) return nullptr;
  if (std::unique_ptr<CEncoder> chain = passJpegThrough(edit, path, image)) return chain;
  return writeImage(edit, image);
}

}  // namespace

// The image becomes an object of the writer at once; the result is its number, or 0 on failure.
int CPDFBook::AddImageXObject(const QImage& image) {
  XDocEdit* edit = GetEditContext();
  if (!IsOpen() || !edit || !edit->getWriter() || image.isNull()) return 0;
  std::unique_ptr<CEncoder> chain = writeImage(*edit, image);
  return chain ? finishIntoObject(*edit, std::move(chain)) : 0;
}

int CPDFBook::AddImageXObjectFromFile(const QString& path) {
  XDocEdit* edit = GetEditContext();
  if (!IsOpen() || !edit || !edit->getWriter()) return 0;
  std::unique_ptr<CEncoder> chain = writeImageFile(*edit, path);
  return chain ? finishIntoObject(*edit, std::move(chain)) : 0;
}

// Unlike AddImageXObject, leaves the chain unfinished and releases it to the edit context. The
// result is what addEncoder returns, not the number of an object made here.
int CPDFBook::AddStampImage(const QImage& image) {
  XDocEdit* edit = GetEditContext();
  if (!IsOpen() || !edit || !edit->getWriter() || image.isNull()) return 0;
  std::unique_ptr<CEncoder> chain = writeImage(*edit, image);
  return chain ? edit->addEncoder(chain.release()) : 0;
}

int CPDFBook::AddStampImageFromFile(const QString& path) {
  XDocEdit* edit = GetEditContext();
  if (!IsOpen() || !edit || !edit->getWriter()) return 0;
  std::unique_ptr<CEncoder> chain = writeImageFile(*edit, path);
  return chain ? edit->addEncoder(chain.release()) : 0;
}

// Needs no writer check of its own; the path is turned into UTF-8 and the page number goes on as
// given.
int CPDFBook::ImportPageAsForm(const QString& path, int page) {
  XDocEdit* edit = GetEditContext();
  if (!IsOpen() || !edit) return 0;
  return edit->importPageAsForm(GString(CStringToUtf8(path)), page);
}
