/*
 * Appends PDF syntax to one growing byte string and notes where each object lands, so that a
 * closing cross-reference section can list it. Objects go in through object(), stream() or
 * objectStream(), which end up in record(); xrefTable() or xrefStream() then turns the notes into
 * a table or stream and starts a new section. Entries of earlier sections stay known, but a later
 * section lists only what was written since the last one. Offsets leave out any junk before the
 * header.
 */
#include "support/pdf_builder.h"

#include <zlib.h>

#include <fstream>

namespace {

std::string number(std::int64_t n) { return std::to_string(n); }

// Runs of consecutive numbers: the subsections of a table, the /Index of a stream.
std::vector<std::pair<int, int>> runsOf(const std::map<int, int>& numbers) {
  // The map's keys come in ascending order, so one pass is enough: 0, 1, 2, 5 become (0, 3) and
  // (5, 1).
  std::vector<std::pair<int, int>> runs;
  for (const auto& [num, unused] : numbers) {
    if (!runs.empty() && runs.back().first + runs.back().second == num) {
      ++runs.back().second;
    } else {
      runs.emplace_back(num, 1);
    }
  }
  return runs;
}

// Highest byte first: 258 in two bytes is 01 02. Bits above the given width are dropped.
void putBigEndian(std::string& out, std::uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

PdfBuilder::PdfBuilder(std::string_view version, std::string_view leadingJunk) {
  bytes_.append(leadingJunk);
  // Taken between the junk and the header, so that position() is 0 at "%PDF-".
  header_ = static_cast<std::int64_t>(bytes_.size());
  bytes_.append("%PDF-").append(version).append("\n%\xe2\xe3\xcf\xd3\n");
}

PdfBuilder& PdfBuilder::raw(std::string_view bytes) {
  bytes_.append(bytes);
  return *this;
}

int PdfBuilder::reserve() { return nextNumber_++; }

void PdfBuilder::record(int num, Entry entry) {
  // A number chosen by the caller moves the counter past it, so reserve() can't hand it out later.
  // After object(4, ...) the next number is at least 5.
  if (num >= nextNumber_) nextNumber_ = num + 1;
  all_[num] = entry;
  section_[num] = entry;
}

int PdfBuilder::object(std::string_view body) {
  const int num = reserve();
  object(num, body);
  return num;
}

void PdfBuilder::object(int num, std::string_view body, int gen) {
  // Must come before the appends, since the entry needs the offset at which "N G obj" begins.
  record(num, {1, position(), gen});
  bytes_.append(number(num)).append(" ").append(number(gen)).append(" obj\n");
  bytes_.append(body).append("\nendobj\n");
}

int PdfBuilder::stream(std::string_view dictEntries, std::string_view data) {
  const int num = reserve();
  stream(num, dictEntries, data);
  return num;
}

void PdfBuilder::stream(int num, std::string_view dictEntries, std::string_view data, bool withLength) {
  std::string body = "<< ";
  body.append(dictEntries);
  if (withLength) body.append(" /Length ").append(number(static_cast<std::int64_t>(data.size())));
  body.append(" >>\nstream\n").append(data).append("\nendstream");
  object(num, body);
}

// The stream's data is a head of "number offset" pairs followed by the bodies, with offsets
// counted from the first body. Objects 5 "<<>>" and 6 "[]" give the head "5 0 6 5 ", so /First is
// 8.
int PdfBuilder::objectStream(const std::vector<std::pair<int, std::string>>& objects) {
  std::string head, data;
  for (const auto& [num, body] : objects) {
    head.append(number(num)).append(" ").append(number(static_cast<std::int64_t>(data.size()))).append(" ");
    data.append(body).append("\n");
  }
  const int streamNum = reserve();
  const std::string entries = "/Type /ObjStm /N " + number(static_cast<std::int64_t>(objects.size())) + " /First " +
                              number(static_cast<std::int64_t>(head.size()));
  stream(streamNum, entries, head + data);
  // A packed object has no file offset; its entry holds the stream's number and its index in that
  // stream.
  for (std::size_t i = 0; i < objects.size(); ++i) record(objects[i].first, {2, streamNum, static_cast<int>(i)});
  return streamNum;
}

int PdfBuilder::catalogWithPages(int pageCount, std::string_view pageEntries) {
  // Both numbers are taken before the pages are written, because each page names its parent. In a
  // new builder the catalog is 1, the page tree 2 and the pages start at 3.
  const int catalog = reserve();
  const int pages = reserve();
  std::string kids;
  for (int i = 0; i < pageCount; ++i) {
    const int page = object("<< /Type /Page /Parent " + number(pages) + " 0 R " + std::string(pageEntries) + " >>");
    kids.append(number(page)).append(" 0 R ");
  }
  object(catalog, "<< /Type /Catalog /Pages " + number(pages) + " 0 R >>");
  object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + number(pageCount) + " >>");
  return catalog;
}

std::string PdfBuilder::trailerEntries(int root, std::string_view extra) const {
  std::string t = "/Size " + number(nextNumber_) + " /Root " + number(root) + " 0 R";
  // Here lastXRef_ still has to be the previous section's offset; it is -1 before the first, which
  // then gets no /Prev.
  if (lastXRef_ >= 0) t.append(" /Prev ").append(number(lastXRef_));
  if (!extra.empty()) t.append(" ").append(extra);
  return t;
}

void PdfBuilder::endSection() {
  // The caller has already moved lastXRef_ to the section being closed.
  bytes_.append("startxref\n").append(number(lastXRef_)).append("\n%%EOF\n");
  section_.clear();
  firstSection_ = false;
}

void PdfBuilder::xrefTable(int root, std::string_view extraTrailer) {
  std::map<int, int> listed;
  // The first section covers every number from 0 up, so gaps and reserved but unwritten numbers
  // appear as free entries. An update lists just its own objects.
  if (firstSection_) {
    for (int num = 0; num < nextNumber_; ++num) listed[num] = 0;
  } else {
    for (const auto& [num, entry] : section_) listed[num] = 0;
  }
  // Built before lastXRef_ changes, or /Prev would point at this very table.
  const std::string trailer = trailerEntries(root, extraTrailer);
  lastXRef_ = position();
  bytes_.append("xref\n");
  for (const auto& [first, count] : runsOf(listed)) {
    bytes_.append(number(first)).append(" ").append(number(count)).append("\n");
    for (int num = first; num < first + count; ++num) {
      // A table entry is exactly 20 bytes, line end included; the extra byte is for the
      // terminating null that snprintf writes.
      char line[21];
      const auto it = all_.find(num);
      // Objects packed in an object stream fail this test and are listed as free, as a table has
      // no form for them.
      if (it != all_.end() && it->second.type == 1) {
        std::snprintf(line, sizeof line, "%010lld %05d n\r\n", static_cast<long long>(it->second.offsetOrStream),
                      it->second.genOrIndex);
      } else {
        std::snprintf(line, sizeof line, "%010d %05d f\r\n", 0, num == 0 ? 65535 : 0);
      }
      bytes_.append(line, 20);
    }
  }
  bytes_.append("trailer\n<< ").append(trailer).append(" >>\n");
  endSection();
}

void PdfBuilder::xrefStream(int root, std::string_view extraTrailer, XRefStreamOptions options) {
  // The stream lists itself, so its number and offset are recorded before the rows are made.
  // Nothing may be appended to the file until stream() writes it below, or that offset would be
  // wrong.
  const int self = reserve();
  const std::int64_t selfOffset = position();
  record(self, {1, selfOffset, 0});

  std::map<int, int> listed;
  if (firstSection_) {
    for (int num = 0; num < nextNumber_; ++num) listed[num] = 0;
  } else {
    for (const auto& [num, entry] : section_) listed[num] = 0;
  }
  // The row layout matches /W [1 4 2] below: type, then offset or stream number, then generation
  // or index.
  constexpr int kRowBytes = 1 + 4 + 2;
  std::string rows;
  for (const auto& [num, unused] : listed) {
    const auto it = all_.find(num);
    const Entry entry = it == all_.end() ? Entry{0, 0, num == 0 ? 65535 : 0} : it->second;
    putBigEndian(rows, static_cast<std::uint64_t>(entry.type), 1);
    putBigEndian(rows, static_cast<std::uint64_t>(entry.offsetOrStream), 4);
    putBigEndian(rows, static_cast<std::uint64_t>(entry.genOrIndex), 2);
  }
  std::string index;
  for (const auto& [first, count] : runsOf(listed))
    index.append(number(first)).append(" ").append(number(count)).append(" ");

  std::string entries = "/Type /XRef /W [1 4 2] /Index [" + index + "] " + trailerEntries(root, extraTrailer);
  std::string data = rows;
  if (options.compress) {
    if (options.predictor == 12) {
      // PNG "Up" rows: each byte minus the one above it.
      std::string predicted;
      // The first row is predicted from zeros and so stays as it is.
      std::string above(kRowBytes, '\0');
      for (std::size_t at = 0; at < rows.size(); at += kRowBytes) {
        // Each predicted row starts with its filter tag, 2 for Up, and so takes 8 bytes, while
        // /Columns stays 7. Differences wrap modulo 256: 05 under 10 (hex) is stored as f5, and
        // adding 10 gives 05 back.
        predicted.push_back('\x02');
        for (int i = 0; i < kRowBytes; ++i) {
          predicted.push_back(
              static_cast<char>(static_cast<unsigned char>(rows[at + i]) - static_cast<unsigned char>(above[i])));
        }
        above = rows.substr(at, kRowBytes);
      }
      data = predicted;
      entries.append(" /DecodeParms << /Predictor 12 /Columns ").append(number(kRowBytes)).append(" >>");
    }
    entries.append(" /Filter /FlateDecode");
    data = deflate(data);
  }
  // Set only after trailerEntries() has used the old value for /Prev.
  lastXRef_ = selfOffset;
  stream(self, entries, data);
  endSection();
}

std::int64_t PdfBuilder::offsetOf(int num) const {
  const auto it = all_.find(num);
  // Stored offsets count from the header, so the junk's length is added to index bytes(). Packed
  // objects have no place of their own and give -1.
  return it == all_.end() || it->second.type != 1 ? -1 : it->second.offsetOrStream + header_;
}

bool PdfBuilder::writeFile(const std::filesystem::path& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
  // A file that could not be opened or fully written leaves the stream failed, which gives false.
  return static_cast<bool>(out.flush());
}

std::string PdfBuilder::deflate(std::string_view data) {
  // compressBound gives the worst-case size; compress2 replaces it with the real one, to which the
  // string is then cut.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
            static_cast<uLong>(data.size()), Z_BEST_COMPRESSION);
  out.resize(size);
  return out;
}
