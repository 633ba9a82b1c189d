#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>

// The painting store: the free-hand pictures painted over the pages of one document, one 32-bit picture with
// transparency per painted page at 72 dots per inch in the upright page's shape, and the pen's colour and width.
// On disk each page is "<page>.png" in the document key's folder under the program's data folder, in
// "DorodOdiziz3.0/Painting/<key>"; documents without a key share the "Painting" folder itself.
//
// Between Clear and Load there is no page map: pictures are neither kept nor saved. GUI thread only.
class CPaintingToolData {
 public:
  // Red 255, green 14, blue 14, red in the low byte.
  static constexpr std::uint32_t kDefaultColor = 0x000E0EFF;
  static constexpr int kDefaultWidth = 21;

  // dataFolder: the folder that holds the program's "DorodOdiziz3.0" folder; the user's data folder unless given.
  explicit CPaintingToolData(QString dataFolder = {});

  // A store that keeps its pictures in memory only: it reads, writes and deletes no file (a clip shown in a page
  // paints over a document that has no folder of its own).
  static CPaintingToolData InMemory();
  bool inMemory() const { return inMemory_; }

  //----- The palette's settings
  int IsPaletteOpen() const { return paletteOpen_; }
  void SetPaletteOpen(int open) { paletteOpen_ = open; }
  std::uint32_t GetColor() const { return color_; }
  void SetColor(std::uint32_t colorRef) { color_ = colorRef; }
  int GetWidth() const { return width_; }
  void SetWidth(int width) { width_ = width; }

  //----- The pictures
  const QString& GetDocumentKey() const { return documentKey_; }
  bool HasPageMap() const { return pages_.has_value(); }
  // The page's picture, to draw or to paint into; null when the page has none.
  QImage* GetPage(int page);
  // Stores the picture for the page; a null picture removes the page's. Nothing without a page map.
  void SetPage(int page, QImage picture);
  // Every picture goes, and the page map with them.
  void Clear();
  // Clear, an empty page map for the key, and the key folder's pictures.
  void Load(const QString& documentKey);
  // Writes every page's picture into the key's folder, making the folders first; nothing when no page is painted.
  // A picture that cannot be written leaves the page's old file as it was. False when a write failed.
  bool Save(const QString& documentKey);
  // Every file of the key's folder (no folder in it) is deleted.
  void DeleteAllFiles(const QString& documentKey);
  // The page's picture file in the key's folder is deleted. With an empty key only "<page>.png" in the "Painting"
  // folder itself goes, since other documents' folders lie there too.
  void DeletePageFile(const QString& documentKey, int page);

  // The folder of a key's pictures.
  QString FolderOf(const QString& documentKey) const;

 private:
  QString paintingFolder() const;

  QString dataFolder_;
  bool inMemory_ = false;
  int paletteOpen_ = 0;
  std::uint32_t color_ = kDefaultColor;
  int width_ = kDefaultWidth;
  QString documentKey_;
  std::optional<std::map<int, QImage>> pages_ = std::map<int, QImage>{};
};
