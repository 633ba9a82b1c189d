/*
 * Shows and hides toggle objects by writing their opacity, and puts them back to their initial
 * state. A click finds its object through ObjectAt and goes to ToggleObject, which may post an
 * animation notice; when such a notice names a toggle object, OnBookNotify flips that one too. The
 * state is held twice, as 0 or 1 in the document's annotation list and as 0 or 100 in the loaded
 * object, and both are written together. List entries are read and written inside an EditPage
 * scope; repainting and messages follow after it.
 */
#include "app/view/tap_reveal_layer/tap_reveal_layer.h"

#include <QCursor>

#include "app/view/page_window/page_window.h"
#include "book/annots/edit/book_annotations.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/context/book_type.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/prompts/book_prompts.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/pageturn/book_page_turn.h"

namespace {

// Keys in an annotation's entries: the action is read as a name, the hidden and independent marks
// as integers that count when above 0, and the animation as a reference.
constexpr std::string_view kAction = "VELTO_TOGGLELAYER.ACTION";
constexpr std::string_view kInitialHidden = "VELTO_TOGGLELAYER.INITIALHIDDEN";
constexpr std::string_view kIndependent = "VELTO_TOGGLELAYER.INDEPENDENT";
constexpr std::string_view kAnimation = "VELTO_TOGGLELAYER.ANIMATION";

// An object without the entry counts as initially shown.
bool InitiallyHidden(CPDFAnnotList& list, int i) { return list.GetIntEntryOr(i, kInitialHidden, 0) > 0; }

// Whether the entry has left its initial state: shown although initially hidden, or hidden although shown.
bool Moved(CPDFAnnotList& list, int i) {
  // An opacity of exactly 0.5 counts as hidden: it is the initial state of an initially hidden
  // object, but a moved state for an initially shown one.
  const double opacity = list.GetOpacity(i);
  return InitiallyHidden(list, i) ? opacity > 0.5 : opacity <= 0.5;
}

}  // namespace

CLayerTapReveal::CLayerTapReveal(CPDFBook* book, PageWindow* owner) : CLayerBase(kName, book, owner) {}

bool CLayerTapReveal::BookOpen() const { return book() != nullptr && book()->IsOpen(); }

// Opacity is not looked at, so a hidden object can still be hit, which is what lets a click reveal
// it. The book must be open; the callers check that.
CVeltoAnnotation* CLayerTapReveal::ObjectAt(QPoint point) const {
  CVeltoAnnotManager* manager = book()->GetAnnotManager();
  if (manager == nullptr) return nullptr;
  int page = -1;
  book()->Coords().WindowToPagePoint(&page, point);
  if (page < 1) return nullptr;
  // Runs from the end of the list, so that of overlapping objects the later one wins.
  for (int i = manager->GetCount() - 1; i >= 0; --i) {
    CVeltoAnnotation* object = manager->GetAt(i);
    if (object == nullptr || !object->toggleLayer || object->toggleDisabled || object->page != page) continue;
    if (object->HitTest(book()->GetAnnotationContext(), point) >= 0) return object;
  }
  return nullptr;
}

// Page 0 accepts an object on any page. Disabled objects are returned as well: toggleDisabled
// stops direct clicks only, not group changes, notices or resets.
CVeltoAnnotation* CLayerTapReveal::ToggleObjectOf(int page, int objectNumber) const {
  CVeltoAnnotManager* manager = book()->GetAnnotManager();
  if (manager == nullptr || objectNumber <= 0) return nullptr;
  const int index = manager->FindByObjNum(static_cast<std::uint32_t>(objectNumber));
  CVeltoAnnotation* object = index >= 0 ? manager->GetAt(index) : nullptr;
  if (object == nullptr || !object->toggleLayer || (page > 0 && object->page != page)) return nullptr;
  return object;
}

void CLayerTapReveal::MarkModified() { book()->Annotations().MarkChanged(); }

