#include "engine/core/filter/lzw/lzw_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/core/stream/stream_reading.h"
#include "support/error_recorder.h"

namespace {

// An LZW encoder for the tests. It widens its codes as the decoder will (early or late) and, when its table is full,
// either sends a clear-table code or (with sendClear false) restarts silently, leaving the decoder to notice.
class LzwEncoder {
 public:
  LzwEncoder(int early, bool sendClear) : early_(early), sendClear_(sendClear) {}

  std::string encode(std::string_view data) {
    emitClear();
    std::string w;
    for (const char ch : data) {
      if (codes_.count(w + ch)) {
        w += ch;
        continue;
      }
      emitData(codes_.at(w));
      if (next_ == 4097) {
        if (sendClear_) {
          emitClear();
        } else {
          silentRestart_ = true;
          resetTable();
        }
      } else {
        codes_[w + ch] = next_++;
      }
      w = std::string(1, ch);
    }
    if (!w.empty()) emitData(codes_.at(w));
    put(257);
    if (bits_ > 0) out_ += static_cast<char>(buf_ << (8 - bits_));
    return out_;
  }

  int restarts = 0;

 private:
  void resetTable() {
    codes_.clear();
    for (int i = 0; i < 256; ++i) codes_[std::string(1, static_cast<char>(i))] = i;
    next_ = 258;
  }
  void emitClear() {
    put(256);
    resetTable();
    decoderNext_ = 258;
    width_ = 9;
    first_ = true;
  }
  // Sends a code and follows the decoder: it adds an entry for every code but the first after a restart, and
  // widens by its count of entries.
  void emitData(int code) {
    put(code);
    if (silentRestart_) {
      silentRestart_ = false;
      ++restarts;
      decoderNext_ = 258;
      width_ = 9;
      first_ = true;
    }
    if (first_) {
      first_ = false;
      return;
    }
    const int reach = ++decoderNext_ + early_;
    if (reach >= 2048) {
      width_ = 12;
    } else if (reach >= 1024) {
      width_ = std::max(width_, 11);
    } else if (reach >= 512) {
      width_ = std::max(width_, 10);
    }
  }
  void put(int code) {
    buf_ = (buf_ << width_) | static_cast<std::uint32_t>(code);
    bits_ += width_;
    while (bits_ >= 8) {
      bits_ -= 8;
      out_ += static_cast<char>(buf_ >> bits_);
    }
    buf_ &= (1u << bits_) - 1;
  }

  int early_;
  bool sendClear_;
  std::map<std::string, int> codes_;
  int next_ = 258;
  int decoderNext_ = 258;
  int width_ = 9;
  bool first_ = true;
  bool silentRestart_ = false;
  std::uint32_t buf_ = 0;
  int bits_ = 0;
  std::string out_;
};

std::string sampleData(std::size_t n) {
  std::string s;
  std::uint32_t x = 12345;
  for (std::size_t i = 0; i < n; ++i) {
    x = x * 1103515245 + 12345;
    s += static_cast<char>("abcdefgh"[(x >> 16) % 8]);
  }
  return s;
}

std::unique_ptr<LZWStream> lzw(const std::string& encoded, int early = 1) {
  return std::make_unique<LZWStream>(memStream(encoded), 1, 1, 1, 8, early);
}

TEST(LZWStream, DecodesWhatWasEncoded) {
  for (const std::size_t size : {0, 1, 2, 100, 5000, 60000}) {
    const std::string data = sampleData(size);
    auto str = lzw(LzwEncoder(1, true).encode(data));
    EXPECT_TRUE(readByChar(*str) == data) << size;
    EXPECT_TRUE(readByBlock(*str, 4096) == data) << size;
  }
}

TEST(LZWStream, DecodesTheKwKwKCase) {
  const std::string data(3000, 'a');  // every new code is the one just being defined
  EXPECT_TRUE(readByChar(*lzw(LzwEncoder(1, true).encode(data))) == data);
}

TEST(LZWStream, EarlyChangeZeroWidensOneCodeLater) {
  const std::string data = sampleData(20000);
  const std::string late = LzwEncoder(0, true).encode(data);
  EXPECT_TRUE(readByChar(*lzw(late, 0)) == data);
  ErrorRecorder errors;
  EXPECT_FALSE(readByChar(*lzw(late, 1)) == data);
}

TEST(LZWStream, AFullTableWithoutAClearCodeIsReportedAndDecodingGoesOn) {
  ErrorRecorder errors;
  const std::string data = sampleData(60000);
  LzwEncoder encoder(1, false);
  const std::string encoded = encoder.encode(data);
  ASSERT_GE(encoder.restarts, 2);
  EXPECT_TRUE(readByChar(*lzw(encoded)) == data);
  const auto messages = errors.messages();
  EXPECT_EQ(messages, std::vector<std::string>(encoder.restarts, "Bad LZW stream - expected clear-table code"));
}

TEST(LZWStream, AnUnexpectedCodeEndsTheData) {
  ErrorRecorder errors;
  // 9-bit codes: 'A' (65), then 300, which is beyond the next free code 258.
  const std::uint32_t codes = (65u << 9) | 300u;
  const std::string encoded = {static_cast<char>(codes >> 10), static_cast<char>(codes >> 2),
                               static_cast<char>(codes << 6)};
  EXPECT_EQ(readByChar(*lzw(encoded)), "A");
  EXPECT_EQ(errors.messages(), std::vector<std::string>{"Bad LZW stream - unexpected code"});
}

TEST(LZWStream, AppliesItsPredictor) {
  // TIFF prediction over rows of 3 one-byte samples: each byte is the difference from the one before it.
  const std::string deltas = std::string("\x01\x01\x01\x05\xfe\x00", 6);
  LZWStream str(memStream(LzwEncoder(1, true).encode(deltas)), 2, 3, 1, 8, 1);
  EXPECT_EQ(readByChar(str), std::string("\x01\x02\x03\x05\x03\x03", 6));
}

}  // namespace
