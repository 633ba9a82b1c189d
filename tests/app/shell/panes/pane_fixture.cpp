/*
 * Gives pane tests three helpers: a PDF with chosen lines of text, a picture of a widget for a
 * person to look at, and a temporary switch of the program's language. The language object changes
 * settings of the shared resource manager, so its destructor has to run before other code relies
 * on them.
 */
#include "pane_fixture.h"

#include <QDir>
#include <QWidget>

#include "support/pdf_builder.h"
#include "toolkit/core/resource/resource_manager.h"

namespace panetest {

std::string linesDocument(const std::vector<std::vector<std::string>>& pages, int width, int height) {
  PdfBuilder pdf;
  const int font = pdf.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  std::string kids;
  for (const auto& lines : pages) {
    std::string text;
    // Baselines start 40 points below the top and go down by 30: at height 400 they are 360, 330,
    // 300. The text is not escaped, so parentheses in a line need a backslash from the caller.
    int y = height - 40;
    for (const std::string& line : lines) {
      text += "BT /F1 14 Tf 30 " + std::to_string(y) + " Td (" + line + ") Tj ET\n";
      y -= 30;
    }
    const int content = pdf.stream("", text);
    const int page =
        pdf.object("<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox [0 0 " + std::to_string(width) +
                   " " + std::to_string(height) + "] /Contents " + std::to_string(content) +
                   " 0 R /Resources << /Font << /F1 " + std::to_string(font) + " 0 R >> >> >>");
    kids += std::to_string(page) + " 0 R ";
  }
  pdf.object(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

void keepPicture(QWidget& widget, const QString& name) {
  const QString folder = qEnvironmentVariable("VELTO_SHOTS");
  // mkpath() also succeeds when the folder already exists.
  if (folder.isEmpty() || !QDir().mkpath(folder)) return;
  widget.grab().save(folder + "/" + name + ".png");
}

InLanguage::InLanguage(int language) {
  auto& resources = velto::toolkit::CExtResourceManager::Get();
  // Read before anything is changed, so nested objects restore correctly when they are destroyed
  // in reverse order.
  before_ = resources.GetLanguage();
  custom_ = resources.IsCustomLanguageMode();
  resources.SetCustomLanguageMode(true);
  resources.SetLanguage(language);
}

InLanguage::~InLanguage() {
  auto& resources = velto::toolkit::CExtResourceManager::Get();
  // Undoes the constructor's two settings in reverse order.
  resources.SetLanguage(before_);
  resources.SetCustomLanguageMode(custom_);
}

}  // namespace panetest
