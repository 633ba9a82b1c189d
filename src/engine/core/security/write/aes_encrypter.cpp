#include "engine/core/security/write/aes_encrypter.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

int keySizeFor(int keyLength) {
  if (keyLength > 16 && keyLength <= 24) return AesCipher::kKey192;
  if (keyLength > 24 && keyLength <= 32) return AesCipher::kKey256;
  return AesCipher::kKey128;
}

}  // namespace

CAESEncrypter::CAESEncrypter(int keyLength, std::unique_ptr<CEncoder> next, int cbc, std::span<const std::uint8_t> key,
                             const std::uint8_t* iv)
    : CEncoder(std::move(next)) {
  std::array<std::uint8_t, 32> keyBytes{};
  std::copy_n(key.begin(), std::min<std::size_t>(key.size(), 32), keyBytes.begin());
  cipher_.init(cbc == 1 ? AesCipher::kCbc : AesCipher::kEcb, AesCipher::kEncrypt, keyBytes.data(),
               keySizeFor(keyLength), iv);
}

int CAESEncrypter::begin() {
  if (begun_) return 0;
  begun_ = true;
  beginNext();
  input_.assign(kRun, 0);
  output_.assign(kRun + 16, 0);
  fill_ = 0;
  return 1;
}

bool CAESEncrypter::sendRun(std::span<const std::uint8_t> plain, int failure) {
  const int n = cipher_.blockEncrypt(plain, output_.data());
  if (n < 0 || passOn(std::span(output_.data(), static_cast<std::size_t>(n))) < n) {
    error_ = failure;
    return false;
  }
  return true;
}

std::int64_t CAESEncrypter::put(std::span<const std::uint8_t> data) {
  if (!begun_ || error_) return 0;
  std::size_t done = 0;
  if (fill_ > 0) {
    const std::size_t take = std::min(data.size(), kRun - fill_);
    std::memcpy(input_.data() + fill_, data.data(), take);
    fill_ += take;
    done = take;
    if (fill_ == kRun) {
      if (!sendRun(input_, kErrBufferedRun)) return 0;
      fill_ = 0;
    }
  }
  while (data.size() - done >= kRun) {
    if (!sendRun(data.subspan(done, kRun), kErrDirectRun)) return 0;
    done += kRun;
  }
  std::memcpy(input_.data() + fill_, data.data() + done, data.size() - done);
  fill_ += data.size() - done;
  return static_cast<std::int64_t>(data.size());
}

int CAESEncrypter::finish() {
  if (!begun_) return 0;
  if (!error_) {
    const int n = cipher_.padEncrypt(std::span(input_.data(), fill_), output_.data());
    if (n < 0 || passOn(std::span(output_.data(), static_cast<std::size_t>(n))) < n) error_ = kErrLastRun;
  }
  input_.clear();
  output_.clear();
  begun_ = false;
  const int nextResult = finishNext();
  return error_ ? 0 : nextResult;
}

CAESDecrypter::CAESDecrypter(std::unique_ptr<CEncoder> next, std::span<const std::uint8_t, 16> key)
    : CEncoder(std::move(next)) {
  cipher_.init(AesCipher::kEcb, AesCipher::kDecrypt, key.data(), AesCipher::kKey128);
}

int CAESDecrypter::begin() {
  if (begun_) return 0;
  begun_ = true;
  beginNext();
  input_.assign(kHeld, 0);
  output_.assign(kHeld, 0);
  fill_ = 0;
  return 1;
}

std::int64_t CAESDecrypter::put(std::span<const std::uint8_t> data) {
  if (!begun_ || error_) return 0;
  std::size_t done = 0;
  while (fill_ + (data.size() - done) >= kHeld) {
    // Complete a run in the buffer, or decipher a whole run straight from the input.
    if (fill_ > 0 || data.size() - done < kHeld) {
      const std::size_t take = std::min(data.size() - done, kRun - std::min(fill_, kRun));
      std::memcpy(input_.data() + fill_, data.data() + done, take);
      fill_ += take;
      done += take;
      const int n = cipher_.blockDecrypt(std::span(input_.data(), kRun), output_.data());
      if (n < 0 || passOn(std::span(output_.data(), static_cast<std::size_t>(n))) < n) {
        error_ = 1;
        return 0;
      }
      std::memmove(input_.data(), input_.data() + kRun, fill_ - kRun);
      fill_ -= kRun;
    } else {
      const int n = cipher_.blockDecrypt(data.subspan(done, kRun), output_.data());
      if (n < 0 || passOn(std::span(output_.data(), static_cast<std::size_t>(n))) < n) {
        error_ = 2;
        return 0;
      }
      done += kRun;
    }
  }
  std::memcpy(input_.data() + fill_, data.data() + done, data.size() - done);
  fill_ += data.size() - done;
  return static_cast<std::int64_t>(data.size());
}

int CAESDecrypter::finish() {
  if (!begun_) return 0;
  bool padOk = true;
  if (!error_ && fill_ > 0) {
    const int n = cipher_.padDecrypt(std::span(input_.data(), fill_), output_.data());
    if (n < 0) {
      padOk = false;
    } else if (passOn(std::span(output_.data(), static_cast<std::size_t>(n))) < n) {
      error_ = 3;
    }
  }
  input_.clear();
  output_.clear();
  begun_ = false;
  const int nextResult = finishNext();
  return error_ || !padOk ? 0 : nextResult;
}
