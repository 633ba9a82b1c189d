/*
 * A loopback server offers skin files and bitmaps under /skins/, and LoadSkinFromUrl brings them
 * into a temporary skin folder. The tests then look at three things: the answer (1 for a loaded
 * skin, 0 for a failed one), the name of the current skin, and the files left on disk. The
 * server's request log shows what was fetched and what was taken from the folder. Folder and
 * current skin name are global settings, so the fixture saves and restores both.
 */
#include "book/core/skins/skin_download.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <string>

#include "book/core/archive/zip_archive.h"
#include "book/core/skins/skin_location.h"
#include "book/core/skins/skin_profile.h"
#include "book/layout/drawing/page_turn_handles.h"
#include "book/net/net_test_support.h"

using net_test::LoopbackServer;

namespace {

// A small bitmap of one colour, and the digest name a skin gives it.
struct SkinImage {
  std::string bytes;
  std::string name;
};

// The bitmap is encoded in memory because the server needs the bytes and the name needs their
// digest. Changing the colour or the size changes the bytes and with them the name, so the images
// of one skin do not collide.
SkinImage MakeSkinImage(QRgb colour, int width = 6, int height = 4) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  std::string data(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return {data, DigestText({reinterpret_cast<const std::uint8_t*>(data.data()), data.size()}) + ".bmp"};
}

// A skin folder of its own for each test, emptied and restored after it.
class SkinDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    // The skin folder lies one level below the temporary root, so a name such as ../x would land
    // in the root, where a test can look for it.
    folder_ = root_.path() + "/Skin";
    QDir().mkpath(folder_);
    savedFolder_ = SkinLocation::folder();
    savedName_ = SkinLocation::fileName();
    SkinLocation::folder() = folder_;
    // Each test starts with no current skin, so a name found later was set by the load under test.
    SkinLocation::fileName() = QString();
  }
  void TearDown() override {
    SkinLocation::folder() = savedFolder_;
    SkinLocation::fileName() = savedName_;
  }

  // Counts requests whose path is exactly this one; a count that stays the same after a second
  // load proves the local copy was used.
  int timesAsked(const std::string& path) const {
    const auto seen = server_.requests();
    return static_cast<int>(std::count_if(seen.begin(), seen.end(), [&](const auto& s) { return s.path == path; }));
  }
  QString skinUrl(const std::string& name) const { return QString::fromStdString(server_.url("/skins/" + name)); }
  void serve(const std::string& name, const std::string& bytes) { server_.serve("/skins/" + name, {.bytes = bytes}); }

  QTemporaryDir root_;
  QString folder_;
  QString savedFolder_, savedName_;
  LoopbackServer server_;
};

