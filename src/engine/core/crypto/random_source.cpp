#include "engine/core/crypto/random_source.h"

#include <sys/random.h>

#include <array>
#include <cerrno>

#include "engine/core/crypto/hex.h"

bool makeRandomBytes(std::span<std::uint8_t> output) {
  std::size_t done = 0;
  while (done < output.size()) {
    const ssize_t n = getrandom(output.data() + done, output.size() - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::optional<std::string> makeRandomId() {
  std::array<std::uint8_t, 16> bytes;
  if (!makeRandomBytes(bytes)) return std::nullopt;
  return hexEncode(bytes);
}
