/*
 * Pairs each tool's command with a function that builds the tool, so that a window can find the
 * chosen command and call its function for a new tool that it then owns. The list is built on the
 * first call and shared by later ones.
 */
#include "app/view/annotation_tools/annotation_tools.h"

#include "app/view/annotation_tools/annotation_tool_ids.h"
#include "app/view/annotation_tools/file_tools.h"
#include "app/view/annotation_tools/ink_tool.h"
#include "app/view/annotation_tools/markup_tools.h"
#include "app/view/annotation_tools/note_tools.h"
#include "app/view/annotation_tools/shape_tools.h"

namespace {

template <class Tool>
std::unique_ptr<CToolBase> make(CPDFBook* book, PageWindow& window) {
  return std::make_unique<Tool>(book, &window);
}

// Text box and typewriter are one class, told apart by the command given to its constructor. The
// command is a template argument because the table holds plain function pointers, which cannot
// carry a value.
template <int Command>
std::unique_ptr<CToolBase> makeFreeText(CPDFBook* book, PageWindow& window) {
  return std::make_unique<CToolAnnotFreeText>(book, &window, Command);
}

}  // namespace

const std::vector<AnnotationToolFactory>& AnnotationToolFactories() {
  using namespace annotation_tool;
  static const std::vector<AnnotationToolFactory> tools = {
      {kHighlight, &make<CToolAnnotHighlight>},
      {kUnderline, &make<CToolAnnotUnderline>},
      {kStrikeOut, &make<CToolAnnotStrikeOut>},
      {kStickyNote, &make<CToolAnnotStickyNote>},
      {kLine, &make<CToolAnnotLine>},
      {kInk, &make<CToolAnnotInk>},
      {kRectangle, &make<CToolAnnotRectangle>},
      {kEllipse, &make<CToolAnnotEllipse>},
      {kTextBox, &makeFreeText<kTextBox>},
      {kTypewriter, &makeFreeText<kTypewriter>},
      {kRedactCommand, &make<CToolAnnotRedact>},
      {kStamp, &make<CToolAnnotStamp>},
      {kFileAttach, &make<CToolAnnotFileAttach>},
  };
  return tools;
}