TEST_F(SkinDownloadTest, SkinFromAServerBecomesCurrentWithEveryImage) {
  const SkinImage logo = MakeSkinImage(0xffff0000), plain = MakeSkinImage(0xff00ff00),
                  button = MakeSkinImage(0xff0000ff), popup = MakeSkinImage(0xff123456),
                  next = MakeSkinImage(0xff808080, 32, 16);
  for (const SkinImage* image : {&logo, &plain, &button, &popup, &next}) serve(image->name, image->bytes);
  // Each image hangs on a different section, so one that is skipped while collecting names is
  // missed below. The logo is named twice.
  serve("blue.skn", "[Logo]\nNormal=" + logo.name + "\nFullScreen=" + logo.name + "\n[Images]\nPlain=" + plain.name +
                        "\n[Buttons]\nNumOfButtons=2\n01=Open, 1, 2, 30, 20\n"
                        "[Button-01]\nType=bitmap\nPlain=" +
                        button.name +
                        "\n[Button-02]\nType=TEXT\nPlain=absent.bmp\n"
                        "[PopupButton-01]\nImg=" +
                        popup.name + "\n[PageTurnHandle]\nNext=" + next.name +
                        "\n[String]\nIDS_TITLE_DOWNLOADING=Fetching\n");

  ASSERT_EQ(LoadSkinFromUrl(skinUrl("blue.skn"), true), 1);
  EXPECT_EQ(SkinLocation::fileName(), "blue.skn");
  for (const SkinImage* image : {&logo, &plain, &button, &popup, &next})
    EXPECT_FALSE(LoadSkinImageFile(QString::fromStdString(image->name)).isNull()) << image->name;
  EXPECT_EQ(LoadSkinLogoImage("FullScreen").pixel(0, 0), 0xffff0000u);
  // The [Logo] section has no Splash entry, which gives a null image.
  EXPECT_TRUE(LoadSkinLogoImage("Splash").isNull());
  EXPECT_EQ(GetSkinString("IDS_TITLE_DOWNLOADING"), "Fetching");
  EXPECT_EQ(timesAsked("/skins/absent.bmp"), 0);  // a text button's images are not fetched

  // The skin's handle replaces the built-in one, drawn half transparent; the handles it does not name stay.
  const QImage handle = LoadPageTurnHandleImage(PageTurnHandle::kNext);
  EXPECT_EQ(handle.size(), QSize(32, 16));
  // Converting to plain ARGB32 makes pixel() return colour and alpha separately, whatever format
  // the handle was drawn in. One step of difference in red leaves room for rounding.
  const QRgb pixel = handle.convertToFormat(QImage::Format_ARGB32).pixel(10, 10);
  EXPECT_EQ(qAlpha(pixel), 0x7f);
  EXPECT_NEAR(qRed(pixel), 0x80, 1);
  const QImage skinnedPrev = LoadPageTurnHandleImage(PageTurnHandle::kPrev);
  // With no current skin the built-in handles are loaded. The previous-page handle must be the
  // same either way and the next-page handle must differ; the skinned images are taken before this
  // line for that reason.
  SkinLocation::fileName() = QString();
  EXPECT_EQ(skinnedPrev, LoadPageTurnHandleImage(PageTurnHandle::kPrev));
  EXPECT_NE(handle, LoadPageTurnHandleImage(PageTurnHandle::kNext));

  // Again: the settings file and the valid images are already there and are not fetched twice.
  ASSERT_EQ(LoadSkinFromUrl(skinUrl("blue.skn"), false), 1);
  // One request in total over both loads; for the logo that also covers its two mentions in the
  // skin.
  EXPECT_EQ(timesAsked("/skins/blue.skn"), 1);
  EXPECT_EQ(timesAsked("/skins/" + logo.name), 1);
}

TEST_F(SkinDownloadTest, NamesThatLeaveTheFolderFailTheirFetchAndTouchNothing) {
  // A bait file just outside the skin folder, exactly where ../x points.
  const QString outside = root_.path() + "/x";
  QFile file(outside);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("keep");
  file.close();
  // The server answers for both places the name could resolve to, so a fetch that slipped through
  // would succeed and overwrite the bait instead of failing unnoticed.
  server_.serve("/x", {.bytes = "replaced"});
  server_.serve("/skins/x", {.bytes = "replaced"});

  for (const std::string bad : {"../x", "sub/x", "..", "a\\b", "/x"}) {
    // The bad names contain slashes and cannot be part of a file name themselves, so a number made
    // from their hash tells the skins apart.
    const std::string skin = "bad" + std::to_string(std::hash<std::string>{}(bad) % 1000) + ".skn";
    serve(skin, "[Logo]\nNormal=" + bad + "\n");
    EXPECT_EQ(LoadSkinFromUrl(skinUrl(skin), true), 0) << bad;
    EXPECT_TRUE(SkinLocation::fileName().isEmpty()) << bad;
  }
  EXPECT_EQ(FetchSkinFile("../x", skinUrl("")), 0);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "keep");
  EXPECT_EQ(timesAsked("/x"), 0);

  // A sub-skin whose name climbs out is left out; the parent still loads.
  serve("parent.skn", "[Skin]\nNormal=../x\n");
  // A bad image name fails the whole skin, as in the loop above, while a bad sub-skin name is just
  // passed over.
  EXPECT_EQ(LoadSkinFromUrl(skinUrl("parent.skn"), true), 1);
  EXPECT_EQ(timesAsked("/x"), 0);
  // An address whose last part is no plain file name is no skin.
  EXPECT_EQ(LoadSkinFromUrl(QString::fromStdString(server_.url("/skins/..")), true), 0);
  // Only the settings files arrived; nothing was written beside the skin folder.
  EXPECT_EQ(QDir(folder_).entryList(QDir::Files | QDir::Hidden).filter(".skn").size(),
            QDir(folder_).entryList(QDir::Files | QDir::Hidden).size());
  EXPECT_EQ(QDir(root_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({"Skin", "x"}));
}

