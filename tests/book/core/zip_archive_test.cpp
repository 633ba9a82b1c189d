#include "book/core/archive/zip_archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

namespace {

// Builds small archives: each entry stored or deflated, with sizes that may be made to lie.
class ZipBuilder {
 public:
  struct Entry {
    std::string name;
    std::string data;
    int method = 8;
    std::int64_t declaredSize = -1;    // -1: the real size
    std::int64_t compressedSize = -1;  // -1: the real size
    bool truncateStream = false;
  };

  void add(Entry e) { entries_.push_back(std::move(e)); }

  std::vector<std::uint8_t> build(const std::string& comment = {}) const {
    std::vector<std::uint8_t> out, central;
    for (const Entry& e : entries_) {
      std::string body = e.method == 8 ? deflateRaw(e.data) : e.data;
      if (e.truncateStream) body.resize(body.size() / 2);
      std::uint32_t csize = e.compressedSize >= 0 ? static_cast<std::uint32_t>(e.compressedSize) : body.size();
      std::uint32_t usize = e.declaredSize >= 0 ? static_cast<std::uint32_t>(e.declaredSize) : e.data.size();
      std::uint32_t offset = out.size();
      put32(out, 0x04034b50);
      put16(out, 20), put16(out, 0), put16(out, e.method), put16(out, 0x6000), put16(out, 0x5a21);
      put32(out, 0), put32(out, csize), put32(out, usize), put16(out, e.name.size()), put16(out, 0);
      out.insert(out.end(), e.name.begin(), e.name.end());
      out.insert(out.end(), body.begin(), body.end());
      put32(central, 0x02014b50);
      put16(central, 20), put16(central, 20), put16(central, 0), put16(central, e.method);
      put16(central, 0x6000), put16(central, 0x5a21);
      put32(central, 0), put32(central, csize), put32(central, usize);
      put16(central, e.name.size()), put16(central, 0), put16(central, 0), put16(central, 0), put16(central, 0);
      put32(central, 0), put32(central, offset);
      central.insert(central.end(), e.name.begin(), e.name.end());
    }
    std::uint32_t cdOffset = out.size();
    out.insert(out.end(), central.begin(), central.end());
    put32(out, 0x06054b50);
    put16(out, 0), put16(out, 0), put16(out, entries_.size()), put16(out, entries_.size());
    put32(out, central.size()), put32(out, cdOffset), put16(out, comment.size());
    out.insert(out.end(), comment.begin(), comment.end());
    return out;
  }

 private:
  static void put16(std::vector<std::uint8_t>& v, std::uint32_t x) {
    v.push_back(x & 0xff);
    v.push_back((x >> 8) & 0xff);
  }
  static void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    put16(v, x & 0xffff);
    put16(v, x >> 16);
  }
  static std::string deflateRaw(const std::string& in) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, in.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = in.size();
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = out.size();
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
  }

  std::vector<Entry> entries_;
};

std::string readAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll().toStdString();
}

// Files are replaced by rename, so a rewritten file has a new inode.
ino_t inodeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

std::int64_t mtimeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mtime : -1;
}

TEST(ZipArchive, UnpacksStoredDeflatedEmptyAndFolderEntries) {
  std::string text(100000, 'a');
  for (std::size_t i = 0; i < text.size(); i += 7) text[i] = static_cast<char>('a' + i % 26);
  ZipBuilder zip;
  zip.add({"Fonts/", ""});
  zip.add({"Fonts/base.txt", text});
  zip.add({"CMap/stored.txt", "stored bytes", 0});
  zip.add({"empty.txt", "", 0});
  QTemporaryDir dir;
  std::vector<std::uint8_t> bytes = zip.build();

  EXPECT_EQ(extractZipBytes(bytes, dir.path()), zip_result::kDone);
  EXPECT_EQ(readAll(dir.path() + "/Fonts/base.txt"), text);
  EXPECT_EQ(readAll(dir.path() + "/CMap/stored.txt"), "stored bytes");
  EXPECT_EQ(readAll(dir.path() + "/empty.txt"), "");

  // A second start rewrites no file that matches its entry.
  std::int64_t stamp = mtimeOf(dir.path() + "/Fonts/base.txt");
  ino_t inode = inodeOf(dir.path() + "/Fonts/base.txt");
  QFile stale(dir.path() + "/CMap/stored.txt");
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("changed!");
  stale.close();
  EXPECT_EQ(extractZipBytes(bytes, dir.path()), zip_result::kDone);
  EXPECT_EQ(inodeOf(dir.path() + "/Fonts/base.txt"), inode);
  // ...while a file whose size differs is written again, with the entry's time.
  EXPECT_EQ(readAll(dir.path() + "/CMap/stored.txt"), "stored bytes");
  EXPECT_EQ(mtimeOf(dir.path() + "/CMap/stored.txt"), stamp);
}

