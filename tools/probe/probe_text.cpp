/*
 * Prints the words of the chosen pages as UTF-8 on standard output. runText displays each page on
 * a fresh text device, takes the collected words and has pageText join them, with continues
 * deciding where a space goes. A page's text is built whole before it is written, so one that runs
 * out of memory prints only its form feed.
 */
#include "probe_text.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/base/checked_size.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/graphics/font/config/global_params.h"
#include "engine/graphics/text/text_output_dev.h"
#include "engine/graphics/text/text_page.h"
#include "engine/graphics/text/text_word.h"
#include "probe_startup.h"

namespace {

constexpr double kTextDPI = 72;

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+00E9 becomes C3 A9: its upper bits, 3, go into the lead byte and its low six, 0x29, into
    // the second.
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    // A surrogate that gets here had no partner in pageText. UTF-8 has no form for it, so U+FFFD
    // takes its place, which also needs three bytes.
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
  // Spans 100 to 110 and 104 to 112 overlap by 6, more than half of the smaller height 8, so they
  // count as one line. Words that are apart vertically give a negative overlap and fail.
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
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra increment then skips the
        // second half of the pair.
        appendUtf8(out, 0x10000 + ((c - 0xd800) << 10) + (text[i + 1] - 0xdc00));
        ++i;
      } else {
        appendUtf8(out, c);
      }
    }
    // A change of line gives a space as well, since continues fails there; no line break is added.
    if (word->next && !continues(*word, *word->next)) out += ' ';
  }
  return out;
}

}  // namespace

int runText(const ProbeCommand& command, PDFDoc& doc) {
  int first = 1, last = 0;
  if (!probePageRange(command, doc.getNumPages(), first, last)) return probeFailure("bad page range");
  const ProbeSettings settings;
  for (int num = first; num <= last; ++num) {
    Page* page = doc.getCatalog()->getPage(num);
    std::string text;
    // A page that runs out of memory is reported and gives no words; the next page goes on.
    try {
      const AllocationBoundary boundary;
      if (page) {
        TextOutputDev device;
        page->display(&device, 0, false, true, 1, -1, nullptr, kTextDPI, kTextDPI);
        const std::unique_ptr<TextPage> words = device.takeText();
        text = pageText(*words);
      }
    } catch (const std::bad_alloc&) {
      text.clear();
      std::fprintf(stderr, "page %d: out of memory\n", num);
    }
    // Added outside the try, so a page that is missing or ran out of memory still gets its form
    // feed and the later pages keep their place in the output.
    text += '\f';
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  std::fflush(stdout);
  return 0;
}
