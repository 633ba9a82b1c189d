#include "app/view/crop_tool/page_edit_cursors.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "app/view/annotation_tools/tool_cursors.h"
#include "app/view/crop_tool/crop_tool_ids.h"

namespace {

constexpr int kCursorSize = 32;

// A text beam over a dashed box: the text modes work on the words inside what they select.
constexpr char kTextCursor[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <g fill="none" stroke-linecap="round">
    <path d="M9 3h6M12 3v18M9 21h6" stroke="#fff" stroke-width="4"/>
    <path d="M9 3h6M12 3v18M9 21h6" stroke="#000" stroke-width="1.6"/>
    <rect x="17.5" y="14.5" width="11" height="11" stroke="#fff" stroke-width="3"/>
    <rect x="17.5" y="14.5" width="11" height="11" stroke="#3a7bd5" stroke-width="1.4" stroke-dasharray="2.5 1.5"/>
  </g>
</svg>)";

// An arrow with two sheets: a click here copies the selection.
constexpr char kCopyCursor[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <path d="M2 2v17l4.5-4.2 3 6.7 2.6-1.2-3-6.5h6.1z" fill="#000" stroke="#fff" stroke-width="1.4"
        stroke-linejoin="round"/>
  <rect x="15.5" y="15.5" width="10" height="12" rx="1" fill="#fff" stroke="#232629" stroke-width="1.2"/>
  <rect x="19.5" y="19.5" width="10" height="12" rx="1" fill="#fcfcfc" stroke="#3a7bd5" stroke-width="1.2"/>
  <path d="M21.5 23.5h6M21.5 26h6M21.5 28.5h4" stroke="#3a7bd5" stroke-width="1"/>
</svg>)";

QCursor drawnCursor(const char* svg, int hotX, int hotY) {
  QSvgRenderer renderer(QByteArray::fromRawData(svg, static_cast<qsizetype>(qstrlen(svg))));
  QPixmap picture(kCursorSize, kCursorSize);
  picture.fill(Qt::transparent);
  {
    QPainter painter(&picture);
    renderer.render(&painter);
  }
  return QCursor(picture, hotX, hotY);
}

}  // namespace

QCursor PageEditCursor(int id) {
  switch (id) {
    case page_edit_cursor::kText:
      // The hot spot is the beam's middle, where a caret would go.
      return drawnCursor(kTextCursor, 12, 12);
    case page_edit_cursor::kCopyButton:
      return drawnCursor(kCopyCursor, 2, 2);
    default:
      return AnnotationToolCursor(id);
  }
}
