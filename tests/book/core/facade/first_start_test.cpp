#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <map>

#include "book/core/archive/zip_archive.h"
#include "book/core/context/book_type.h"
#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/startup/engine_environment.h"
#include "engine/graphics/font/config/global_params.h"
#include "platform/settings/settings_store.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"

namespace {

// The resource archive the build made beside the test programs.
QByteArray resourceArchive() {
  const QString exe = QFileInfo("/proc/self/exe").symLinkTarget();
  QFile file(QFileInfo(exe).absolutePath() + "/../resources.zip");
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below the folder, with what tells a rewrite: the inode (a rename gives a new one) and the time.
std::map<QString, std::pair<ino_t, std::int64_t>> filesBelow(const QString& folder) {
  std::map<QString, std::pair<ino_t, std::int64_t>> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    struct stat info {};
    if (::stat(path.toUtf8().constData(), &info) == 0) {
      files[path] = {info.st_ino, info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
    }
  }
  return files;
}

// Dark pixels of the image in the rows [top, bottom).
int inkInRows(const QImage& image, int top, int bottom) {
  int ink = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
  }
  return ink;
}

// One start of the program as far as documents go: unpack the archive, build the engine's settings, open and draw a
// page with a base font and a Korean font that the file does not embed, and close again.
void startOpenDrawAndClose(const QString& data, const QString& document) {
  const QByteArray archive = resourceArchive();
  ASSERT_FALSE(archive.isEmpty());
  EXPECT_EQ(extractZipBytes(std::span(reinterpret_cast<const std::uint8_t*>(archive.constData()),
                                      static_cast<std::size_t>(archive.size())),
                            data + "/Resource"),
            zip_result::kDone);
  ASSERT_EQ(InitEngineEnvironment(data, data), 1);
  {
    FakeBookPrompts prompts;
    auto book = CPDFBook::Create(book_type::kReader);
    book->SetPrompts(&prompts);
    ASSERT_NE(book->OpenFile(document), 0);
    for (const bool canvas : {false, true}) {
      const QImage image = book->GetMyPDF()->RenderPage(canvas, 1, 72, 0, 0, nullptr, 0, nullptr, nullptr);
      ASSERT_EQ(image.height(), 400) << "canvas " << canvas;
      EXPECT_GT(inkInRows(image, 55, 105), 400) << "Helvetica, canvas " << canvas;
      EXPECT_GT(inkInRows(image, 200, 255), 400) << "Korean, canvas " << canvas;
    }
    EXPECT_TRUE(prompts.messages.empty());
  }
  ReleaseEngineEnvironment();
}

TEST(FirstStart, UnpacksDrawsUnembeddedFontsAndRewritesNothingTheSecondTime) {
  if (globalParams) GTEST_SKIP() << "the engine settings already exist in this process";
  QTemporaryDir home;
  const QString data = home.path() + "/data";
  ASSERT_TRUE(QDir().mkpath(data));
  const QString document = home.path() + "/page.pdf";
  ASSERT_TRUE(booktest::writeFile(document, booktest::helveticaAndKoreanDocument()));
  auto store = std::make_shared<velto::platform::SettingsStore>(data + "/settings");
  velto::platform::SettingsStore::setApplication(store);

  startOpenDrawAndClose(data, document);
  const auto first = filesBelow(home.path());
  EXPECT_TRUE(QFileInfo::exists(data + "/Resource/Fonts/FontMap"));
  for (const auto& [path, stamp] : first) EXPECT_FALSE(path.endsWith(".cfg")) << path.toStdString();

  // A second start finds everything in place.
  store->reload();
  startOpenDrawAndClose(data, document);
  const auto second = filesBelow(home.path());
  std::vector<std::string> rewritten;
  for (const auto& [path, stamp] : second) {
    const auto before = first.find(path);
    if (before == first.end() || before->second != stamp) rewritten.push_back(path.toStdString());
  }
  EXPECT_EQ(rewritten, std::vector<std::string>());
  EXPECT_EQ(second.size(), first.size());
  velto::platform::SettingsStore::setApplication(nullptr);
}

}  // namespace
