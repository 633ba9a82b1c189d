/*
 * Opens a small generated document as a book, adds pictures, files and attachments to it, and
 * checks the PDF objects that come out. The add calls return object numbers, and the fixture looks
 * these up in the book's writer, so the image tests see new objects before anything is saved.
 * Attachments are checked in a saved copy instead, read back by a separate PDFDoc. The last test
 * puts known values in the catalog and in an information dictionary and checks what the getters
 * return, also for short or null buffers.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <cstdio>
#include <regex>

#include "book/core/facade/pdf_book.h"
#include "book/layout/drawing/draw_fixture.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/attachments/embedded_files.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/incremental_writer.h"

namespace {

// Reads the stream as stored, before its filter is undone, so an embedded JPEG can be compared
// with its file. The loop variable is an int because a 0xFF byte must stay apart from EOF.
std::string rawBytes(const Object& stream) {
  Stream* raw = stream.getStream()->getUndecodedStream();
  raw->reset();
  std::string out;
  for (int c; (c = raw->getChar()) != EOF;) out += static_cast<char>(c);
  return out;
}

class BookImages : public ::testing::Test {
 protected:
  explicit BookImages(const std::string& catalogEntries = {})
      : drawn_(drawtest::MarkedPages(drawtest::Uniform(1, 300, 300), catalogEntries), 1, 100) {}

  CPDFBook& book() { return drawn_.book(); }
  QString path(const QString& name) { return drawn_.surroundings().path(name); }
  // Looks in the writer for the new object; a number it does not hold gives a null Object.
  Object object(int num) {
    XEditObj* held = book().GetWriter()->findObject(num);
    return held ? held->currentValue() : Object::null();
  }
  Dict* dictOf(int num) { return object(num).streamGetDict(); }

 private:
  drawtest::DrawnBook drawn_;
};

TEST_F(BookImages, PicturesBecomeImagesBySampleLayout) {
  QImage argb(4, 3, QImage::Format_ARGB32);
  // Half-transparent colour: the alpha has no place among the RGB samples, so it must come out as
  // a separate 8-bit grey SMask.
  argb.fill(qRgba(10, 20, 30, 128));
  const int withAlpha = book().AddImageXObject(argb);
  ASSERT_GT(withAlpha, 0);
  Dict* image = dictOf(withAlpha);
  EXPECT_TRUE(image->lookup("ColorSpace").isName("DeviceRGB"));
  const Object mask = image->lookup("SMask");
  ASSERT_TRUE(mask.isStream());
  EXPECT_EQ(mask.streamGetDict()->lookup("BitsPerComponent").getInt(), 8);
  EXPECT_TRUE(mask.streamGetDict()->lookup("ColorSpace").isName("DeviceGray"));

  QImage mono(10, 2, QImage::Format_MonoLSB);
  mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 255)});
  // Index 1 is blue in the colour table, so the whole picture is blue.
  mono.fill(1);
  Dict* bits = dictOf(book().AddImageXObject(mono));
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(bits->lookup("BitsPerComponent").getInt(), 1);
  // Element 3 of an Indexed colour space is its palette: white as FF FF FF, then blue as 00 00 FF.
  // The length 6 is given because a plain C string would end at the first zero byte.
  EXPECT_EQ(bits->lookup("ColorSpace").arrayGet(3).getString().view(), std::string_view("\xff\xff\xff\0\0\xff", 6));
  EXPECT_TRUE(bits->lookup("Filter").isName("CCITTFaxDecode"));

  // Greyscale input gets no grey colour space of its own: it is stored as RGB.
  QImage gray(5, 5, QImage::Format_Grayscale8);
  gray.fill(100);
  EXPECT_TRUE(dictOf(book().AddImageXObject(gray))->lookup("ColorSpace").isName("DeviceRGB"));
}

TEST_F(BookImages, OnlyAColourJpegNamedJpgGoesInByteForByte) {
  QImage picture(16, 8, QImage::Format_RGB32);
  picture.fill(qRgb(200, 30, 40));
  struct Case {
    QString name;
    const char* format;
    QImage::Format samples;
    bool passed;
  };
  // The first row meets the conditions: a jpg extension, here in capitals, JPEG data and colour
  // samples. The other rows break one condition apiece: the extension is jpeg, the samples are
  // grey, or the data is PNG under a jpg name.
  for (const Case& c :
       {Case{"photo.JPG", "JPEG", QImage::Format_RGB32, true}, Case{"photo.jpeg", "JPEG", QImage::Format_RGB32, false},
        Case{"gray.jpg", "JPEG", QImage::Format_Grayscale8, false},
        Case{"renamed.jpg", "PNG", QImage::Format_RGB32, false}}) {
    SCOPED_TRACE(c.name.toStdString());
    const QString file = path(c.name);
    ASSERT_TRUE(picture.convertToFormat(c.samples).save(file, c.format));
    const int num = book().AddImageXObjectFromFile(file);
    ASSERT_GT(num, 0);
    const Object stream = object(num);
    EXPECT_EQ(stream.streamGetDict()->lookup("Filter").isName("DCTDecode"), c.passed);
    QFile bytes(file);
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
    // Equal bytes mean the file went in without being encoded again; in the other rows they must
    // differ.
    EXPECT_EQ(rawBytes(stream) == bytes.readAll().toStdString(), c.passed);
    EXPECT_EQ(stream.streamGetDict()->lookup("Width").getInt(), 16);
  }
  EXPECT_EQ(book().AddImageXObjectFromFile(path("missing.jpg")), 0);

  // Pending images are numbered from 1000 in their edit context.
  EXPECT_EQ(book().AddStampImage(picture), XDocEdit::kFirstId);
  // Images from memory and from files draw on one counter: the first took 1000, so this one gets
  // 1001.
  EXPECT_EQ(book().AddStampImageFromFile(path("photo.JPG")), XDocEdit::kFirstId + 1);
}

TEST_F(BookImages, AttachmentsTakeTheFileNameAndPendingStreamsAnId) {
  const QString file = path("notes.txt");
  ASSERT_TRUE(booktest::writeFile(file, "some notes"));
  EXPECT_NE(book().AddEmbeddedFile(file), 0);
  EXPECT_EQ(book().AddEmbeddedFile(path("absent.txt")), 0);
  EXPECT_GE(book().AddFileAttachmentStream(file), XDocEdit::kFirstId);
  // The command that attaches the file marks the book changed.
  book().SetModified(true);
  const QString saved = path("saved.pdf");
  ASSERT_NE(book().SaveAs(saved), 0);
  PDFDoc doc{GString(saved.toStdString())};
  // Neither the absent file nor the pending stream counts: the one entry comes from
  // AddEmbeddedFile.
  ASSERT_EQ(doc.getCatalog()->getNumEmbeddedFiles(), 1);
  // The file's times are PDF dates, "D:YYYYMMDDHHmmSS" with the zone, as the attachments pane and other readers parse.
  EmbeddedFiles* files = book().GetEmbeddedFiles();
  ASSERT_NE(files, nullptr);
  for (const std::optional<GString>& date : {files->getCreationDate(0), files->getModDate(0)}) {
    ASSERT_TRUE(date.has_value());
    const std::string text(date->view());
    // For example, D:20110807152334+09'00' matches, while a zone written as Z would not.
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(D:\d{14}[-+]\d\d'\d\d')"))) << text;
  }
  if (std::FILE* pipe = ::popen(("qpdf --check " + saved.toStdString() + " >/dev/null 2>&1").c_str(), "r")) {
    EXPECT_EQ(::pclose(pipe), 0);
  }
}

class BookValues : public BookImages {
 protected:
  // The middle colour entry is the string (1.5), not a number, and the last flag is the integer 1,
  // so the getters meet values of the wrong type.
  BookValues()
      : BookImages(
            "/PieceInfo << /DorodOdiziz << /Private << /Subtitle.Highlight.Color [255 (1.5) 0] "
            "/Subtitle.Highlight.Alpha 77 /QA.CheckOnClick 1 >> >> >>") {}
};

TEST_F(BookValues, PrivateValuesAndInformationEntriesReadAsStored) {
  // -1 marks slots the getter leaves alone. With a null target it returns the array's length, 3;
  // with a buffer it returns how many entries it stored, 2, and the string's slot keeps its -1.
  int rgb[3] = {-1, -1, -1};
  EXPECT_EQ(book().GetSubtitleHighlightColor(nullptr), 3);
  EXPECT_EQ(book().GetSubtitleHighlightColor(rgb), 2);
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[1], -1);
  EXPECT_EQ(rgb[2], 0);
  EXPECT_EQ(book().GetSubtitleHighlightAlpha(), 77);
  // Stored as an integer, not a boolean.
  EXPECT_EQ(book().GetQACheckOnClick(), -1);
  EXPECT_TRUE(book().GetSecurityDescription().isEmpty());
  EXPECT_TRUE(book().GetSecurityMethodName().isEmpty());
  EXPECT_TRUE(book().GetSecurityFilterName().isEmpty());

  Object info = Object::dict();
  // FE FF marks big-endian UTF-16, so the title is the two characters U+C774 and U+B984.
  info.dictAdd("Title", Object::string(GString("\xFE\xFF\xC7\x74\xB9\x84", 6)));
  // The x filling shows whether a terminator is written: without one, the string read back would
  // run on into the old letters.
  char16_t buffer[8] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(book().GetFileInfoValue("Title", &info, nullptr, 0), 2);
  EXPECT_EQ(book().GetFileInfoValue("Title", &info, buffer, 8), 2);
  EXPECT_EQ(std::u16string(buffer), u"\uC774\uB984");
  // The size counts the terminator, so room for 2 holds one character and its zero. A size of 0
  // writes nothing, not even the terminator, as the x below shows.
  EXPECT_EQ(book().GetFileInfoValue("Title", &info, buffer, 2), 1);
  EXPECT_EQ(std::u16string(buffer), u"\uC774");
  buffer[0] = u'x';
  EXPECT_EQ(book().GetFileInfoValue("Title", &info, buffer, 0), 0);
  EXPECT_EQ(buffer[0], u'x');
  EXPECT_EQ(book().GetFileInfoValue("Author", &info, buffer, 8), 0);

  const QString filePath = book().GetFilePath();
  EXPECT_EQ(book().GetFileInfoValue("_FILE_PATH_", nullptr, nullptr, 0), filePath.size());
  // The length comes as decimal digits; 8 units leave room for seven of them and a terminator,
  // enough for a file below 10,000,000 bytes.
  const int length = book().GetFileInfoValue("_FILE_LENGTH_", nullptr, buffer, 8);
  EXPECT_EQ(QString::fromStdU16String(std::u16string(buffer, static_cast<std::size_t>(length))).toLongLong(),
            QFile(filePath).size());

  // Read over a stream, as from an address: the path is not told.
  const QString copy = path("remote.pdf");
  ASSERT_TRUE(QFile::copy(filePath, copy));
  ASSERT_EQ(book().OpenFileAsStream("remote", copy), 1);
  EXPECT_EQ(book().GetFileInfoValue("_FILE_PATH_", nullptr, nullptr, 0), 0);
  EXPECT_GT(book().GetFileInfoValue("_FILE_LENGTH_", nullptr, nullptr, 0), 0);
}

}  // namespace