TEST_F(SkinDownloadTest, SkinsThatNameThemselvesOrEachOtherEnd) {
  // The skin refers to itself in two ways: directly under Normal, and through ExtraSubSkinList,
  // which lists the key Mine whose value is the file name.
  serve("self.skn", "[Skin]\nNormal=self.skn\nExtraSubSkinList=Mine\nMine=self.skn\n");
  EXPECT_EQ(LoadSkinFromUrl(skinUrl("self.skn"), true), 1);
  EXPECT_EQ(SkinLocation::fileName(), "self.skn");

  serve("a.skn", "[Skin]\nPrint=b.skn\n");
  serve("b.skn", "[Skin]\nScrap=a.skn\n");
  EXPECT_EQ(LoadSkinFromUrl(skinUrl("a.skn"), true), 1);
  // The skin that was asked for becomes current, not the sub-skin b.skn loaded along the way.
  EXPECT_EQ(SkinLocation::fileName(), "a.skn");
  EXPECT_EQ(timesAsked("/skins/b.skn"), 1);
  EXPECT_TRUE(QFile::exists(folder_ + "/b.skn"));
}

TEST_F(SkinDownloadTest, FailedDownloadsLeaveNoFileAndKeepTheCurrentSkin) {
  // No such file exists; the name is a marker that must survive every failed load.
  SkinLocation::fileName() = "old.skn";
  // The body is 100007 bytes long but the connection ends after 5000, so part of the file has
  // already arrived when the download fails.
  server_.serve("/skins/cut.skn", {.bytes = "[Logo]\n" + std::string(100000, ';'), .cutAfter = 5000});
  EXPECT_EQ(LoadSkinFromUrl(skinUrl("cut.skn"), true), 0);
  EXPECT_EQ(LoadSkinFromUrl(skinUrl("missing.skn"), true), 0);
  EXPECT_EQ(SkinLocation::fileName(), "old.skn");
  // Hidden files are listed too, so a partial download kept under a dot name would also be found.
  EXPECT_TRUE(QDir(folder_).entryList(QDir::Files | QDir::Hidden).isEmpty());

  // An image whose content does not match its name is deleted again; so is a stale local copy.
  const SkinImage image = MakeSkinImage(0xff00ffff);
  serve(image.name, "not the picture");
  // The local file has the right name but the wrong content, so it cannot be reused, and its
  // replacement from the server is just as wrong.
  QFile stale(folder_ + "/" + QString::fromStdString(image.name));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("stale");
  stale.close();
  serve("wrong.skn", "[PageTurnHandle]\nPrevV=" + image.name + "\n");
  // One image that fails its digest is enough to refuse the skin, although its settings file
  // arrived whole.
  EXPECT_EQ(LoadSkinFromUrl(skinUrl("wrong.skn"), true), 0);
  EXPECT_FALSE(stale.exists());
  EXPECT_EQ(SkinLocation::fileName(), "old.skn");
}

TEST_F(SkinDownloadTest, LocationsAreAddressesOrFileNames) {
  // A bare file name is taken as it is and becomes current without the file having to exist; an
  // empty one clears the setting.
  SetSkinLocation(QString("plain.skn"));
  EXPECT_EQ(SkinLocation::fileName(), "plain.skn");
  SetSkinLocation(QString());
  EXPECT_TRUE(SkinLocation::fileName().isEmpty());
  serve("up.skn", "[String]\nIDS_TITLE_DOC_OPENING=Opening\n");
  // The scheme is recognised whatever its case, so this is downloaded and not mistaken for a file
  // name.
  SetSkinLocation(skinUrl("up.skn").replace("http://", "HTTP://"));
  EXPECT_EQ(SkinLocation::fileName(), "up.skn");
  EXPECT_EQ(GetSkinString("IDS_TITLE_DOC_OPENING"), "Opening");
  EXPECT_TRUE(GetSkinString("IDS_OTHER").isEmpty());
}

}  // namespace
