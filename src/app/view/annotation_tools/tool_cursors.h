#pragma once

#include <QCursor>

// The cursor of a creation tool's resource id (annotation_cursor); the cross for an id without a picture of its own.
QCursor AnnotationToolCursor(int id);
