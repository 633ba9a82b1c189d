// Decodes one JBIG2 stream (with its globals, when given) and writes the page as a PBM image on standard output.
// Usage: jbig2check DATA [GLOBALS]. Reports go to standard error; the exit status is 1 when no page was decoded.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/filter/jbig2/jbig2_decoder.h"

namespace {

std::vector<std::uint8_t> readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: jbig2check DATA [GLOBALS]\n");
    return 2;
  }
  const std::vector<std::uint8_t> data = readFile(argv[1]);
  const std::vector<std::uint8_t> globals = argc > 2 ? readFile(argv[2]) : std::vector<std::uint8_t>{};
  Jbig2Decoder decoder([](const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); });
  const std::optional<Jbig2Bitmap> page = decoder.decode(globals, data);
  if (!page) return 1;
  std::printf("P4\n%d %d\n", page->width(), page->height());
  std::fwrite(page->bytes().data(), 1, page->bytes().size(), stdout);
  return 0;
}
