#pragma once

#include <QString>

// The texts the annotation layer shows. They come from the string resources of the user's language, else the
// English built in here.
namespace annot_string {
inline constexpr int kDeleteCaption = 3486;   // "Deleting Annotations"
inline constexpr int kDeleteQuestion = 3487;  // "Do you want to delete selected annotations?"
}  // namespace annot_string

QString AnnotationLayerString(int id);
