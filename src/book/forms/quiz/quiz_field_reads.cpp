/*
 * Translates raw entries of the form's field table into the values the quiz works with, turning
 * missing or mistyped data into an empty result or a fallback rather than an error. Settings are
 * looked up with inheritance, while line targets come from the field alone. Widget details need
 * the page's entry, which is resolved and read under the document lock, and only plain values
 * leave that scope. The group search builds on the name and rectangle reads.
 */
#include "book/forms/quiz/quiz_field_reads.h"

#include <charconv>

#include "book/annots/list/document_lock.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/forms/quiz/quiz_names.h"
#include "engine/annot/annotation/annot.h"

namespace {

// Settings are looked up on the field, up its Parent chain, then in the AcroForm dictionary.
constexpr int kWithAcroForm = 2;

constexpr int kRadioStyle = 2;
constexpr int kCheckStyle = 1;

// Accepts a number only when it fills the whole text: "3" gives 3, while "3a", "+3", an empty text
// and a number too large for int give none.
std::optional<int> DecimalIndex(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Edges count, so rectangles that merely touch do meet. Both must have their corners in ascending
// order.
bool Meets(const DRect& a, const DRect& b) { return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2; }

}  // namespace

QString QuizFieldReads::Name(int field) const { return PDFTextToCString(fields_.GetFieldName(field)); }

QString QuizFieldReads::Type(int field) const {
  const GString* type = fields_.GetFieldType(field);
  return type ? QString::fromLatin1(type->view().data(), static_cast<qsizetype>(type->view().size())) : QString();
}

std::optional<QString> QuizFieldReads::Value(int field) const {
  std::optional<GString> value = fields_.GetValue(field);
  if (!value) return std::nullopt;
  return PDFTextToCString(&*value);
}

QString QuizFieldReads::GetTestType(int field) const {
  const Object kind = fields_.LookupKey(field, "DADAVUDED_TYPE", kWithAcroForm);
  return kind.isName() ? QString::fromStdString(kind.getName()) : QString();
}

double QuizFieldReads::GetRealSetting(int field, std::string_view key, double fallback) const {
  const Object value = fields_.LookupKey(field, key, kWithAcroForm);
  return value.isReal() ? value.getReal() : fallback;
}

// A value of another type gives -1 as well, which leaves the default to the caller.
int QuizFieldReads::GetBoolSetting(int field, std::string_view key) const {
  const Object value = fields_.LookupKey(field, key, kWithAcroForm);
  if (!value.isBool()) return -1;
  return value.getBool() ? 1 : 0;
}

std::optional<QString> QuizFieldReads::GetScoreFormat(int field) const {
  const Object format = fields_.LookupKey(field, "DADAVUDED_SCORE_FORMAT", kWithAcroForm);
  if (!format.isString()) return std::nullopt;
  return PDFTextToCString(&format.getString());
}

std::optional<QString> QuizFieldReads::GetWidgetExportValue(int field, int widget) const {
  const GString* type = fields_.GetFieldType(field);
  if (!type || type->view() != "Btn") return std::nullopt;
  const std::optional<GString> onState = fields_.GetWidgetOnState(field, widget);
  if (!onState) return std::nullopt;
  const XFormField* record = fields_.GetTree() ? fields_.GetTree()->getField(field) : nullptr;
  if (record && record->getOptionCount() > 0) {
    // With options present the on state is an index into them: on state "1" with the options Paris
    // and Rome gives Rome. A state that is not a number gives none instead of its raw name.
    const std::optional<int> index = DecimalIndex(onState->view());
    const GString* option = index ? record->getOptionExport(*index) : nullptr;
    return option ? std::optional<QString>(PDFTextToCString(option)) : std::nullopt;
  }
  return QString::fromLatin1(onState->view().data(), static_cast<qsizetype>(onState->view().size()));
}

int QuizFieldReads::GetButtonStyle(int field, int widget) const {
  const XFormField* record = fields_.GetTree() ? fields_.GetTree()->getField(field) : nullptr;
  if (!record || !record->isType("Btn")) return 0;
  // Stays -1 when the entry is not found, which leads to the defaults taken from the field's
  // flags.
  int style = -1;
  {
    // The entry pointer is used only while this lock is held; the flags are read after it is
    // released.
    DocumentLock lock(fields_.GetDocument());
    if (const Annot* entry = record->resolveWidget(widget)) style = entry->getButtonStyle();
  }
  if (style >= 0) return style;
  return (record->getFlags() & field_flags::kRadio) ? kRadioStyle : kCheckStyle;
}

// One malformed target gives none, and CPairLineWidget stops its list there, so targets after it
// are not used either.
std::optional<DRect> QuizFieldReads::GetLineDest(int field, int option) const {
  const GString* type = fields_.GetFieldType(field);
  if (!type || type->view() != "Ch") return std::nullopt;
  const Object dests = fields_.LookupOwnKey(field, "VELTO_LINE_DESTS");
  if (!dests.isArray() || option < 0 || option >= dests.arrayGetLength()) return std::nullopt;
  const Object dest = dests.arrayGet(option);
  if (!dest.isArray() || dest.arrayGetLength() != 4) return std::nullopt;
  double v[4];
  for (int i = 0; i < 4; ++i) {
    const Object number = dest.arrayGet(i);
    if (!number.isNum()) return std::nullopt;
    v[i] = number.getNum();
  }
  return DRect{v[0], v[1], v[2], v[3]};
}

std::optional<DRect> QuizFieldReads::WidgetRect(int field, int widget) const {
  const XFormField* record = fields_.GetTree() ? fields_.GetTree()->getField(field) : nullptr;
  if (!record) return std::nullopt;
  // Held until the four coordinates are copied into the result.
  DocumentLock lock(fields_.GetDocument());
  const Annot* entry = record->resolveWidget(widget);
  if (!entry) return std::nullopt;
  return DRect{entry->getXMin(), entry->getYMin(), entry->getXMax(), entry->getYMax()};
}

// Works in two passes: fields lying on the area first, then fields matched by name. A field that
// qualifies in both keeps its earlier place. With several area widgets the first one's fields
// lead: if it meets field 7 and the second meets field 3, the order is 7, 3.
std::vector<int> QuizFieldReads::CollectTestFields(const QString& prefix) const {
  std::vector<int> group;
  const int count = fields_.GetCount();
  if (count == 0) return group;
  const QByteArray wanted = (prefix.isEmpty() ? quiz_names::kPrefix : prefix).toUtf8();
  const QByteArray areaMembers = quiz_names::kAreaMemberPrefix.toUtf8();
  // Names are converted once up front, because the area pass goes over all fields again for each
  // area widget.
  std::vector<QByteArray> names(static_cast<std::size_t>(count));
  for (int f = 0; f < count; ++f) names[static_cast<std::size_t>(f)] = Name(f).toUtf8();
  std::vector<bool> taken(static_cast<std::size_t>(count), false);
  // The flags keep a field from entering twice when it meets two area widgets or also has the
  // prefix.
  auto take = [&](int f) {
    if (taken[static_cast<std::size_t>(f)]) return;
    taken[static_cast<std::size_t>(f)] = true;
    group.push_back(f);
  };
  // FindByName needs a full name, so an empty prefix skips the area pass.
  const int area = prefix.isEmpty() ? -1 : fields_.FindByName(prefix + QStringLiteral(".AREA"));
  if (area >= 0) {
    for (int a = 0; a < fields_.GetWidgetCount(area); ++a) {
      const std::optional<DRect> areaRect = WidgetRect(area, a);
      if (!areaRect) continue;
      const int page = fields_.GetWidgetPage(area, a);
      for (int f = 0; f < count; ++f) {
        if (f == area || !names[static_cast<std::size_t>(f)].startsWith(areaMembers)) continue;
        for (int w = 0; w < fields_.GetWidgetCount(f); ++w) {
          if (fields_.GetWidgetPage(f, w) != page) continue;
          const std::optional<DRect> rect = WidgetRect(f, w);
          if (rect && Meets(*rect, *areaRect)) {
            take(f);
            // One meeting widget is enough to take the field.
            break;
          }
        }
      }
    }
  }
  for (int f = 0; f < count; ++f) {
    if (f != area && names[static_cast<std::size_t>(f)].startsWith(wanted)) take(f);
  }
  return group;
}
