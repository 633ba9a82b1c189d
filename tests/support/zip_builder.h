/*
 * Collects entries and lays them out as a zip archive in memory: local headers with their data,
 * then the central directory, then the end record. build() goes over the entries once, filling the
 * local part and the directory side by side, and leaves the entries in place, so it can be called
 * again.
 */
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

// Builds small archives: each entry stored or deflated, with sizes that may be made to lie.
class ZipBuilder {
 public:
  struct Entry {
    std::string name;
    std::string data;
    // 8 deflates the data; with any other value the data goes in unchanged, while both headers
    // still carry that value.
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
      // Cut before the size is taken: a stored entry of 10 bytes keeps 5 and declares 5
      // compressed, 10 uncompressed, unless the fields above override that.
      if (e.truncateStream) body.resize(body.size() / 2);
      std::uint32_t csize = e.compressedSize >= 0 ? static_cast<std::uint32_t>(e.compressedSize) : body.size();
      std::uint32_t usize = e.declaredSize >= 0 ? static_cast<std::uint32_t>(e.declaredSize) : e.data.size();
      // Read before the local header is appended, since the directory entry must point at the
      // header's start.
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
    // The directory begins where the last entry's data ends, and the end record repeats this
    // offset.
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
  // Low half first, giving little-endian order: 0x01020304 becomes 04 03 02 01.
  static void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    put16(v, x & 0xffff);
    put16(v, x >> 16);
  }
  static std::string deflateRaw(const std::string& in) {
    z_stream z{};
    // Negative window bits give raw deflate data, without the zlib header and checksum, as zip
    // entries need.
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case lets a single Z_FINISH call complete the stream; total_out then
    // gives the real length.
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
