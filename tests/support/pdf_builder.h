#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Writes small PDF files for tests, byte for byte as the test asks: objects, streams, object streams, a
// cross-reference table or stream with its trailer, optional junk before the header, and incremental updates (each
// further section lists only the objects written since the last one and points back with /Prev).
//
//   PdfBuilder pdf;
//   int catalog = pdf.catalogWithPages(2);
//   pdf.xrefTable(catalog);
//   pdf.object(4, "<< /Type /Page /Parent 2 0 R /Rotate 90 >>");  // an update
//   pdf.xrefStream(catalog);
//   pdf.writeFile(path);
// How PdfBuilder::xrefStream encodes the stream.
struct XRefStreamOptions {
  bool compress = true;  // Flate
  int predictor = 12;    // 12 (PNG Up) or 1 (none); used only when compressed
};

class PdfBuilder {
 public:
  // Starts the file: leadingJunk, then "%PDF-version" and a binary comment line. Offsets in tables, streams and
  // startxref count from the "%PDF-" header, as in a file that had the junk put in front of it.
  explicit PdfBuilder(std::string_view version = "1.4", std::string_view leadingJunk = {});

  // Bytes as they stand at the current end: junk, damage, hand-made syntax.
  PdfBuilder& raw(std::string_view bytes);

  // The next unused object number; nothing is written.
  int reserve();
  // "N G obj", the body, "endobj". The first form takes the next number and answers it.
  int object(std::string_view body);
  void object(int num, std::string_view body, int gen = 0);
  // A stream object: "<< dictEntries /Length n >>" and the data. Length is left out when withLength is false.
  int stream(std::string_view dictEntries, std::string_view data);
  void stream(int num, std::string_view dictEntries, std::string_view data, bool withLength = true);
  // Packs (number, body) objects into a new object stream and answers its number. Only a cross-reference stream
  // can list them, so end the section with xrefStream().
  int objectStream(const std::vector<std::pair<int, std::string>>& objects);

  // A catalog (its number is the answer) with a page tree of pageCount pages; each page gets pageEntries.
  int catalogWithPages(int pageCount, std::string_view pageEntries = "/MediaBox [0 0 612 792]");

  // Ends a section with a cross-reference table, a trailer ("/Root root 0 R", /Size, /Prev after the first section,
  // and extraTrailer), "startxref" and "%%EOF".
  void xrefTable(int root, std::string_view extraTrailer = {});
  // Ends a section with a cross-reference stream, which also lists the objects of object streams.
  void xrefStream(int root, std::string_view extraTrailer = {}, XRefStreamOptions options = {});

  const std::string& bytes() const { return bytes_; }
  // Where the newest version of object num starts ("N G obj") in bytes(), or -1.
  std::int64_t offsetOf(int num) const;
  // Where the last section's table or stream starts in bytes().
  std::int64_t lastXRefOffset() const { return lastXRef_ < 0 ? -1 : lastXRef_ + header_; }
  bool writeFile(const std::filesystem::path& path) const;

  static std::string deflate(std::string_view data);

 private:
  struct Entry {
    int type;  // 1: at an offset; 2: inside an object stream
    std::int64_t offsetOrStream;
    int genOrIndex;
  };

  void record(int num, Entry entry);
  std::string trailerEntries(int root, std::string_view extra) const;
  void endSection();

  // The position of "%PDF-"; offsets written into the file count from here.
  std::int64_t position() const { return static_cast<std::int64_t>(bytes_.size()) - header_; }

  std::string bytes_;
  std::int64_t header_ = 0;
  int nextNumber_ = 1;
  std::map<int, Entry> all_;      // newest entry of every object
  std::map<int, Entry> section_;  // entries written since the last section
  bool firstSection_ = true;
  std::int64_t lastXRef_ = -1;  // from the header
};
