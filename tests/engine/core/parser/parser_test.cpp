/*
 * Runs Parser over short texts and over files assembled with PdfBuilder, and compares printed
 * values, stream bytes and recorded messages with what is expected. Plain texts go through
 * parse(), by default without a resolver. Objects that refer to others go through ParsingTable: a
 * test calls fetch, fetch parses at the offset the builder noted, and the parser calls back into
 * the same table for indirect entries. The table counts those calls, which lets the tests on
 * circular references bound the work. A file must be complete before its table is made.
 */
#include "engine/core/parser/parser.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/parser/file_key_decrypter.h"
#include "engine/core/stream/mem_stream.h"
#include "support/error_recorder.h"
#include "support/pdf_builder.h"

namespace {

std::shared_ptr<const std::vector<std::uint8_t>> bytesOf(std::string_view text) {
  return std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
}

// The whole-file stream dies when this returns, so the substream has to live on its own share of
// the bytes. Starting at an offset lets the parser begin at one object in the middle of a file.
std::unique_ptr<Stream> streamFrom(const std::shared_ptr<const std::vector<std::uint8_t>>& bytes, std::int64_t at) {
  auto whole = std::make_unique<MemStream>(bytes, 0, static_cast<std::int64_t>(bytes->size()), Object::null());
  return whole->makeSubStream(at, false, 0, Object::null());
}

// Answers only the first object, so "12 5" gives 12 and the 5 is dropped. The parser and its lexer
// are gone on return, so a stream in the result must be readable without them.
Object parse(std::string_view text, RefResolver* xref = nullptr, bool allowStreams = true) {
  Parser parser(xref, std::make_unique<Lexer>(streamFrom(bytesOf(text), 0)), allowStreams);
  return parser.getObj();
}

std::string printed(const Object& obj) {
  std::string out;
  obj.print(out);
  return out;
}

// Rewinds first, so the result doesn't depend on how far the stream was read before. The character
// stays an int until it is known not to be EOF; as a char, a data byte of 0xFF could pass for the
// end.
std::string readAll(Stream& stream) {
  stream.reset();
  std::string out;
  for (int c; (c = stream.getChar()) != EOF;) out.push_back(static_cast<char>(c));
  return out;
}

// A file's objects, fetched by parsing them where the builder wrote them, as the cross-reference table does.
class ParsingTable : public RefResolver {
 public:
  // Copies the bytes as they are now but keeps a reference to the builder. Objects added later
  // would have offsets outside the copy, so a changed file needs a new table, and the builder must
  // outlive the table.
  explicit ParsingTable(const PdfBuilder& pdf) : pdf_(pdf), bytes_(bytesOf(pdf.bytes())) {}

  // Answers null for an unknown number, a depth at the limit or a place that doesn't start with
  // "num gen obj". The count goes up before these checks, so refused calls are counted too.
  Object fetch(Ref ref, int recursionDepth) override {
    ++fetches;
    if (recursionDepth >= Parser::kMaxDepth) return Object::null();
    const std::int64_t at = pdf_.offsetOf(ref.num);
    if (at < 0) return Object::null();
    Parser parser(this, std::make_unique<Lexer>(streamFrom(bytes_, at)), true);
    // Each declarator is a full expression of its own, so the three tokens are read in this order.
    Object num = parser.getObj(), gen = parser.getObj(), keyword = parser.getObj();
    if (!num.isInt() || !gen.isInt() || !keyword.isCmd("obj")) return Object::null();
    return parser.getObj(false, decrypter, ref, recursionDepth);
  }
  // Picks the first recorded end at or after start; one equal to start means an empty stream. With
  // nothing recorded the answer is empty, and the parser has to rely on Length or on its own
  // search.
  std::optional<std::int64_t> streamEnd(std::int64_t start) const override {
    auto it = streamEnds.lower_bound(start);
    return it == streamEnds.end() ? std::nullopt : std::optional<std::int64_t>(*it);
  }

  std::set<std::int64_t> streamEnds;
  int fetches = 0;
  // Handed on with each object fetched, nested ones included, so it must be set before the first
  // fetch of an enciphered file.
  const ObjectDecrypter* decrypter = nullptr;