TEST(ZipArchive, BadEntriesFailAloneAndLeaveNothing) {
  QTemporaryDir root;
  QString dest = root.path() + "/dest";
  ZipBuilder zip;
  zip.add({"../x", "escape"});
  zip.add({"sub/..\\..\\y", "escape"});
  zip.add({"/abs.txt", "escape"});
  zip.add({"method12.bin", "data", 12});
  zip.add({"truncated.txt", std::string(5000, 'q'), 8, -1, -1, true});
  zip.add({"overlong.txt", std::string(5000, 'r'), 8, 100});
  zip.add({"outside.txt", "far", 0, -1, 1 << 30});
  zip.add({"lying-empty.txt", "", 0, 10, 0});
  zip.add({"empty.txt", "", 0});
  zip.add({"good.txt", "good"});

  std::vector<std::uint8_t> bytes = zip.build();
  std::optional<ZipArchive> archive = ZipArchive::parse(bytes);
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->extractAll(dest), -8);
  EXPECT_EQ(extractZipBytes(bytes, dest), zip_result::kEntriesFailed);

  EXPECT_EQ(readAll(dest + "/good.txt"), "good");
  EXPECT_EQ(readAll(dest + "/empty.txt"), "");
  QStringList left = QDir(dest).entryList(QDir::Files | QDir::NoDotAndDotDot);
  EXPECT_EQ(left, (QStringList{"empty.txt", "good.txt"}));
  EXPECT_FALSE(QFile::exists(root.path() + "/x"));
  EXPECT_FALSE(QFile::exists(root.path() + "/y"));
}

TEST(ZipArchive, FindsTheEndRecordOnlyNearTheEnd) {
  ZipBuilder zip;
  zip.add({"a.txt", "a"});
  QTemporaryDir dir;
  struct Case {
    std::size_t commentLength;
    int result;
  };
  for (Case c : {Case{0, zip_result::kDone}, Case{8, zip_result::kDone}, Case{500, zip_result::kDone},
                 Case{2000, zip_result::kCannotOpen}}) {
    EXPECT_EQ(extractZipBytes(zip.build(std::string(c.commentLength, 'c')), dir.path()), c.result) << c.commentLength;
  }
  std::vector<std::uint8_t> garbage(100, 'z');
  EXPECT_EQ(extractZipBytes(garbage, dir.path()), zip_result::kCannotOpen);
  EXPECT_EQ(extractZipArchive(dir.path() + "/none.zip", dir.path()), zip_result::kCannotOpen);
}

TEST(ZipArchive, DigestNamesFiles) {
  const std::uint8_t abc[] = {'a', 'b', 'c'};
  std::string digest = DigestText(abc);
  ASSERT_EQ(digest.size(), 32u);
  EXPECT_NE(digest, "900150983CD24FB0D6963F7D28E17F72");  // applied more than once
  QTemporaryDir dir;
  QString named = dir.path() + "/" + QString::fromStdString(digest) + ".bmp";
  QString lower = dir.path() + "/" + QString::fromStdString(digest).toLower() + ".bmp";
  for (const QString& path : {named, lower}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("abc");
  }
  EXPECT_TRUE(IsNamedByOwnDigest(named));
  EXPECT_FALSE(IsNamedByOwnDigest(lower));
  std::string out;
  EXPECT_EQ(DigestFile(dir.path() + "/missing", out), -1);
  QFile(dir.path() + "/empty").open(QIODevice::WriteOnly);
  EXPECT_EQ(DigestFile(dir.path() + "/empty", out), -2);
}

}  // namespace
