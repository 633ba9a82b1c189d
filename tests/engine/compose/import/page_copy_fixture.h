#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../../graphics/font/engine_settings.h"
#include "../context/book_fixture.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/array.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/graphics/text/text_output_dev.h"
#include "engine/graphics/text/text_page.h"
#include "engine/graphics/text/text_word.h"
#include "support/outside_tools.h"

// Documents whose pages show "Page N" in a font that the page tree's root lends them, opened for editing as the
// book opens them, saved and read back, and checked by the outside tools where they are installed.
class PageCopyTest : public ::testing::Test {
 protected:
  void SetUp() override { settings_ = fonttest::startupSettings(); }

  const fonttest::TempDir& dir() const { return settings_->dir(); }
  GString folder() const { return GString(dir().path()); }

  // pageCount pages, each with one content stream drawing its label; pageExtra goes into every page, rootExtra
  // into the root of the page tree, and extraObjects (numbered from the answer's next free number) follow.
  static std::string labelledPages(int pageCount, const std::string& pageExtra = {}, const std::string& rootExtra = {},
                                   const std::string& catalogExtra = {}) {
    PdfBuilder pdf;
    const int catalog = pdf.reserve();
    const int pages = pdf.reserve();
    const int font = pdf.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    std::string kids;
    for (int i = 1; i <= pageCount; ++i) {
      const int content = pdf.stream("", "BT /F1 24 Tf 72 700 Td (Page " + std::to_string(i) + ") Tj ET");
      const int page =
          pdf.object("<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(content) + " 0 R " + pageExtra + " >>");
      kids += std::to_string(page) + " 0 R ";
    }
    pdf.object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageCount) +
                          " /MediaBox [0 0 612 792] /Resources << /Font << /F1 " + std::to_string(font) +
                          " 0 R >> /ProcSet [/PDF /Text] >> " + rootExtra + " >>");
    pdf.object(catalog, "<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>");
    pdf.xrefTable(catalog);
    return pdf.bytes();
  }

  std::unique_ptr<OpenBook> open(const std::string& name, const std::string& bytes) {
    auto book = std::make_unique<OpenBook>(dir().write(name, bytes), folder());
    EXPECT_TRUE(book->ok());
    return book;
  }

  // Saves the book's changes into its file; the path.
  static std::string save(OpenBook& book) {
    EXPECT_EQ(book.edit().writeUpdateInfo(nullptr, false), 1);
    return book.writer().getDoc()->getFileName()->str();
  }

  // The words of a page of a saved file.
  static std::string pageText(const std::string& path, int page) {
    PDFDoc doc{GString(path)};
    if (!doc.isOk() || page > doc.getCatalog()->getNumPages()) return "<unreadable>";
    TextOutputDev device;
    doc.getCatalog()->getPage(page)->display(&device, 0, false, true, 1, -1, nullptr, 72, 72);
    const std::unique_ptr<TextPage> words = device.takeText();
    std::string text;
    for (const TextWord* word = words->firstWord(); word; word = word->next) {
      if (!text.empty()) text += ' ';
      for (const char32_t c : word->text) text += static_cast<char>(c);
    }
    return text;
  }

  // The output and exit status of a command; -1 when it could not run.
  static std::pair<std::string, int> run(const std::string& command) { return outsidetools::run(command); }

  static bool haveTool(const std::string& name) { return run("command -v " + name).second == 0; }

  // qpdf finds no damage, and mutool draws every page.
  static void expectSound(const std::string& path) {
    if (haveTool("qpdf")) {
      const auto [out, status] = run("qpdf --check " + path);
      EXPECT_EQ(status, 0) << out;
    }
    if (haveTool("mutool")) {
      const auto [out, status] = run("mutool draw -o /dev/null " + path);
      EXPECT_EQ(status, 0) << out;
      EXPECT_EQ(out.find("error"), std::string::npos) << out;
    }
  }

  // The fetched value of a page's entry in a document.
  static Object pageEntry(PDFDoc& doc, int page, const char* key) {
    const Ref ref = doc.getCatalog()->getPageRef(page);
    return doc.getXRef()->fetch(ref.num, ref.gen).dictLookup(key);
  }

  // A new page object without content, not yet in the tree.
  static XEditObj* blankPage(OpenBook& book) {
    Object page = Object::dict(book.xref());
    page.dictAdd("Type", Object::name("Page"));
    page.dictAdd("Resources", Object::dict(book.xref()));
    return book.writer().newObject(std::move(page));
  }

  // Inserts count blank pages after the last one at once, as a page export does before copying pages onto them.
  static void addBlankPages(OpenBook& book, int count) {
    std::vector<Ref> pages;
    for (int i = 0; i < count; ++i) pages.push_back(blankPage(book)->getRef());
    const int last = book.writer().getDoc()->getCatalog()->getNumPages();
    ASSERT_EQ(book.edit().insertPageNodes(last, pages), 1);
  }

  // The annotations of a source page as the annotation list names them.
  static std::vector<XDocEdit::AnnotEntry> annotEntries(PDFDoc& doc, int page) {
    std::vector<XDocEdit::AnnotEntry> out;
    const Ref ref = doc.getCatalog()->getPageRef(page);
    const Object annots = doc.getXRef()->fetch(ref.num, ref.gen).dictLookup("Annots");
    for (int i = 0; i < annots.arrayGetLength(); ++i) {
      const Object item = annots.arrayGetNF(i);
      out.push_back(item.isRef() ? XDocEdit::AnnotEntry{item.getRefNum(), item.getRefGen()}
                                 : XDocEdit::AnnotEntry{-(i + 1), 0});
    }
    return out;
  }

  // Copies the source pages (in order) with their annotations and fields onto pages after the last page of the
  // book, as exporting and importing pages do.
  static void copyPages(OpenBook& book, PDFDoc& source, const std::vector<int>& pages, bool onFirstPage = false) {
    const int first = onFirstPage ? 1 : book.writer().getDoc()->getCatalog()->getNumPages() + 1;
    addBlankPages(book, static_cast<int>(pages.size()) - (onFirstPage ? 1 : 0));
    XDocEdit& edit = book.edit();
    for (std::size_t i = 0; i < pages.size(); ++i) {
      ASSERT_EQ(edit.copyPageOver(&source, first + static_cast<int>(i), pages[i]), 1);
    }
    for (std::size_t i = 0; i < pages.size(); ++i) {
      EXPECT_GE(edit.copyPageAnnots(&source, first + static_cast<int>(i), pages[i], annotEntries(source, pages[i])), 1);
    }
    EXPECT_EQ(edit.copyAcroForm(&source), 1);
    edit.forwarding().reset(source.getXRef());
    EXPECT_EQ(edit.rebuildPageTree(nullptr, 0, 0), 1);
  }

 private:
  std::unique_ptr<fonttest::ScopedSettings> settings_;
};