 private:
  const PdfBuilder& pdf_;
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
};

TEST(Parser, BuildsValues) {
  struct Case {
    std::string_view input;
    std::string expected;
  };
  const Case cases[] = {
      {"[1 0 R 2 0 3 (s) /N [true]]", "[1 0 R 2 0 3 (s) /N [true]]"},
      {"<< /A 1 /B << /C [] >> /A 2 >>", "<< /A 2 /B << /C [] >> >>"},  // the last of equal keys wins, in place
      {"12 5 R", "12 5 R"},
      {"12 5", "12"},
      {"<< /K 1 0 R >>", "<< /K 1 0 R >>"},
  };
  for (const Case& c : cases) {
    // A new recorder for each case keeps the messages of one input from being counted against the
    // next.
    ErrorRecorder errors;
    EXPECT_EQ(printed(parse(c.input)), c.expected) << c.input;
    EXPECT_TRUE(errors.empty()) << c.input;
  }
}

TEST(Parser, ReportsDamageAndStillAnswers) {
  struct Case {
    std::string_view input;
    std::string expected;
    std::vector<std::string> messages;
  };
  // Each row has the damaged input, the value still answered and the exact messages in order. A
  // lone "]" comes back as a command without any message.
  const Case cases[] = {
      {"[1 2", "[1 2]", {"End of file inside array"}},
      {"<< /A 1", "<< /A 1 >>", {"End of file inside dictionary"}},
      {"<< 5 /A 1 >>", "<< /A 1 >>", {"Dictionary key must be a name object"}},
      {"<< /A 1 /B", "<< /A 1 >>", {"End of file inside dictionary"}},  // a key without a value is dropped
      {"<< /A ) /B 2 >>", "<< >>", {"Illegal character ')'"}},
      {"]", "]", {}},
  };
  for (const Case& c : cases) {
    ErrorRecorder errors;
    EXPECT_EQ(printed(parse(c.input)), c.expected) << c.input;
    EXPECT_EQ(errors.messages(), c.messages) << c.input;
  }
}

// Follows the first element down and counts the arrays passed, so "[[1]]" gives 2. Siblings
// further along are not looked at.
int nesting(const Object& obj) {
  int depth = 0;
  for (Object current = obj; current.isArray(); current = current.arrayGetNF(0)) ++depth;
  return depth;
}

TEST(Parser, StopsNestingAtTheDepthLimit) {
  // The 600 levels reach the limit only while kMaxDepth is not above 600; a larger limit needs a
  // longer text here.
  const std::string deep = std::string(600, '[') + std::string(600, ']');
  const Object result = parse(deep);
  EXPECT_EQ(nesting(result), Parser::kMaxDepth);
}

TEST(Parser, DecryptsStringsWithTheObjectsKey) {
  class Reverser : public ObjectDecrypter {
   public:
    // Reversing makes it visible that each string went through the decrypter once. The nonzero
    // generation shows that the whole reference arrives, not just the number.
    GString decryptString(const GString& text, Ref ref) const override {
      EXPECT_EQ(ref, (Ref{7, 1}));
      return GString(std::string(text.view().rbegin(), text.view().rend()));
    }
    std::unique_ptr<Stream> decryptStream(std::unique_ptr<Stream> data, const Dict*, Ref) const override {
      return data;
    }
  } reverser;
  Parser parser(nullptr, std::make_unique<Lexer>(streamFrom(bytesOf("[(abc) <6465>]"), 0)), true);
  // Literal and hexadecimal strings are both deciphered, after decoding: <6465> is "de", which
  // comes out as "ed".
  EXPECT_EQ(printed(parser.getObj(false, &reverser, Ref{7, 1})), "[(cba) (ed)]");
}

TEST(Parser, ReadsStreamsByLength) {
  PdfBuilder pdf;
  const int num = pdf.stream("/Type /XObject", "0123456789");
  ParsingTable table(pdf);
  const Object obj = table.fetch({num, 0}, 0);
  ASSERT_TRUE(obj.isStream());
  EXPECT_EQ(readAll(*obj.getStream()), "0123456789");
  EXPECT_TRUE(obj.getStream()->getDict()->is("XObject"));

  // Copies read independently, each from the start.
  const Object copy = obj;
  obj.getStream()->reset();
  EXPECT_EQ(obj.getStream()->getChar(), '0');
  EXPECT_EQ(readAll(*copy.getStream()), "0123456789");
  // The copy was read to its end in between, yet this stream goes on at its second byte, so the
  // two keep separate positions.
  EXPECT_EQ(obj.getStream()->getChar(), '1');
}

TEST(Parser, FindsTheEndOfStreamsWithoutAGoodLength) {
  std::string data(150, 'x');
  data.append("\n(in data)");
  // No Length, one too short, a negative one and one past the end of the file.
  for (const char* entries : {"", "/Length 3", "/Length -8", "/Length 99999999"}) {
    ErrorRecorder errors;
    PdfBuilder pdf;
    pdf.stream(1, entries, data, false);
    ParsingTable table(pdf);
    const Object obj = table.fetch({1, 0}, 0);
    ASSERT_TRUE(obj.isStream()) << entries;
    // With no usable Length, the line break before "endstream" can't be told from data and is
    // kept. A correct Length leaves it out, as in ReadsStreamsByLength.
    EXPECT_EQ(readAll(*obj.getStream()), data.substr(0) + '\n') << entries;  // up to the "endstream" line
    // Reading on at the wrong end may meet more damage first; the data is found again either way. Without a
    // Length there is no wrong end to report: the data is scanned for from its start.
    if (*entries) {
      EXPECT_EQ(errors.messages().back(), "Missing 'endstream'") << entries;
    } else {
      EXPECT_TRUE(errors.empty());
    }
  }
}

// Short streams in a row without a Length: each ends at its own "endstream", also when the next object's
// "endstream" stands where a guessed length of 100 bytes would have looked.
TEST(Parser, StreamsWithoutALengthEndAtTheFirstEndstream) {
  int trapped = 0;
  // The padding moves the second "endstream" along in steps of 3 bytes, so that in some of the
  // files it falls where the trap needs it.
  for (std::size_t pad = 0; pad < 120; pad += 3) {
    PdfBuilder pdf;
    pdf.stream(1, "", "1 0 0 RG", false);
    const std::string second = "BT ET" + std::string(pad, ' ');
    pdf.stream(2, "", second, false);
    const std::string bytes = pdf.bytes();
    // The 7 is the length of "stream\n", so this is 100 bytes after the first data byte of object
    // 1.
    const std::size_t guess = bytes.find("stream\n") + 7 + 100;
    const std::size_t nextEnd = bytes.rfind("endstream");
    // The trap is set when only spaces and line breaks stand between the guessed position and the
    // second "endstream". A parser that looked there would take both objects as the data of the
    // first.
    if (guess <= nextEnd && bytes.find_first_not_of(" \n", guess) == nextEnd) ++trapped;

    ErrorRecorder errors;
    ParsingTable table(pdf);
    const Object first = table.fetch({1, 0}, 0);
    ASSERT_TRUE(first.isStream()) << pad;
    EXPECT_EQ(readAll(*first.getStream()), "1 0 0 RG\n") << pad;
    const Object next = table.fetch({2, 0}, 0);
    ASSERT_TRUE(next.isStream()) << pad;
    EXPECT_EQ(readAll(*next.getStream()), second + '\n') << pad;
    EXPECT_TRUE(errors.empty()) << pad;
  }
  EXPECT_GT(trapped, 0);  // some of the files set the trap
}

TEST(Parser, StreamDataRunningToTheEndOfTheFileEndsThere) {
  ErrorRecorder errors;
  PdfBuilder pdf;
  pdf.raw("1 0 obj\n<< >>\nstream\nabc\ndef");
  // The 8 skips "1 0 obj" and its line break, since parse() answers the first object and would
  // otherwise give the number 1.
  const Object obj = parse(pdf.bytes().substr(pdf.bytes().find("1 0 obj") + 8));
  ASSERT_TRUE(obj.isStream());
  EXPECT_EQ(readAll(*obj.getStream()), "abc\ndef");
}

TEST(Parser, ResolvesAnIndirectLengthAndTrustsKnownStreamEnds) {
  PdfBuilder pdf;
  pdf.object(2, "5");
  pdf.stream(1, "/Length 2 0 R", "hello", false);
  {
    ParsingTable table(pdf);
    const Object obj = table.fetch({1, 0}, 0);
    ASSERT_TRUE(obj.isStream());
    // Exactly five bytes without a line break, which shows that the Length in object 2 was used
    // and not a search for "endstream".
    EXPECT_EQ(readAll(*obj.getStream()), "hello");
  }
  // A rebuilt table records where "endstream" lines begin, and the parser trusts that over a wrong Length.
  pdf.object(2, "2");
  ParsingTable rebuilt(pdf);
  const std::int64_t endstream = static_cast<std::int64_t>(pdf.bytes().find("endstream"));
  // The 10 lies before the data and must be passed over; the last entry lies behind the true end
  // and must not be preferred to it. The Length now says 2, so "hello\n" can only come from the
  // recorded end.
  rebuilt.streamEnds = {10, endstream, endstream + 100};
  ErrorRecorder errors;
  const Object found = rebuilt.fetch({1, 0}, 0);
  ASSERT_TRUE(found.isStream());
  EXPECT_EQ(readAll(*found.getStream()), "hello\n");
  EXPECT_TRUE(errors.empty());
}

TEST(Parser, ASelfReferringLengthEnds) {
  ErrorRecorder errors;
  PdfBuilder pdf;
  pdf.stream(1, "/Length 1 0 R", "abc", false);
  ParsingTable table(pdf);
  const Object obj = table.fetch({1, 0}, 0);
  ASSERT_TRUE(obj.isStream());
  EXPECT_EQ(readAll(*obj.getStream()), "abc\n");
  // If each nested fetch goes one level deeper, depths 0 to kMaxDepth - 1 are parsed and the one
  // at kMaxDepth is refused, which makes kMaxDepth + 1 calls.
  EXPECT_LE(table.fetches, Parser::kMaxDepth + 1);
}

// Each stream's Length, Filter and DecodeParms name the next stream: without a bound on the streams built inside
// one another this takes 3^40 fetches.
TEST(Parser, StreamsNamingEachOtherInTheirEntriesEndSoon) {
  constexpr int kStreams = 40;
  PdfBuilder pdf;
  for (int i = 1; i <= kStreams; ++i) {
    const std::string next = std::to_string(i + 1) + " 0 R";
    pdf.stream(i, "/Length " + next + " /Filter " + next + " /DecodeParms " + next, "abc", false);
  }
  // Ends the chain with a plain integer, so the last stream's Length does resolve.
  pdf.object(kStreams + 1, "3");
  ParsingTable table(pdf);
  const Object obj = table.fetch({1, 0}, 0);
  ASSERT_TRUE(obj.isStream());
  // A loose bound: it allows for changes in how the budget is spent but not for growth by a factor
  // with each stream.
  EXPECT_LT(table.fetches, 1000);

  // The budget belongs to the outermost stream: a later fetch resolves an indirect Length again.
  PdfBuilder plain;
  plain.stream(1, "/Length 2 0 R", "abc", false);
  plain.object(2, "3");
  ParsingTable plainTable(plain);
  const Object found = plainTable.fetch({1, 0}, 0);
  ASSERT_TRUE(found.isStream());
  // A search for the end would give "abc\n", so the missing line break proves that object 2 was
  // fetched.
  EXPECT_EQ(readAll(*found.getStream()), "abc");
}

// Whether an enciphered document's stream is deciphered depends on its Type, Filter and DecodeParms; entries that
// lead back to the stream must end there too.
TEST(Parser, AnEncipheredStreamWhoseTypeAndFilterNameItselfEnds) {
  const std::uint8_t key[5] = {1, 2, 3, 4, 5};
  const FileKeyDecrypter rc4(key, cryptRC4);
  // RC4 enciphers and deciphers with the same operation, so decryptString serves to make the data.
  // The reference must be that of the object it is stored in, because the key depends on it.
  const GString enciphered = rc4.decryptString(GString("abc"), {1, 0});
  PdfBuilder pdf;
  pdf.stream(1, "/Type 1 0 R /Filter 1 0 R /DecodeParms 1 0 R", enciphered.view());
  ParsingTable table(pdf);
  table.decrypter = &rc4;
  const Object obj = table.fetch({1, 0}, 0);
  ASSERT_TRUE(obj.isStream());
  EXPECT_LT(table.fetches, 1000);
}

TEST(Parser, SimpleOnlyLeavesArraysAndDictionariesAsCommands) {
  // The "<<" is never closed: as a bare command it needs no matching end.
  Parser parser(nullptr, std::make_unique<Lexer>(streamFrom(bytesOf("[1] <<"), 0)), true);
  EXPECT_TRUE(parser.getObj(true).isCmd("["));
  EXPECT_EQ(parser.getObj(true).getInt(), 1);
  EXPECT_TRUE(parser.getObj(true).isCmd("]"));
  EXPECT_TRUE(parser.getObj(true).isCmd("<<"));
}

TEST(Parser, LeavesInlineImageDataUntokenised) {
  ErrorRecorder errors;
  Parser parser(nullptr, std::make_unique<Lexer>(streamFrom(bytesOf("/W 1 ID ((( EI 5"), 0)), false);
  EXPECT_TRUE(parser.getObj().isName("W"));
  EXPECT_EQ(parser.getObj().getInt(), 1);
  EXPECT_TRUE(parser.getObj().isCmd("ID"));
  std::string data;
  // Seven characters cover "((( EI " with its last space. They start right after the single space
  // behind ID, and the next getObj must go on from where this loop stops.
  for (int i = 0; i < 7; ++i) data.push_back(static_cast<char>(parser.getLexer().getChar()));
  EXPECT_EQ(data, "((( EI ");  // the caller reads the image data itself
  EXPECT_EQ(parser.getObj().getInt(), 5);
  // A parser that had read a token ahead would have met "(((" as a string without an end and
  // reported it.
  EXPECT_TRUE(errors.empty());
}

TEST(Parser, StreamsAreNotMadeWhenNotAllowed) {
  const Object obj = parse("<< /Length 1 >>\nstream\nx\nendstream", nullptr, false);
  EXPECT_TRUE(obj.isDict());
}

TEST(Parser, ReadsBuilderFilesWithUpdatesAndObjectStreams) {
  // The 300 bytes before the header make offsets from the start of the file differ from those
  // counted from the header.
  PdfBuilder pdf("1.5", std::string(300, '%'));
  const int catalog = pdf.catalogWithPages(1);
  pdf.stream("/Filter /FlateDecode", PdfBuilder::deflate("BT /F1 12 Tf ET"));
  pdf.xrefTable(catalog);
  const std::int64_t firstSection = pdf.lastXRefOffset();
  // Writes object 3 a second time after the first table; the fetch below must see this one, with
  // its Rotate entry.
  pdf.object(3, "<< /Type /Page /Rotate 90 >>");
  pdf.xrefStream(catalog);
  ParsingTable table(pdf);
  EXPECT_TRUE(table.fetch({catalog, 0}, 0).isDict("Catalog"));
  EXPECT_EQ(table.fetch({3, 0}, 0).dictLookup("Rotate").getInt(), 90);
  // The fixed numbers 3, 4 and 5 depend on the order in which the builder hands out numbers, so an
  // object added earlier shifts them.
  const Object content = table.fetch({4, 0}, 0);
  ASSERT_TRUE(content.isStream());
  EXPECT_EQ(readAll(*content.getStream()), "BT /F1 12 Tf ET");
  const Object xref = table.fetch({5, 0}, 0);
  EXPECT_TRUE(xref.isStream("XRef"));
  EXPECT_EQ(xref.streamGetDict()->lookup("Prev").getInt(), firstSection - 300);  // offsets count from the header
  EXPECT_EQ(pdf.bytes().substr(static_cast<std::size_t>(pdf.offsetOf(3)), 7), "3 0 obj");
}

}  // namespace
