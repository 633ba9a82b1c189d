#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>

namespace velto::platform {
class SettingsStore;
}

// Documents and surroundings for the book's tests.
namespace booktest {

// A document of pageCount pages of the given size in points, each with pageEntries added to its dictionary.
std::string pagesDocument(int pageCount, int width = 612, int height = 792, const std::string& pageEntries = {},
                          const std::string& catalogEntries = {});
// One page that shows text in Helvetica (not embedded) at the top and Korean text in an unembedded CID font below.
std::string helveticaAndKoreanDocument();

bool writeFile(const QString& path, const std::string& bytes);
std::string readFile(const QString& path);

// The document at plainPath encrypted with the standard handler by the engine's writer into outPath:
// revisionSelector 2 (RC4 40), 3 (RC4 128), 4 (AES-128) or 6 (AES-256); permissions is the P value. The passwords
// are stored as the bytes given. False when the writer refuses.
bool encryptDocument(const QString& plainPath, const QString& outPath, const std::string& userPassword,
                     const std::string& ownerPassword, int revisionSelector, int permissions = -4);

// A folder of its own, the process's settings store inside it and the view preferences at their defaults, for the
// life of the object; the previous store and preferences come back afterwards.
class BookSurroundings {
 public:
  BookSurroundings();
  ~BookSurroundings();
  BookSurroundings(const BookSurroundings&) = delete;
  BookSurroundings& operator=(const BookSurroundings&) = delete;

  QString path(const QString& name) const { return dir_.path() + "/" + name; }
  QString folder() const { return dir_.path(); }
  velto::platform::SettingsStore& settings() { return *store_; }

 private:
  QTemporaryDir dir_;
  std::shared_ptr<velto::platform::SettingsStore> store_;
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

}  // namespace booktest
