#pragma once

#include <memory>
#include <vector>

class CPDFBook;
class CToolBase;
class PageWindow;

// The annotation creation tools by the command that chooses each: what a page window builds when the user picks
// one from the Annotations menu.
struct AnnotationToolFactory {
  int command;
  std::unique_ptr<CToolBase> (*make)(CPDFBook* book, PageWindow& window);
};
const std::vector<AnnotationToolFactory>& AnnotationToolFactories();
