#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../../graphics/font/engine_settings.h"
#include "../context/book_fixture.h"
#include "engine/compose/fontwriter/font_writer.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/encode/encoder.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/graphics/text/text_output_dev.h"
#include "engine/graphics/text/text_page.h"
#include "engine/graphics/text/text_word.h"

// A one-page book opened for editing with the start-up font settings, into whose page tests write text through
// the font writer, then save and read back.
class WrittenText : public ::testing::Test {
 protected:
  // Configuration lines added to the start-up settings.
  virtual std::string extraSettings() { return {}; }
  // The document; its page is object 3.
  virtual std::string source() { return bookSource(); }
  // Set before the writer registers its fonts.
  virtual std::optional<GString> defaultCollection() { return std::nullopt; }

  void SetUp() override {
    settings_ = fonttest::startupSettings(extraSettings());
    path_ = settings_->dir().write("book.pdf", source());
    book_ = std::make_unique<OpenBook>(path_, GString(settings_->dir().path()));
    ASSERT_TRUE(book_->ok());
    writer_ = book_->edit().getFontWriter();
    ASSERT_NE(writer_, nullptr);
    writer_->setDefaultCollection(defaultCollection());
    fonts_ = Object::dict(book_->xref());
  }

  XDocEdit& edit() { return book_->edit(); }
  OpenBook& book() { return *book_; }
  XFontWriter& fonts() { return *writer_; }
  Object& fontResources() { return fonts_; }

  // Lays text out into the page's content (appended to what earlier calls wrote).
  int draw(std::u16string_view text, int flags, double x0, double y0, double x1, double y1, int comb = 0,
           double* size = nullptr) {
    XBuffer out;
    out.init(1024);
    const int result = writer_->drawFieldText(&fonts_, &out, text, flags, nullptr, nullptr, size, comb, x0, y0, x1, y1);
    content_.append(out.text());
    return result;
  }

  const std::string& content() const { return content_; }

  // Puts the content and fonts into the page and saves the update into the file; the path.
  const std::string& save() {
    std::unique_ptr<CEncoder> chain = edit().createCacheWriter(std::nullopt, true);
    chain->put(std::span(reinterpret_cast<const std::uint8_t*>(content_.data()), content_.size()));
    XEditObj* stream = book_->writer().newObject(Object::stream(CEncoder::finishChain(std::move(chain), &edit())));
    Object resources = Object::dict(book_->xref());
    resources.dictAdd("Font", fonts_.copy());
    book_->set(3, "Resources", std::move(resources));
    book_->set(3, "Contents", Object::editObj(stream));
    writer_->flushFonts();
    EXPECT_EQ(edit().writeUpdateInfo(nullptr, false), 1);
    return path_;
  }

  // The words of page 1 of a saved file, as text extraction gives them.
  static std::u32string extract(const std::string& path) {
    PDFDoc doc{GString(path)};
    if (!doc.isOk()) return U"<unreadable>";
    TextOutputDev device;
    doc.getCatalog()->getPage(1)->display(&device, 0, false, true, 1, -1, nullptr, 72, 72);
    const std::unique_ptr<TextPage> words = device.takeText();
    std::u32string text;
    for (const TextWord* word = words->firstWord(); word; word = word->next) {
      if (!text.empty()) text += U' ';
      text.append(word->text.begin(), word->text.end());
    }
    return text;
  }

 private:
  std::unique_ptr<fonttest::ScopedSettings> settings_;
  std::string path_;
  std::unique_ptr<OpenBook> book_;
  XFontWriter* writer_ = nullptr;
  Object fonts_;
  std::string content_;
};
