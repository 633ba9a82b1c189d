/*
 * Maps a creation tool's cursor id to one of three standard Qt shapes; ids without a case, such as
 * those for drawing figures, get the cross.
 */
#include "app/view/annotation_tools/tool_cursors.h"

#include "app/view/annotation_tools/annotation_tool_ids.h"

QCursor AnnotationToolCursor(int id) {
  switch (id) {
    case annotation_cursor::kHighlight:
    case annotation_cursor::kTextMark:
    case annotation_cursor::kTypewriter:
      // The markup tools and the typewriter work on text.
      return QCursor(Qt::IBeamCursor);
    case annotation_cursor::kStickyNote:
      return QCursor(Qt::PointingHandCursor);
    default:
      return QCursor(Qt::CrossCursor);
  }
}
