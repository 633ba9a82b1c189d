/*
 * Builds decoder chains from stream dictionaries and reads them to the end. The first filter named
 * lies next to the raw data and the last one is outermost, so a read at the top pulls bytes
 * through each decoder beneath it. The tests cover how names and parameters are matched, what a
 * faulty entry does to the chain and to the reported errors, and whether decoders start over after
 * reset or close.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/filter/flate/deflate_for_tests.h"
#include "engine/core/stream/stream.h"
#include "engine/core/stream/stream_reading.h"
#include "support/error_recorder.h"

namespace {

Object names(std::initializer_list<Object> items) {
  Object array = Object::array();
  for (const Object& item : items) array.arrayAdd(item);
  return array;
}

Object dictOf(std::initializer_list<std::pair<const char*, Object>> entries) {
  Object dict = Object::dict();
  for (const auto& [key, value] : entries) dict.dictAdd(key, value);
  return dict;
}

std::string decoded(const Object& dict, std::string_view raw) {
  // The dictionary is used twice: the chain is built from its filter entries, and the base stream
  // carries it as its own.
  auto str = Stream::addFilters(dict, memStream(raw, dict));
  return readByBlock(*str, 64);
}

std::vector<StreamKind> chainKinds(Stream* str) {
  std::vector<StreamKind> kinds;
  // Walks from the outermost decoder down to the base stream, so the kinds come out in the reverse
  // of the Filter order.
  for (; str; str = str->getNextStream()) kinds.push_back(str->getKind());
  return kinds;
}

TEST(FilterChain, AppliesFiltersInOrderUnderFullAndShortNames) {
  // The text is deflated first and written as hex second, so decoding has to undo the hex first,
  // which is the order of the Filter arrays below.
  const std::string hexOfFlate = [] {
    std::string hex;
    for (const unsigned char c : deflateForTests("chained data")) {
      static const char digits[] = "0123456789ABCDEF";
      hex += digits[c >> 4];
      hex += digits[c & 15];
    }
    return hex + ">";
  }();
  EXPECT_EQ(
      decoded(dictOf({{"Filter", names({Object::name("ASCIIHexDecode"), Object::name("FlateDecode")})}}), hexOfFlate),
      "chained data");
  EXPECT_EQ(decoded(dictOf({{"F", names({Object::name("AHx"), Object::name("Fl")})}}), hexOfFlate), "chained data");
  EXPECT_EQ(decoded(dictOf({{"Filter", Object::name("A85")}}), "9jqo^~>"), "Man ");
  // A length byte above 128 repeats the next byte 257 minus its value times: 0xfe is 254, so 'x'
  // comes 3 times, and 0x80 ends the data.
  EXPECT_EQ(decoded(dictOf({{"Filter", Object::name("RL")}}),
                    "\xfe"
                    "x\x80"),
            "xxx");
  EXPECT_EQ(decoded(dictOf({}), "plain"), "plain");
}

TEST(FilterChain, MakesEveryKindOfDecoder) {
  struct Case {
    const char* name;
    StreamKind kind;
  } cases[] = {
      {"AHx", StreamKind::ASCIIHex}, {"A85", StreamKind::ASCII85}, {"LZW", StreamKind::LZW},
      {"RL", StreamKind::RunLength}, {"DCT", StreamKind::DCT},     {"Fl", StreamKind::Flate},
  };
  for (const auto& c : cases) {
    // The data is empty because only the kind is looked at and nothing is read.
    auto str = Stream::makeFilter(c.name, memStream(""), Object::null());
    EXPECT_EQ(str->getKind(), c.kind) << c.name;
  }
}

TEST(FilterChain, ADecodeParmsDictionaryReachesItsFilter) {
  // Rows of 4 columns, PNG Sub: with the parameters applied each row is rebuilt.
  const std::string rows = deflateForTests(std::string("\x01\x01\x01\x01\x01", 5));
  const std::string expected("\x01\x02\x03\x04", 4);
  // Any Predictor from 10 up means PNG rows, where the tag in each row picks the method, so 12
  // works with a Sub row too.
  const Object params = dictOf({{"Predictor", Object::integer(12)}, {"Columns", Object::integer(4)}});
  struct Case {
    const char* what;
    Object dict;
  } cases[] = {
      {"name and dictionary", dictOf({{"Filter", Object::name("FlateDecode")}, {"DecodeParms", params}})},
      {"short names", dictOf({{"Filter", Object::name("Fl")}, {"DP", params}})},
      {"arrays", dictOf({{"Filter", names({Object::name("FlateDecode")})}, {"DecodeParms", names({params})}})},
      {"one-element filter array, parameter dictionary",
       dictOf({{"Filter", names({Object::name("FlateDecode")})}, {"DecodeParms", params}})},
      {"filter name, one-element parameter array",
       dictOf({{"Filter", Object::name("FlateDecode")}, {"DecodeParms", names({params})}})},
  };
  for (const auto& c : cases) EXPECT_EQ(decoded(c.dict, rows), expected) << c.what;
}

TEST(FilterChain, ParametersOfTheWrongKindKeepTheirDefaults) {
  const std::string rows = deflateForTests(std::string("\x01\x01\x01", 3));
  const Object dict =
      dictOf({{"Filter", Object::name("FlateDecode")},
              {"DecodeParms", dictOf({{"Predictor", Object::real(12)}, {"Columns", Object::integer(2)}})}});
  // The real number is not taken for Predictor, so no prediction is undone and the tag byte stays
  // in the output; had it counted, the row would read 1, 2.
  EXPECT_EQ(decoded(dict, rows), std::string("\x01\x01\x01", 3));
}

TEST(FilterChain, ABadElementEmptiesTheChainFromThereOn) {
  ErrorRecorder errors;
  const Object dict =
      dictOf({{"Filter", names({Object::name("FlateDecode"), Object::integer(5), Object::name("ASCIIHexDecode")})}});
  auto str = Stream::addFilters(dict, memStream(deflateForTests("41>"), dict));
  // The second entry is the empty stream put in for the bad element, and the last is the memory
  // stream itself. The Flate decoder is still in the chain, but nothing reads through to it.
  EXPECT_EQ(chainKinds(str.get()),
            (std::vector<StreamKind>{StreamKind::ASCIIHex, StreamKind::Weird, StreamKind::Flate, StreamKind::Weird}));
  EXPECT_EQ(readByChar(*str), std::string(1, '\0'));  // the hex decoder sees no data at all
  EXPECT_EQ(errors.messages(), std::vector<std::string>{"Bad filter name"});
}

// Run-length data of literal runs.
std::string runLengthEncoded(std::string_view data) {
  std::string out;
  for (std::size_t at = 0; at < data.size(); at += 128) {
    const std::string_view run = data.substr(at, 128);
    // The length byte is the run's size less one: 7 bytes give 6, and a full run of 128 gives 127,
    // just below the 0x80 that ends the data.
    out += static_cast<char>(run.size() - 1);
    out += run;
  }
  return out + '\x80';
}

// Every decoder reads through the one beneath it, so a chain as long as a file can make would exhaust the stack
// when read and when freed. Chains of any length in use still decode.
TEST(FilterChain, AChainOfTooManyFiltersReadsAsEmpty) {
  ErrorRecorder errors;
  Object hexes = Object::array();
  for (int i = 0; i < 300000; ++i) hexes.arrayAdd(Object::name("AHx"));
  EXPECT_EQ(decoded(dictOf({{"Filter", hexes}}), "41>"), "");
  EXPECT_EQ(errors.messages(), std::vector<std::string>{"Too many filters in stream"});

  Object runs = Object::array();
  std::string data = "layered";
  // Each layer adds a length byte and an end byte, so the 7 letters grow to 71 bytes after 32
  // layers and still fit one run.
  for (int i = 0; i < 32; ++i) {
    runs.arrayAdd(Object::name("RL"));
    data = runLengthEncoded(data);
  }
  EXPECT_EQ(decoded(dictOf({{"Filter", runs}}), data), "layered");
  // Still only the message from the first chain: 32 filters are accepted without a report.
  EXPECT_EQ(errors.messages().size(), 1u);
}

TEST(FilterChain, AnUnknownFilterReadsAsEmpty) {
  ErrorRecorder errors;
  // Filter names are matched with their case, so this one is unknown although it differs from
  // FlateDecode in nothing else.
  EXPECT_EQ(decoded(dictOf({{"Filter", Object::name("flatedecode")}}), "data"), "");
  EXPECT_EQ(errors.messages(), std::vector<std::string>{"Unknown filter 'flatedecode'"});
  EXPECT_EQ(errors.reports()[0].category, errSyntaxError);
}

TEST(FilterChain, AFilterEntryOfAnotherKindLeavesTheDataAsItIs) {
  ErrorRecorder errors;
  // A Filter entry that is neither name nor array is dropped and the raw data comes through,
  // unlike a bad element within an array, which cuts the data off.
  EXPECT_EQ(decoded(dictOf({{"Filter", Object::integer(3)}}), "data"), "data");
  EXPECT_EQ(errors.messages(), std::vector<std::string>{"Bad 'Filter' attribute in stream"});
}

TEST(FilterChain, TheCryptFilterPassesTheDataOn) {
  ErrorRecorder errors;
  const Object identity = dictOf({{"Name", Object::name("Identity")}});
  EXPECT_EQ(decoded(dictOf({{"Filter", Object::name("Crypt")}, {"DecodeParms", identity}}), "data"), "data");
  // Crypt does nothing to the bytes but still takes its place in the array, so the hex filter
  // after it is applied.
  EXPECT_EQ(decoded(dictOf({{"Filter", names({Object::name("Crypt"), Object::name("AHx")})}}), "4142>"), "AB");
  EXPECT_TRUE(errors.empty());
}

TEST(FilterChain, DecodersReportTheBaseStreamBeneathThem) {
  const Object dict =
      dictOf({{"Filter", names({Object::name("AHx"), Object::name("RL")})}, {"Length", Object::integer(4)}});
  auto base = memStream("8041>", dict);
  // The pointer is taken before base is moved into the chain; it stays valid because the chain now
  // owns the same stream.
  Stream* raw = base.get();
  auto str = Stream::addFilters(dict, std::move(base));
  EXPECT_EQ(str->getBaseStream(), raw);
  EXPECT_EQ(str->getUndecodedStream(), raw);
  EXPECT_EQ(str->getDict(), raw->getDict());
  // The length is the one in the base stream's dictionary, not a count of decoded bytes.
  EXPECT_EQ(str->getLength(), 4);
  auto copy = str->copy();
  EXPECT_EQ(chainKinds(copy.get()), chainKinds(str.get()));
  // Copying goes all the way down, so the copy reads from a base stream of its own and leaves the
  // first one's position alone.
  EXPECT_NE(copy->getBaseStream(), raw);
}

TEST(FilterChain, DecodersCannotBePositioned) {
  ErrorRecorder errors;
  auto str = Stream::makeFilter("AHx", memStream("41>"), Object::null());
  str->setPos(2);
  EXPECT_EQ(errors.messages(), std::vector<std::string>{"Called setPos() on FilterStream"});
}

}  // namespace

namespace {

TEST(FilterChain, EveryDecoderStartsAgainOnReset) {
  const std::string text(5000, 'x');
  // The run-length sample is split after "\x02" because a hex escape takes in all the hex digits
  // that follow, and a, b and c are such digits.
  struct Case {
    const char* filter;
    std::string encoded;
    std::string expected;
  } cases[] = {
      {"AHx", "414243>", "ABC"},
      {"A85", "9jqo^BlbD-~>", "Man is d"},
      {"RL",
       "\x02"
       "abc\xfe"
       "x\x80",
       "abcxxx"},
      {"LZW", "\x80\x10\x48\x44\x38\x08", "ABC"},
      {"Fl", deflateForTests(text), text},
  };
  for (const auto& c : cases) {
    auto str = Stream::makeFilter(c.filter, memStream(c.encoded), Object::null());
    str->reset();
    // Two bytes are taken so that the rewind in readByChar comes in the middle of the data, with
    // decoder state half used; what is left of it would spoil the second reading.
    str->getChar();
    str->getChar();
    EXPECT_EQ(readByChar(*str), c.expected) << c.filter;
    str->getChar();
    // Closing must not end the decoder's use: the next reading rewinds it and expects the full
    // text again, this time in blocks of 3.
    str->close();
    EXPECT_EQ(readByBlock(*str, 3), c.expected) << c.filter;
  }
}

}  // namespace
