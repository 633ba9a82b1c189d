/*
 * Tests an entry's exercise kind and finds a path by its identifier.
 */
#include "app/media/interactive/stickers/sticker_keys.h"

#include "book/annots/list/annot_list.h"

bool IsExerciseKind(CPDFAnnotList& list, int i, std::string_view kind) {
  const std::optional<GString> value = list.GetNameEntry(i, sticker_key::kKind);
  return value && value->view() == kind;
}

int FindPathById(CPDFAnnotList& list, std::string_view id) {
  // Without this an empty id would scan the whole list for nothing, as empty identifiers never
  // match.
  if (id.empty()) return -1;
  for (int i = 0; i < list.GetCount(); ++i) {
    if (!IsExerciseKind(list, i, "Path")) continue;
    const std::optional<GString> own = list.GetNameEntry(i, sticker_key::kId);
    if (own && !own->empty() && own->view() == id) return i;
  }
  return -1;
}
