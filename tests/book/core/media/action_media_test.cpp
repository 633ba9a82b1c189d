/*
 * Checks how a media action of a PDF is turned into a playable record: where its clip is found or
 * copied to, which kind it is, and how it wants to be shown. Most tests write raw PDF objects
 * through a builder, close and open the file, parse the action by its object number, prepare it,
 * and compare the record and the temporary folder's listing. Objects have to be added before
 * `open()`, and actions can be fetched only after it. The content type test needs no document, and
 * the rich media test calls the two readers directly on fetched objects. Nothing is shared between
 * tests, since each document has its own temporary directory.
 */
#include "book/core/media/action_media.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "engine/annot/action/link_action.h"
#include "engine/annot/media/link_rendition.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/xref/xref.h"
#include "support/book/book_documents.h"
#include "support/pdf_builder.h"
#include "support/zip_builder.h"

namespace {

// A document whose objects the test writes, opened by the engine; actions are parsed from its objects.
class MediaDocument {
 public:
  MediaDocument() : folder_(dir_.path() + "/temp") { QDir().mkpath(folder_); }

  PdfBuilder& pdf() { return pdf_; }
  // Ends the file with a one-page catalog and opens it.
  void open() {
    // The catalog and cross-reference table come last, so an object added to the builder after
    // this never reaches the file on disk.
    const int catalog = pdf_.catalogWithPages(1);
    pdf_.xrefTable(catalog);
    path_ = dir_.path() + "/doc.pdf";
    ASSERT_TRUE(booktest::writeFile(path_, pdf_.bytes()));
    doc_ = std::make_unique<PDFDoc>(GString(path_.toStdString()));
    ASSERT_TRUE(doc_->isOk());
  }
  // Parses the object anew on each call, so every caller gets its own record. Returns null when
  // the object does not parse to a media action. The number must be that of an object of
  // generation 0.
  std::unique_ptr<LinkMedia> action(int number) {
    const Object ref = Object::ref(number, 0);
    auto parsed = LinkAction::parseAction(ref.fetch(doc_->getXRef()), ref);
    auto* media = dynamic_cast<LinkMedia*>(parsed.get());
    if (!media) return nullptr;
    // `media` and `parsed` point to the same object; without the release both owners would delete
    // it.
    parsed.release();
    std::unique_ptr<LinkMedia> result(media);
    // The parsed objects do not say where the document lies, so the record is told here; the tests
    // expect relative clip names to resolve in this file's folder.
    result->getRendition().documentPath = path_.toStdU16String();
    return result;
  }
  // Prepares the action's record as the executor does.
  std::unique_ptr<LinkMedia> prepared(int number) {
    std::unique_ptr<LinkMedia> media = action(number);
    // Copies and unpacked packages go below `folder_`, apart from the document, so that
    // `tempEntries()` lists only what the preparation left behind.
    if (media) PrepareActionMedia(doc_->getXRef(), *media, folder_);
    return media;
  }
  Object fetch(int number) const { return doc_->getXRef()->fetch(number, 0); }
  QString dir() const { return dir_.path(); }
  QString folder() const { return folder_; }
  QStringList tempEntries() const { return QDir(folder_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

 private:
  // Declared first because `folder_` is built from its path, and so destroyed last: the document
  // is closed before the directory is removed.
  QTemporaryDir dir_;
  QString folder_;
  QString path_;
  PdfBuilder pdf_;
  std::unique_ptr<PDFDoc> doc_;
};

// The screen annotation that a rendition plays in, as a reference.
std::string screenOf(PdfBuilder& pdf) {
  // Adds the annotation at once and returns only the reference text. As an argument it is
  // evaluated before the enclosing `object()` call, so the annotation gets its number before the
  // action that names it.
  return std::to_string(pdf.object("<< /Type /Annot /Subtype /Screen /Rect [0 0 10 10] >>")) + " 0 R";
}

// A rendition action of one clip: the clip's file entry, content type and extra clip entries are the test's.
int renditionOf(PdfBuilder& pdf, const std::string& fileEntry, const std::string& type, const std::string& clipExtra,
                const std::string& renditionExtra = {}) {
  // `clipExtra` lands inside the clip dictionary, next to its data, which is where the tests put
  // the /TF copy permission. The number returned below is the action's, not the rendition's.
  const int rendition = pdf.object("<< /S /MR /C << /S /MCD /CT (" + type + ") /D " + fileEntry + " " + clipExtra +
                                   " >> " + renditionExtra + " >>");
  return pdf.object("<< /S /Rendition /OP 0 /AN " + screenOf(pdf) + " /R " + std::to_string(rendition) + " 0 R >>");
}

// Writes the stream as an object of its own but returns the file specification as text, to be
// placed directly in the clip. The name goes into a PDF string unescaped, so unbalanced
// parentheses or a backslash would change it.
std::string embeddedFile(PdfBuilder& pdf, const std::string& name, const std::string& bytes) {
  const int stream = pdf.stream("/Type /EmbeddedFile", bytes);
  return "<< /Type /Filespec /F (" + name + ") /EF << /F " + std::to_string(stream) + " 0 R >> >>";
}

QString readAll(const QString& path) {
  // Latin-1 maps each byte to one character, so binary content survives the trip through QString
  // and back. The marker keeps a missing file apart from an empty one.
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QStringLiteral("<missing>");
}

}  // namespace

// An embedded MP3 that the document lets the viewer copy becomes one file of the same bytes.
TEST(ActionMedia, WritesAnEmbeddedClipIntoOneIdenticalFile) {
  MediaDocument doc;
  std::string song(10000, '\0');
  // As 7 is odd, every 256 bytes run through all byte values, zeros and line ends included, so a
  // copy that stops at a zero or translates line ends would differ.
  for (std::size_t i = 0; i < song.size(); ++i) song[i] = static_cast<char>((i * 7) & 0xff);
  const int action =
      renditionOf(doc.pdf(), embeddedFile(doc.pdf(), "song", song), "audio/mpeg", "/P << /TF (TEMPACCESS) >>");
  doc.open();
  std::unique_ptr<LinkMedia> media = doc.prepared(action);
  ASSERT_TRUE(media);
  const MediaRendition& record = media->getRendition();
  EXPECT_TRUE(record.prepared);
  EXPECT_EQ(record.kind, 6);
  EXPECT_TRUE(record.isTemporary);
  const QString path = QString::fromStdU16String(record.filePath);
  // The embedded name is just "song", so the extension cannot have come from it.
  EXPECT_TRUE(path.endsWith(".mp3")) << path.toStdString();
  EXPECT_EQ(doc.tempEntries(), QStringList{QFileInfo(path).fileName()});
  EXPECT_EQ(readAll(path).toLatin1().toStdString(), song);
}

// The permission is about copies of embedded media: without it an embedded clip gets no path, while a file beside
// the document and an address are still found. Only a leading scheme makes an address.
TEST(ActionMedia, ResolvesOutsideFilesWhateverThePermission) {
  MediaDocument doc;
  const int embedded = renditionOf(doc.pdf(), embeddedFile(doc.pdf(), "a.mp3", "data"), "audio/mpeg", "");
  // Four backslashes here are two in the file, which a PDF string reads as one: the name is
  // clips\near.mp3, and the expected path has a forward slash instead.
  const int beside = renditionOf(doc.pdf(), "<< /F (clips\\\\near.mp3) >>", "audio/mpeg", "");
  // The upper-case scheme shows that case does not matter for recognising an address, and that the
  // address is handed on unchanged.
  const int address = renditionOf(doc.pdf(), "<< /F (HTTPS://example.com/a.mp4) >>", "video/mp4", "");
  // Contains "http", but not at the start. No such file is created either, so its path is expected
  // without the file existing.
  const int lookalike = renditionOf(doc.pdf(), "<< /F (myhttp.mp3) >>", "audio/mpeg", "/P << /TF (TEMPNEVER) >>");
  doc.open();
  ASSERT_TRUE(QDir().mkpath(doc.dir() + "/clips"));
  ASSERT_TRUE(booktest::writeFile(doc.dir() + "/clips/near.mp3", "x"));

  auto pathOf = [&](int action) {
    std::unique_ptr<LinkMedia> media = doc.prepared(action);
    return media ? QString::fromStdU16String(media->getRendition().filePath) : QStringLiteral("<no action>");
  };
  EXPECT_EQ(pathOf(embedded), "");
  EXPECT_TRUE(doc.tempEntries().isEmpty());
  EXPECT_EQ(pathOf(beside), doc.dir() + "/clips/near.mp3");
  EXPECT_EQ(pathOf(address), "HTTPS://example.com/a.mp4");
  EXPECT_EQ(pathOf(lookalike), doc.dir() + "/myhttp.mp3");
}

// A zipped package becomes a folder of its files; an entry that climbs out of it is not written anywhere.
TEST(ActionMedia, UnpacksAPackageIntoAFolderAndNowhereElse) {
  ZipBuilder zip;
  zip.add({"index.html", "<p>hello</p>"});
  // Placed between two good entries, so the test also shows that unpacking goes on after the
  // refused one.
  zip.add({"../escaped.txt", "outside"});
  zip.add({"img/a.txt", "inside"});
  const std::vector<std::uint8_t> bytes = zip.build();
  MediaDocument doc;
  const int action = renditionOf(doc.pdf(), embeddedFile(doc.pdf(), "", std::string(bytes.begin(), bytes.end())),
                                 "application/vnd.velto.zip-animation", "/P << /TF (TEMPALWAYS) >>");
  doc.open();
  std::unique_ptr<LinkMedia> media = doc.prepared(action);
  ASSERT_TRUE(media);
  const MediaRendition& record = media->getRendition();
  EXPECT_EQ(record.kind, 17);
  EXPECT_EQ(record.fileName, u"untitled.zip");
  const QString folder = QString::fromStdU16String(record.filePath);
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_EQ(readAll(folder + "/index.html"), "<p>hello</p>");
  EXPECT_EQ(readAll(folder + "/img/a.txt"), "inside");
  // The package's folder lies directly in the temporary folder, so one step up would land here;
  // the next check covers one step further.
  EXPECT_FALSE(QFile::exists(doc.folder() + "/escaped.txt"));
  EXPECT_FALSE(QFile::exists(doc.dir() + "/escaped.txt"));
  // The archive itself is gone: only the folder is left.
  EXPECT_EQ(doc.tempEntries(), QStringList{QFileInfo(folder).fileName()});
}

// Clip times, play and screen parameters of the media rendition, whether the action refers to it or holds it.
TEST(ActionMedia, ReadsTheRenditionsPresentationWishes) {
  for (const bool direct : {false, true}) {
    SCOPED_TRACE(direct ? "rendition inside the action" : "rendition by reference");
    MediaDocument doc;
    const std::string seconds = "<< /S /T /T << /S /S /V 4 >> >>";
    // A section clip wraps the data clip and gives only a begin, /B, with no end.
    const int section = doc.pdf().object("<< /S /MCS /D << /S /MCD /CT (audio/wav) /D << /F (a.wav) >> >> /BE << /B " +
                                         seconds + " >> >>");
    const std::string rendition =
        "<< /S /MR /N (Clip) /C " + std::to_string(section) +
        " 0 R /P << /BE << /D << /S /F >> /V 50.7 /RC 2 /C true >> >>"
        " /SP << /BE << /W 0 /B [1 0.5 0] /F << /D [320 240] /P 2 /R 1 /TT [(en) (English) () (Plain)] >> >> >> >>";
    // The builder is called only for the reference form, so each file holds the rendition in one
    // form alone.
    const std::string entry = direct ? rendition : std::to_string(doc.pdf().object(rendition)) + " 0 R";
    const int action = doc.pdf().object("<< /S /Rendition /OP 0 /AN " + screenOf(doc.pdf()) + " /R " + entry + " >>");
    doc.open();
    std::unique_ptr<LinkMedia> media = doc.prepared(action);
    ASSERT_TRUE(media);
    const MediaRendition& record = media->getRendition();
    EXPECT_EQ(record.startTime, 4);
    EXPECT_EQ(record.subtitleDuration, -1) << "a clip without an end plays to the end; the play parameters say forever";
    // 50.7 is cut to 50; rounding would give 51.
    EXPECT_EQ(record.volume, 50);
    EXPECT_EQ(record.repeatCount, 2);
    EXPECT_TRUE(record.showControls);
    EXPECT_EQ(record.windowType, 0);
    EXPECT_EQ(record.backgroundRed, 255);
    // Half of 255 is 127.5, cut down to 127 as well.
    EXPECT_EQ(record.backgroundGreen, 127);
    EXPECT_EQ(record.backgroundBlue, 0);
    EXPECT_EQ((std::vector<int>(record.floatingRect, record.floatingRect + 4)), (std::vector<int>{0, 0, 320, 240}));
    EXPECT_EQ(record.position, 2);
    EXPECT_EQ(record.resizable, 1);
    EXPECT_EQ(record.title, u"Plain") << "an empty language wants the pair without one";
  }
}

// Same kind of section as above but without play parameters: the duration is 0 here, and -1 only
// where those ask for forever.
TEST(ActionMedia, AClipWithABeginAndNoEndPlaysToTheEnd) {
  MediaDocument doc;
  const int section = doc.pdf().object(
      "<< /S /MCS /D << /S /MCD /CT (audio/wav) /D << /F (a.wav) >> >> /BE << /B << /S /T /T << /S /S /V 7 >> >> >> "
      ">>");
  const int rendition = doc.pdf().object("<< /S /MR /C " + std::to_string(section) + " 0 R >>");
  const int action = doc.pdf().object("<< /S /Rendition /OP 0 /AN " + screenOf(doc.pdf()) + " /R " +
                                      std::to_string(rendition) + " 0 R >>");
  doc.open();
  std::unique_ptr<LinkMedia> media = doc.prepared(action);
  ASSERT_TRUE(media);
  const MediaRendition& record = media->getRendition();
  EXPECT_EQ(record.startTime, 7);
  EXPECT_EQ(record.subtitleDuration, 0);
}

TEST(ActionMedia, MapsContentTypesToKinds) {
  struct Case {
    const char* type;
    int kind;
    const char16_t* extension;
  } cases[] = {{"audio/x-mp3", 6, u"mp3"},      {"video/mp4", 7, u"mp4"},
               {"image/png", 19, u"png"},       {"image/tiff", 19, u"image"},
               {"application/pdf", 20, u"pdf"}, {"http/link", 13, u"url"},
               {"Audio/MPEG", 0, u"keep"},      {"application/vnd.velto.zip-html", 18, u"zip"}};
  // Row 6 is the type that is not recognised, as matching minds case. Its extension is the
  // starting value for every row, so a recognised type must replace it while this one leaves it
  // alone. The index has to follow if rows are moved.
  const std::u16string keep = cases[6].extension;
  for (const Case& c : cases) {
    MediaRendition record;
    record.extension = keep;
    LookupMediaType(record, c.type);
    EXPECT_EQ(record.kind, c.kind) << c.type;
    EXPECT_EQ(record.extension, c.extension) << c.type;
  }
}

// Rich media settings give a floating, resizable window of their default size; a title is chosen by language.
TEST(ActionMedia, ReadsRichMediaWindowsAndTitlesByLanguage) {
  MediaDocument doc;
  const int settings = doc.pdf().object(
      "<< /Activation << /Presentation << /Window << /Width << /Default 640 /Max 900 >> /Height << /Default 480 >> "
      ">> >> >> >>");
  const int screen = doc.pdf().object("<< /BE << /W 0 /F << /TT [(en) (English) (ko-KR) (Korean) () (Plain)] >> >> >>");
  doc.open();
  MediaRendition record;
  // Fills the same record that the screen parameters are read into next; the title lookup there
  // starts from the language it holds now.
  ReadRichMediaSettings(doc.fetch(settings), record);
  // The size is taken from the /Default entries, so the width is 640 and not the /Max of 900.
  EXPECT_EQ(record.windowType, 0);
  EXPECT_EQ((std::vector<int>(record.floatingRect, record.floatingRect + 4)), (std::vector<int>{0, 0, 640, 480}));
  EXPECT_EQ(record.resizable, 1);
  EXPECT_EQ(record.position, 4);
  EXPECT_EQ(record.titleLanguage, u"ko");
  ASSERT_TRUE(ReadMediaScreenParams(doc.fetch(screen), record));
  EXPECT_EQ(record.title, u"Korean") << "no pair is exactly ko, one starts with it";
  // The language becomes that of the pair chosen, no longer the one asked for.
  EXPECT_EQ(record.titleLanguage, u"ko-KR");
}
