/*
 * Checks that a font program's kind is recognised from its leading bytes, whether they come from
 * memory, from a forward-only stream or from a file. The in-memory cases are built with the
 * fontbuild helpers, and each one runs through both the byte and the stream entry point, which
 * must agree. The file cases rely on fonts installed at fixed system paths and also cover paths
 * that cannot be read as a font.
 */
#include "engine/graphics/font/fontfile/font_program_kind.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/graphics/font/fontfile/font_reader.h"
#include "font_builders.h"

namespace {

using namespace fontbuild;

// Builds a PFB segment header: the 0x80 marker, type 1 for text, then the length with its low byte
// first. The upper two length bytes are zero, so lengths reach 65,535. The length is passed apart
// from the text so that a case can make the two disagree.
Bytes pfbHead(std::uint32_t length, std::string_view head) {
  Bytes b = {0x80, 0x01};
  b.push_back(static_cast<std::uint8_t>(length));
  b.push_back(static_cast<std::uint8_t>(length >> 8));
  b.push_back(0);
  b.push_back(0);
  text(b, head);
  return b;
}

Bytes cffCid() {
  CffLayout layout;
  layout.cid = true;
  return cff(layout);
}

// The tag is four characters long, including its trailing blank.
Bytes openTypeWith(const Bytes& cffTable) {
  Tables t = minimalTrueTypeTables(3);
  t["CFF "] = cffTable;
  return sfnt(t, 0x4F54544F);  // OTTO
}

FontProgramKind identifyForward(const Bytes& bytes) {
  std::size_t pos = 0;
  // The callback hands out each byte once and then -1 for the end, so identification has to manage
  // without going back.
  ForwardFontReader reader([&]() { return pos < bytes.size() ? bytes[pos++] : -1; });
  return identifyFontProgram(reader);
}

TEST(FontProgramKind, IdentifiesEachKindFromItsFirstBytes) {
  Bytes junkCff = cff({});
  junkCff.insert(junkCff.begin(), 0x25);
  // With one face the collection header takes 12 + 4 = 16 bytes, so the face's four-byte version
  // tag sits at offsets 16 to 19.
  Bytes ttcfOfOpenType = collection({minimalTrueTypeTables(1)});
  // Make the first face CFF-flavoured.
  ttcfOfOpenType[16] = 'O', ttcfOfOpenType[17] = 'T', ttcfOfOpenType[18] = 'T', ttcfOfOpenType[19] = 'O';
  struct Case {
    const char* what;
    Bytes bytes;
    FontProgramKind kind;
  };
  // The PFB text has 16 characters, so a segment length of 15 is one too few. The CFF collection
  // is classed by its face's version tag alone, as it contains no CFF table, while a single
  // OpenType face without that table is Unknown.
  const Case cases[] = {
      {"PFA", bytesOf("%!PS-AdobeFont-1.0: Test"), FontProgramKind::Type1Pfa},
      {"PFA, short form", bytesOf("%!FontType1-1.0"), FontProgramKind::Type1Pfa},
      {"PFB", pfbHead(16, "%!PS-AdobeFont-1"), FontProgramKind::Type1Pfb},
      {"PFB whose segment is too short", pfbHead(15, "%!PS-AdobeFont-1"), FontProgramKind::Unknown},
      {"TrueType", sfnt(minimalTrueTypeTables(1)), FontProgramKind::TrueType},
      {"Apple TrueType", bytesOf("true"), FontProgramKind::TrueType},
      {"collection", collection({minimalTrueTypeTables(1), minimalTrueTypeTables(1)}),
       FontProgramKind::TrueTypeCollection},
      {"collection of CFF faces", ttcfOfOpenType, FontProgramKind::OpenTypeCffCid},
      {"OpenType 8-bit CFF", openTypeWith(cff({})), FontProgramKind::OpenTypeCff8Bit},
      {"OpenType CID CFF", openTypeWith(cffCid()), FontProgramKind::OpenTypeCffCid},
      {"OpenType without CFF", sfnt(minimalTrueTypeTables(1), 0x4F54544F), FontProgramKind::Unknown},
      {"bare CFF", cff({}), FontProgramKind::Cff8Bit},
      {"CFF after a junk byte", junkCff, FontProgramKind::Cff8Bit},
      {"CID-keyed CFF", cffCid(), FontProgramKind::CffCid},
      {"text", bytesOf("hello"), FontProgramKind::Unknown},
      {"nothing", Bytes(), FontProgramKind::Unknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(identifyFontBytes(c.bytes), c.kind) << c.what;
    EXPECT_EQ(identifyForward(c.bytes), c.kind) << c.what << " from a stream";
  }
}

TEST(FontProgramKind, IdentifiesInstalledFontFiles) {
  EXPECT_EQ(identifyFontFile("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"),
            FontProgramKind::TrueType);
  EXPECT_EQ(identifyFontFile("/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb"), FontProgramKind::Type1Pfb);
  EXPECT_EQ(identifyFontFile("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"),
            FontProgramKind::OpenTypeCff8Bit);
  // Error stands for a path that could not be read as a file, as opposed to Unknown for bytes that
  // match no kind.
  EXPECT_EQ(identifyFontFile("/nonexistent/font.ttf"), FontProgramKind::Error);
  // A named pipe in a font folder is no font, and looking at it does not wait for a writer.
  char folder[] = "/tmp/velto-kind-test-XXXXXX";
  // mkdtemp writes the final name into its argument, so folder must be a writable array.
  ASSERT_TRUE(::mkdtemp(folder));
  const std::string pipe = std::string(folder) + "/pipe.ttf";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(identifyFontFile(pipe), FontProgramKind::Error);
  EXPECT_EQ(identifyFontFile(folder), FontProgramKind::Error);
  ::unlink(pipe.c_str());
  ::rmdir(folder);
}

}  // namespace
