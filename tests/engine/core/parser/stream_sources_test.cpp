// The parser over the sources that need more than plain bytes: enciphered documents and documents being downloaded.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/parser/file_key_decrypter.h"
#include "engine/core/parser/parser.h"
#include "engine/core/stream/mem_stream.h"
#include "support/pdf_builder.h"

namespace {

// Only a view: the text must outlive whatever reads the span, unlike a shared copy of the bytes.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string readAll(Stream& stream) {
  stream.reset();
  std::string out;
  for (int c; (c = stream.getChar()) != EOF;) out.push_back(static_cast<char>(c));
  return out;
}

// Parses object num of pdf from base, after its "num 0 obj".
Object parseObject(BaseStream& base, const PdfBuilder& pdf, int num, const ObjectDecrypter* decrypter = nullptr) {
  // There is no resolver, so the entries of the object must be direct values. The three tokens
  // before the body are skipped unchecked, and the reference assumes generation 0, which matters
  // because the decrypter derives its key from it.
  Parser parser(nullptr, std::make_unique<Lexer>(base.makeSubStream(pdf.offsetOf(num), false, 0, Object::null())),
                true);
  for (int i = 0; i < 3; ++i) parser.getObj();
  return parser.getObj(false, decrypter, Ref{num, 0});
}

const std::uint8_t kKey[5] = {1, 2, 3, 4, 5};

TEST(FileKeyDecrypter, DeciphersEachObjectWithItsOwnKey) {
  const FileKeyDecrypter rc4(kKey, cryptRC4);
  const GString once = rc4.decryptString(GString("hello"), {3, 0});
  EXPECT_NE(once, "hello");
  EXPECT_EQ(rc4.decryptString(once, {3, 0}), "hello");  // RC4 is its own inverse
  // Object 4 has another key, so the same bytes don't come out as the text.
  EXPECT_NE(rc4.decryptString(once, {4, 0}), "hello");
  EXPECT_EQ(rc4.decryptString(GString(), {3, 0}), "");
}

TEST(FileKeyDecrypter, ParsedStringsAndStreamsComeOutPlain) {
  const FileKeyDecrypter rc4(kKey, cryptRC4);
  // The false says that metadata streams are stored unenciphered, as object 2 is below.
  const FileKeyDecrypter plainMetadata(kKey, cryptRC4, false);
  const std::string text = "BT (secret) Tj ET";
  const GString enciphered = rc4.decryptString(GString(text), {1, 0});
  PdfBuilder pdf;
  pdf.stream(1, "", enciphered.view());
  pdf.stream(2, "/Type /Metadata", "<x:xmpmeta/>");
  std::string title;
  const GString encipheredTitle = rc4.decryptString(GString("Title"), {3, 0});
  // Hexadecimal digits keep enciphered bytes such as parentheses or backslashes from upsetting the
  // string syntax. The casts matter: a negative char shifted right would give a negative index. A
  // byte of 0xA7 becomes "a7".
  for (char c : encipheredTitle.view()) {
    static constexpr char kHex[] = "0123456789abcdef";
    title += kHex[static_cast<unsigned char>(c) >> 4];
    title += kHex[static_cast<unsigned char>(c) & 15];
  }
  pdf.object(3, "<< /Title <" + title + "> >>");
  // Reads straight from the builder's bytes, so nothing may be added to pdf from here on.
  MemStream file(bytesOf(pdf.bytes()), 0, static_cast<std::int64_t>(pdf.bytes().size()), Object::null());

  const Object content = parseObject(file, pdf, 1, &rc4);
  ASSERT_TRUE(content.isStream());
  EXPECT_EQ(readAll(*content.getStream()), text);
  const Object metadata = parseObject(file, pdf, 2, &plainMetadata);
  ASSERT_TRUE(metadata.isStream());
  EXPECT_EQ(readAll(*metadata.getStream()), "<x:xmpmeta/>");  // stored plain, read plain
  EXPECT_EQ(parseObject(file, pdf, 3, &rc4).dictLookup("Title").getString(), "Title");
}

TEST(Parser, FetchesADownloadingStreamsDataInOneRequest) {
  PdfBuilder pdf;
  std::string data;
  while (data.size() < 5000) data += "line " + std::to_string(data.size()) + "\n";
  const int num = pdf.stream("", data);
  std::string padding(3000, '%');
  padding.push_back('\n');
  pdf.raw(padding);
  const std::string& file = pdf.bytes();

  std::mutex mutex;
  std::vector<std::pair<std::int64_t, std::int64_t>> calls;
  // Declared before it is filled because the callback writes through this variable, and so may run
  // only once the assignment is done.
  std::unique_ptr<CachedBlockStream> source;
  source = std::make_unique<CachedBlockStream>(
      Object::null(), static_cast<std::int64_t>(file.size()), std::nullopt, 0, 100, 256,
      [&](CachedBlockStream&, std::int64_t position, std::int64_t length) -> std::int64_t {
        {
          // The lock covers only the list of calls and is released before writeAt, which therefore
          // never runs under it.
          std::lock_guard lock(mutex);
          calls.emplace_back(position, length);
        }
        return source->writeAt(bytesOf(std::string_view(file).substr(position, length)), position);
      });
  ASSERT_TRUE(source->isOk());

  const Object obj = parseObject(*source, pdf, num);
  ASSERT_TRUE(obj.isStream());
  const std::int64_t dataStart = static_cast<std::int64_t>(file.find("stream\n") + 7);
  bool wholeRange = false;
  for (const auto& [position, length] : calls) {
    // One single call must start no more than 256 bytes into the data and reach its end. With data
    // from 400 to 5404, a call for 4892 bytes at 512 counts, while a row of small calls doesn't.
    if (position <= dataStart + 256 && position + length >= dataStart + static_cast<std::int64_t>(data.size())) {
      wholeRange = true;
    }
  }
  EXPECT_TRUE(wholeRange);
  EXPECT_EQ(readAll(*obj.getStream()), data);
}

}  // namespace