bool CLayerTapReveal::ToggleObject(const CVeltoAnnotation& target) {
  CPDFAnnotList* list = book()->GetAnnotList();
  if (list == nullptr) return true;
  // Copied before the page is opened for editing; from then on the object is looked up by number
  // and the target is not read again.
  const int page = target.page;
  const std::uint32_t number = target.objectNumber;
  const QString group = target.toggleGroup;
  const bool unison = target.toggleGroupType == QLatin1String("InUnison");
  int animation = 0;
  QString clicker;
  if (AnnotEditScope selection = book()->Annotations().EditPage(page); selection) {
    // The list and the manager have their own indexes, so the object number links the two.
    const int i = list->FindByObjNum(static_cast<int>(number));
    if (i >= 0) {
      const bool initiallyHidden = InitiallyHidden(*list, i);
      const bool independent = list->GetIntEntryOr(i, kIndependent, 0) > 0;
      const bool moved = Moved(*list, i);
      const bool alone = independent || group.isEmpty();
      bool revealed = false;
      // In an exclusive group an object out of its initial state stays as it is.
      if (alone || unison || !moved) {
        // Flips between the two states. Initially hidden and not moved gives 1, initially hidden
        // and moved gives 0; for an initially shown object the results are reversed.
        const double opacity = moved == initiallyHidden ? 0.0 : 1.0;
        list->SetOpacity(i, opacity);
        if (CVeltoAnnotation* object = ToggleObjectOf(page, static_cast<int>(number))) {
          object->opacity = opacity > 0 ? 100 : 0;
        }
        // True when the object leaves its initial state, so hiding an initially shown object
        // counts too.
        revealed = !moved;
        if (!alone) {
          for (int k = 0; k < list->GetCount(); ++k) {
            if (k == i) continue;
            CVeltoAnnotation* member = ToggleObjectOf(page, list->GetRef(k).num);
            if (member == nullptr || member->toggleGroup != group) continue;
            // The member's value follows from its own initial state, not from its present opacity,
            // so a member out of step falls in line. In unison, when the clicked object leaves its
            // initial state, an initially shown member gets 0 and an initially hidden one 1.
            const bool memberHidden = InitiallyHidden(*list, k);
            // In unison the member takes the same step; in an exclusive group it goes back to its initial state.
            const double value = unison ? (memberHidden == moved ? 0.0 : 1.0) : (memberHidden ? 0.0 : 1.0);
            list->SetOpacity(k, value);
            member->opacity = value > 0 ? 100 : 0;
          }
        }
      }
      // Going back to the initial state starts no animation and shows no message. This also ends a
      // chain of two objects that name each other: the second notice turns the first object back,
      // and nothing more is posted.
      if (revealed) {
        animation = list->GetRefEntry(i, kAnimation);
        const std::optional<GString> action = list->GetNameEntry(i, kAction);
        if (action && action->view() == "Clicker") {
          const QString name = TakePDFTextString(list->GetStringEntry(i, "NM"));
          const QString contents = TakePDFTextString(list->GetStringEntry(i, "Contents"));
          // The three values are filled in together, so a percent sign inside a name or the
          // contents is not taken for a placeholder.
          clicker = QStringLiteral("Clicker Info:\n\rGROUP=%1|NM=%2|CONTENTS=%3").arg(group, name, contents);
        }
      }
    }
  }
  book()->Actions().InvalidateChangedAnnots();
  MarkModified();
  // Announced and shown once the page is left: a worker that reads the page is not held up by the box.
  if (animation > 0 && owner()) owner()->postNotify(BookNotification::kAnimationStarted, animation);
  if (!clicker.isEmpty() && book()->GetPrompts()) book()->GetPrompts()->showMessage(clicker);
  return true;
}

bool CLayerTapReveal::OnLButtonDown(const ViewMouse& mouse) {
  if (!BookOpen()) return true;
  CVeltoAnnotation* object = ObjectAt(mouse.point);
  if (object == nullptr) return false;
  ToggleObject(*object);
  return true;
}

bool CLayerTapReveal::OnMouseMove(const ViewMouse& mouse) {
  if (!BookOpen() || ObjectAt(mouse.point) == nullptr) return false;
  book()->PageTurn().SetCursor(BookCursor::kSystemHand);
  return true;
}

bool CLayerTapReveal::OnBookNotify(BookNotification code, const NotifyArg& arg) {
  if (!BookOpen()) return false;
  if (code == BookNotification::kAnimationStarted && arg.number() > 0) {
    // The notice carries only an object number, so the object is looked up on any page; a number
    // that is no toggle object's changes nothing.
    CVeltoAnnotation* object = ToggleObjectOf(0, static_cast<int>(arg.number()));
    if (object == nullptr) return false;
    ToggleObject(*object);
    return true;
  }
  if (code == BookNotification::kResetExercises) {
    // Zero or a negative number resets the whole book, a positive one that page.
    if (arg.number() <= 0) {
      ResetAll();
    } else {
      ResetPage(static_cast<int>(arg.number()));
    }
  }
  return false;
}

int CLayerTapReveal::ResetPage(int page) {
  CPDFAnnotList* list = BookOpen() ? book()->GetAnnotList() : nullptr;
  if (list == nullptr) return 0;
  const QString& type = book()->GetBookType();
  const bool books = type == QLatin1String(book_type::kReader) || type == QLatin1String(book_type::kPlayer);
  int changed = 0;
  if (AnnotEditScope selection = book()->Annotations().EditPage(books ? page : 0); selection) {
    for (int i = 0; i < list->GetCount(); ++i) {
      CVeltoAnnotation* object = ToggleObjectOf(page, list->GetRef(i).num);
      if (object == nullptr) {
        // A page not read into objects yet: its entries say what they are.
        const std::optional<GString> action = list->GetNameEntry(i, kAction);
        const bool marked = (action && !action->empty()) ||
                            TakePDFTextString(list->GetStringEntry(i, "Subj")) == QLatin1String("TEST.TOGGLELAYER");
        if (!marked) continue;
      }
      // Objects already in their initial state are not written or counted, so a second reset in a
      // row returns 0 and does not mark the book as changed.
      if (!Moved(*list, i)) continue;
      const double value = InitiallyHidden(*list, i) ? 0.0 : 1.0;
      list->SetOpacity(i, value);
      // An entry recognised by its marks alone has no loaded object, so only the document's
      // opacity is written.
      if (object) object->opacity = value > 0 ? 100 : 0;
      ++changed;
    }
  }
  book()->Actions().InvalidateChangedAnnots();
  if (changed > 0) {
    MarkModified();
    if (owner()) owner()->invalidateAll();
  }
  return changed;
}

int CLayerTapReveal::ResetAll() {
  if (!BookOpen()) return 0;
  int changed = 0;
  // Pages count from 1. If three pages change 2, 0 and 1 objects, the result is 3.
  for (int page = 1; page <= book()->GetPageCount(); ++page) changed += ResetPage(page);
  book()->Actions().InvalidateChangedAnnots();
  if (changed > 0) MarkModified();
  return changed;
}
