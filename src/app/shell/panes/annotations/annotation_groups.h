#pragma once

#include <QString>
#include <vector>

class CTalkClient;
class CVeltoAnnotation;

namespace velto::app {

// How the annotation pane groups its list; the numbers are the sort commands' offsets and are stored nowhere else.
enum class AnnotationSort : int { kPage = 1, kDate = 2, kAuthor = 3, kType = 4 };

// The picture of the sort's groups and of the pane's sort button.
QString SortIconName(AnnotationSort sort);

// The group an annotation falls in: "%d Page", its creation day, its author (the author of its shared note when the
// notes client knows talkers), or the name of its type. notes may be null.
QString GroupLabel(const CVeltoAnnotation& annotation, AnnotationSort sort, const CTalkClient* notes);

// The place of a type when the list is grouped by type: the text marks first, then notes, free text, shapes, ink,
// stamps, attachments and redactions. Unknown types keep their own number.
int AnnotationTypeSortRank(int type);

// One annotation of the list with the group it falls in.
struct GroupedAnnotation {
  CVeltoAnnotation* annotation;
  QString label;
};

// The manager's annotations in the order the list shows them: by page, date, author label or type rank, each then by
// creation time. The sort is stable, so equal ones keep the manager's order.
void SortForList(std::vector<GroupedAnnotation>& records, AnnotationSort sort);

}  // namespace velto::app
