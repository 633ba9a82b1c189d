/*
 * Works out the group heading an annotation gets and its place in the list, for one of four sort
 * modes. GroupLabel makes the heading text, and SortForList later orders records that already
 * carry it. In author mode the comparison reads those stored labels, so they must be filled for
 * that mode before sorting; the other modes look only at the annotation. No state is kept between
 * calls.
 */
#include "app/shell/panes/annotations/annotation_groups.h"

#include <QDateTime>
#include <algorithm>

#include "app/shell/panes/texts/pane_texts.h"
#include "book/annots/objects/annotation.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"

namespace velto::app {

namespace {

// The type names of the group labels: string 3500 plus the type.
constexpr int kTypeNames = 3500;

QString typeName(int type) {
  static const char* const kEnglish[] = {
      "",          "Text Highlight", "Sticky Note",     "Straight Line", "Line",
      "Underline", "Rectangle",      "Ellipse",         "Ink",           "Strike-Out",
      "Text Box",  "Stamp",          "File Attachment", "Redaction"};
  // The range test covers only the English text; the string number is formed for any type. Type 2
  // gives string 3502 with "Sticky Note", type 20 gives string 3520 with an empty text.
  const char* english = type >= 0 && type < static_cast<int>(std::size(kEnglish)) ? kEnglish[type] : "";
  return PaneText(kTypeNames + type, english);
}

// The author the list shows: that of the annotation's shared note when the client has talkers to name it.
QString authorOf(const CVeltoAnnotation& annotation, const CTalkClient* notes) {
  if (notes != nullptr && notes->IsEnabled() && notes->GetTalkerCount() > 0) {
    if (const CTalk* talk = notes->FindTalk(annotation.name); talk != nullptr && talk->talker)
      return talk->talker->GetProperty(QStringLiteral("nm"));
  }
  return annotation.author;
}

}  // namespace

QString SortIconName(AnnotationSort sort) {
  switch (sort) {
    case AnnotationSort::kPage:
      return QStringLiteral("document-preview");
    case AnnotationSort::kDate:
      return QStringLiteral("view-calendar");
    case AnnotationSort::kAuthor:
      return QStringLiteral("user-identity");
    case AnnotationSort::kType:
      return QStringLiteral("view-list-details");
  }
  return {};
}

QString GroupLabel(const CVeltoAnnotation& annotation, AnnotationSort sort, const CTalkClient* notes) {
  switch (sort) {
    case AnnotationSort::kPage:
      return QStringLiteral("%1 Page").arg(annotation.page);
    case AnnotationSort::kDate:
      // The day is taken in local time, so one annotation made near midnight can get a different
      // heading on a machine in another time zone.
      return QDateTime::fromSecsSinceEpoch(annotation.creationTime, Qt::LocalTime)
          .toString(QStringLiteral("yyyy-MM-dd"));
    case AnnotationSort::kAuthor:
      return authorOf(annotation, notes);
    case AnnotationSort::kType:
      return typeName(annotation.type);
  }
  return {};
}

int AnnotationTypeSortRank(int type) {
  // Indexed by type 1 to 13.
  static constexpr int kRank[] = {0, 1, 4, 8, 9, 2, 6, 7, 10, 3, 5, 11, 12, 13};
  // Underline (5) ranks 2 and strike-out (9) ranks 3, right behind highlight (1). Type 14 stays 14
  // and so follows all known types.
  return type >= 1 && type <= 13 ? kRank[type] : type;
}

void SortForList(std::vector<GroupedAnnotation>& records, AnnotationSort sort) {
  const auto created = [](const GroupedAnnotation& r) { return r.annotation->creationTime; };
  std::stable_sort(records.begin(), records.end(), [&](const GroupedAnnotation& a, const GroupedAnnotation& b) {
    switch (sort) {
      case AnnotationSort::kPage:
        if (a.annotation->page != b.annotation->page) return a.annotation->page < b.annotation->page;
        break;
      case AnnotationSort::kDate:
        // Creation time alone decides here, which also keeps annotations of one day together.
        break;
      case AnnotationSort::kAuthor:
        if (const int order = QString::compare(a.label, b.label); order != 0) return order < 0;
        break;
      case AnnotationSort::kType: {
        const int ra = AnnotationTypeSortRank(a.annotation->type), rb = AnnotationTypeSortRank(b.annotation->type);
        if (ra != rb) return ra < rb;
        break;
      }
    }
    // The comparison must stay strict: with <= two records of the same second would each come
    // before the other, which std::stable_sort does not allow.
    return created(a) < created(b);
  });
}

}  // namespace velto::app
