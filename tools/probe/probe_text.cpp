#include "probe_text.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/graphics/font/config/global_params.h"
#include "engine/graphics/text/text_output_dev.h"
#include "engine/graphics/text/text_page.h"
#include "engine/graphics/text/text_word.h"

namespace {

constexpr double kTextDPI = 72;

// The engine's resource folder of the build the probe belongs to.
std::string resourceDir() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return (exe.parent_path().parent_path() / "resources").string();
}

// The configuration text that start-up builds: where CMaps and Unicode tables are found.
std::string startupText(const std::string& resources) {
  std::string text = "toUnicodeDir\t\"" + resources + "/CMap\"\n";
  for (const char* collection : {"Adobe-Korea1", "Adobe-Japan1", "Dalmori-HWP2002", "Adobe-CNS1", "Adobe-GB1"}) {
    text += std::string("cMapDir\t") + collection + "\t\"" + resources + "/CMap\"\n";
  }
  return text + "minLineWidth\t0.5\n";
}

bool parseInt(std::string_view text, int& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// The pages asked for, cut to the document; false for a malformed range.
bool pageRange(const ProbeCommand& command, int numPages, int& first, int& last) {
  first = 1;
  last = numPages;
  const std::string* pages = command.option("pages");
  if (!pages) return true;
  const std::size_t dash = pages->find('-');
  if (dash == std::string::npos) {
    if (!parseInt(*pages, first)) return false;
    last = first;
  } else if (!parseInt(std::string_view(*pages).substr(0, dash), first) ||
             !parseInt(std::string_view(*pages).substr(dash + 1), last)) {
    return false;
  }
  if (first < 1 || last < first) return false;
  if (last > numPages) last = numPages;
  return true;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    if (c >= 0xd800 && c <= 0xdfff) c = 0xfffd;
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x110000) {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    appendUtf8(out, 0xfffd);
  }
}

// The next word continues this one: no gap was seen after it and it stands on the same line, further along.
bool continues(const TextWord& word, const TextWord& next) {
  if (word.flags & TextWord::kSpaceAfter) return false;
  const double overlap = std::min(word.yMax, next.yMax) - std::max(word.yMin, next.yMin);
  const double height = std::min(word.yMax - word.yMin, next.yMax - next.yMin);
  return overlap > 0.5 * height && next.xMin >= word.xMin;
}

std::string pageText(const TextPage& page) {
  std::string out;
  for (const TextWord* word = page.firstWord(); word; word = word->next) {
    const std::vector<char32_t>& text = word->text;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Unicode maps may give characters beyond the basic plane as UTF-16 pairs.
      const char32_t c = text[i];
      if (c >= 0xd800 && c < 0xdc00 && i + 1 < text.size() && text[i + 1] >= 0xdc00 && text[i + 1] < 0xe000) {
        appendUtf8(out, 0x10000 + ((c - 0xd800) << 10) + (text[i + 1] - 0xdc00));
        ++i;
      } else {
        appendUtf8(out, c);
      }
    }
    if (word->next && !continues(*word, *word->next)) out += ' ';
  }
  return out;
}

}  // namespace

int runText(const ProbeCommand& command, PDFDoc& doc) {
  int first = 1, last = 0;
  if (!pageRange(command, doc.getNumPages(), first, last)) {
    std::fprintf(stderr, "bad page range\n");
    return 1;
  }
  const std::string resources = resourceDir();
  GlobalParams params((resources + "/none").c_str());
  params.parseText(startupText(resources), GString("startup"));
  globalParams = &params;
  for (int num = first; num <= last; ++num) {
    Page* page = doc.getCatalog()->getPage(num);
    std::string text;
    if (page) {
      TextOutputDev device;
      page->display(&device, 0, false, true, 1, -1, nullptr, kTextDPI, kTextDPI);
      const std::unique_ptr<TextPage> words = device.takeText();
      text = pageText(*words);
    }
    text += '\f';
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  std::fflush(stdout);
  globalParams = nullptr;
  return 0;
}
