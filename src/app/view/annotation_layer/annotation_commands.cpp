// The annotation layer's commands: pop-up notes, the filters by reviewer and by type, deleting and flattening all
// annotations, annotation files, shared talks, and the update handlers of the frame's property controls.
#include "app/view/annotation_layer/annotation_commands.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <algorithm>
#include <array>
#include <cmath>

#include "app/shell/property_dialogs/annotation/annotation_info_dlg.h"
#include "app/view/annotation_layer/annotation_layer.h"
#include "app/view/annotation_layer/annotation_strings.h"
#include "app/view/annotation_layer/talker_setup_dlg.h"
#include "app/view/annotation_tools/annotation_tool_ids.h"
#include "app/view/annotation_tools/annotation_tools.h"
#include "app/view/page_window/page_window.h"
#include "app/view/tool/tool_base.h"
#include "book/annots/edit/book_annotations.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/redact_annot.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/exchange/book_exchange.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"
#include "engine/core/base/ghash.h"

using velto::platform::CommandId;
using velto::platform::CommandUpdate;

namespace {

namespace cmd = annot_command;
namespace control = annot_property_control;

// The type filter's commands and the types they stand for.
constexpr std::pair<int, int> kTypeCommands[] = {
    {33000, annot_type::kHighlight}, {33001, annot_type::kStickyNote},     {33002, annot_type::kLine},
    {33003, annot_type::kInk},       {33004, annot_type::kUnderline},      {33005, annot_type::kRectangle},
    {33006, annot_type::kEllipse},   {33007, annot_type::kStrikeOut},      {33008, annot_type::kFreeText},
    {33010, annot_type::kStamp},     {33011, annot_type::kFileAttachment}, {33012, annot_type::kRedaction},
};

// The tool commands: each tool's menu command, its tool-bar button and the id the tool carries while current.
struct ToolCommand {
  // The handlers compare command with the factories and toolId with the current tool. Redaction is
  // the row that uses two different constants for them, so the two fields can't be swapped.
  int command, button, toolId;
};
// Each row serves two ids, the menu command and the button, which registerCommands gives the same
// handlers.
constexpr ToolCommand kToolCommands[] = {
    {annotation_tool::kHighlight, 329, annotation_tool::kHighlight},
    {annotation_tool::kUnderline, 331, annotation_tool::kUnderline},
    {annotation_tool::kStrikeOut, 330, annotation_tool::kStrikeOut},
    {annotation_tool::kStickyNote, 332, annotation_tool::kStickyNote},
    {annotation_tool::kLine, 335, annotation_tool::kLine},
    {annotation_tool::kInk, 336, annotation_tool::kInk},
    {annotation_tool::kRectangle, 333, annotation_tool::kRectangle},
    {annotation_tool::kEllipse, 334, annotation_tool::kEllipse},
    {annotation_tool::kTextBox, 326, annotation_tool::kTextBox},
    {annotation_tool::kTypewriter, 325, annotation_tool::kTypewriter},
    {annotation_tool::kRedactCommand, 337, annotation_tool::kRedact},
    {annotation_tool::kStamp, 327, annotation_tool::kStamp},
    {annotation_tool::kFileAttach, 328, annotation_tool::kFileAttach},
};

// The subtypes that flattening every annotation draws into the pages.
constexpr const char* kFlattenedSubtypes[] = {
    "Highlight", "Underline", "Squiggly", "StrikeOut",      "Ink",   "Circle",   "Square", "Polygon",
    "PolyLine",  "Line",      "Text",     "FileAttachment", "Caret", "FreeText", "Stamp",  "Blind"};

// The exchange formats, in the order of the file dialogs' filters.
QStringList exchangeFilters() {
  QString own = AnnotationLayerString(annot_string::kAnnotationFileFilter);
  // The resource's own form is "Text(*.ext)|*.ext||"; the dialog wants the part before the bars.
  own = own.section(u'|', 0, 0);
  // The FDF filter has to stay first: AskAnnotationExportPath starts with the suffix fdf, which
  // holds until another filter is selected.
  return {AnnotationLayerString(annot_string::kFdfFileFilter), AnnotationLayerString(annot_string::kXfdfFileFilter),
          own};
}

bool askYesNo(QWidget* parent, const QString& caption, const QString& question) {
  // Anything but Yes counts as a refusal, so closing the box leaves the document as it is.
  return QMessageBox::question(parent, caption, question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void tellUser(QWidget* parent, const QString& text) { QMessageBox::information(parent, QString(), text); }

// The extension of a filter such as "Form Data File(*.fdf)", without the dot.
QString filterExtension(const QString& filter) {
  // The last pattern decides. In "Form Data File(*.fdf)" it starts at 15, so the text from 17 on
  // is "fdf)", and dropping the bracket leaves "fdf".
  const int star = filter.lastIndexOf(QStringLiteral("*."));
  if (star < 0) return {};
  QString extension = filter.mid(star + 2);
  extension.remove(u')');
  return extension.trimmed();
}

QStringList askImportPaths(QWidget* parent, const QString& title, const QStringList& filters) {
  // A cancelled dialog gives an empty list, which importAnnotations goes through without importing
  // anything.
  return QFileDialog::getOpenFileNames(parent, title, QString(), filters.join(QStringLiteral(";;")));
}

// The array's order is name, email, phone, company, the same as the keys in setupTalker. It is
// overwritten only when the dialog is accepted, so a cancel keeps the caller's values.
bool editTalker(QWidget* parent, std::array<QString, 4>& properties) {
  CTalkerSetupDlg dialog(parent);
  dialog.name = properties[0];
  dialog.email = properties[1];
  dialog.phone = properties[2];
  dialog.company = properties[3];
  if (dialog.DoModal() != QDialog::Accepted) return false;
  properties = {dialog.name, dialog.email, dialog.phone, dialog.company};
  return true;
}

// Objects can hold "no colour" as this value or as -1. In the 64-bit variables used here it is
// 4294967295 and not negative, so both forms have to be tested.
constexpr std::uint32_t kNoColor = 0xFFFFFFFF;

// A colour as the entry writes it: components 0 to 1, -1 each for none.
struct EntryColor {
  double r = -1, g = -1, b = -1;
};

EntryColor entryColor(std::int64_t color) {
  if (color < 0 || color == kNoColor) return {};
  // Red is the lowest byte. 0x0080FF gives r = 255/255 = 1, g = 128/255, about 0.502, and b = 0;
  // readEntryColor turns these back into the same number.
  return {(color & 0xff) / 255.0, ((color >> 8) & 0xff) / 255.0, ((color >> 16) & 0xff) / 255.0};
}

// A colour read from the entry, each component rounded to the nearest byte, or -1 when the entry has none.
template <class Getter>
std::int64_t readEntryColor(Getter get) {
  double r = 0, g = 0, b = 0;
  if (!get(r, g, b)) return -1;
  // Values outside 0 to 1 are clamped before rounding, so no component can spill into its
  // neighbour's byte. A component of 0.5 gives 127.5 and rounds to 128.
  const auto byte = [](double c) { return static_cast<std::int64_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255.0)); };
  return byte(r) | (byte(g) << 8) | (byte(b) << 16);
}

// An object colour as the entry's reads compare it: -1 for none.
std::int64_t comparable(std::int64_t color) { return color < 0 || color == kNoColor ? -1 : color; }

// The text and size of a text box or of a redaction's overlay, as its appearance string holds them.
void writeTextStyle(CPDFAnnotList& list, int i, std::uint32_t color, double size) {
  // An appearance string without a colour draws black.
  const std::int64_t now =
      readEntryColor([&](double& r, double& g, double& b) { return list.GetTextColor(i, r, g, b); });
  // A missing colour is read as -1 and raised to 0 here, so black text is not written to an entry
  // that already draws black by default.
  if (std::max<std::int64_t>(now, 0) != static_cast<std::int64_t>(color)) {
    const EntryColor c = entryColor(color);
    list.SetTextColor(i, c.r, c.g, c.b);
  }
  // The size is compared exactly, without a tolerance; an equal size leaves the appearance string
  // untouched.
  if (list.GetFontSize(i) != size) list.SetFontSize(i, size);
}

// Only what the redaction has beyond its text style is written here: overlay text, repeat flag and
// mark colour. writeProperties calls writeTextStyle just before for the colour and size of the
// overlay.
void writeRedaction(CPDFAnnotList& list, int i, const CVeltoRedactAnnot& redact) {
  if (TakePDFTextString(list.GetStringEntry(i, "OverlayText")) != redact.GetOverlayText())
    list.SetOverlayText(i, redact.GetOverlayText());
  // Any result other than the wanted 0 or 1 leads to a write.
  if (list.GetBoolEntry(i, "Repeat") != (redact.repeat ? 1 : 0)) list.SetRepeat(i, redact.repeat);
  const std::int64_t now = readEntryColor([&](double& r, double& g, double& b) { return list.GetICColor(i, r, g, b); });
  // "None" takes part in this comparison, so a mark colour that was removed from the object is
  // also removed from the entry, as three components of -1.
  if (now != comparable(redact.markColor)) {
    const EntryColor c = entryColor(redact.markColor);
    list.SetICColor(i, c.r, c.g, c.b);
  }
}

// The object's values into its entry i, each where the entry holds another.
void writeProperties(CPDFAnnotList& list, int i, const CVeltoAnnotation& a) {
  // The first argument must come from readEntryColor, which already uses -1 for none. Only the
  // object's side still has two forms of it and goes through comparable.
  const auto differs = [](std::int64_t now, std::int64_t wanted) { return now != comparable(wanted); };
  const std::int64_t color = readEntryColor([&](double& r, double& g, double& b) { return list.GetColor(i, r, g, b); });
  // An object without a colour leaves the entry's colour alone. The fill further down is
  // different: there "none" is a real choice and is written as such.
  if (differs(color, a.color) && comparable(a.color) >= 0) {
    const EntryColor c = entryColor(a.color);
    list.SetColor(i, c.r, c.g, c.b);
  }
  // The border as the object holds it: solid or dashed with its own dashes. Kinds without a line keep theirs.
  if (a.HasLineStyle()) {
    // GetDashArray fills the buffer and returns how many values it used, and only those go into
    // the border. It must not need more than these 10 places.
    std::array<double, 10> dashes{};
    const int count = a.GetDashArray(dashes.data());
    // The border is written each time without a comparison, with style 2 for dashed and 1 for
    // solid.
    list.SetBorder(i, a.dashed ? 2 : 1, std::vector<double>(dashes.begin(), dashes.begin() + count), a.GetLineWidth());
  }
  // The object keeps whole percents and the entry a fraction. Rounding matters: 0.29 * 100 comes
  // out slightly below 29 in floating point, and a plain cast would give 28 and cause a needless
  // write.
  if (std::lround(list.GetOpacity(i) * 100) != a.opacity) list.SetOpacity(i, a.opacity / 100.0);
  if (a.HasFillColor()) {
    const std::int64_t fill =
        readEntryColor([&](double& r, double& g, double& b) { return list.GetInteriorColor(i, r, g, b); });
    // Unlike the main colour, a fill of "none" is written too, so that a fill taken away in the
    // dialog disappears from the entry.
    if (differs(fill, a.fillColor)) {
      const EntryColor c = entryColor(a.fillColor);
      list.SetInteriorColor(i, c.r, c.g, c.b);
    }
  }
  if (a.HasLineEndings()) list.SetLineEndings(i, a.lineEndings[0], a.lineEndings[1]);
  // The casts below trust the type number: an object that carries kFreeText or kRedaction has to
  // be of the matching class.
  if (a.type == annot_type::kFreeText) {
    const auto& text = static_cast<const CVeltoFreeTextAnnot&>(a);
    writeTextStyle(list, i, text.textColor, text.fontSize);
  } else if (a.type == annot_type::kRedaction) {
    const auto& redact = static_cast<const CVeltoRedactAnnot&>(a);
    writeTextStyle(list, i, redact.markTextColor, redact.markFontSize);
    writeRedaction(list, i, redact);
  }
}

}  // namespace

// Returns an empty path when the user cancels. The filters need a "*." pattern each, because
// filterExtension takes the suffix from it.
QString AskAnnotationExportPath(QWidget* parent, const QString& title, const QStringList& filters) {
  QFileDialog dialog(parent, title, QString(), filters.join(QStringLiteral(";;")));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A bare name takes the extension of the format chosen, not always the first one's.
  dialog.setDefaultSuffix(QStringLiteral("fdf"));
  // Qt adds the default suffix to a bare name, so the suffix has to follow each change of the
  // filter while the dialog is still open.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog](const QString& filter) { dialog.setDefaultSuffix(filterExtension(filter)); });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  QString path = dialog.selectedFiles().front();
  // A name without one of the three extensions takes the chosen filter's, so that the file is written at all.
  const QString suffix = QFileInfo(path).suffix().toLower();
  // These are the three extensions ExportByExtension can write. The extension is appended, not
  // replaced: "notes.txt" with a filter for *.xfdf becomes "notes.txt.xfdf".
  if (suffix != u"fdf" && suffix != u"xfdf" && suffix != u"xml") {
    path += u'.' + filterExtension(dialog.selectedNameFilter());
  }
  return path;
}

int AnnotationTypeOfCommand(int command) {
  // A linear search through the short table. 33002 gives kLine, while 33009 has no row and ends at
  // the 0 below, which the type commands treat as nothing to do.
  for (const auto& [id, type] : kTypeCommands)
    if (id == command) return type;
  return 0;
}

//----- Registration

void CLayerAnnotation::registerCommands() {
  // The functions are assigned by position, so their order has to match the members of prompts_.
  // The handlers below reach the user through them, except for the properties dialog, which is
  // created directly.
  prompts_ = {askYesNo, tellUser, AskAnnotationExportPath, askImportPaths, editTalker};
  // The creation tools: the page window makes the announced tool current.
  for (const ToolCommand& tool : kToolCommands) {
    // The command is captured by value because the handler outlives this loop. Nothing is sent
    // when no factory has the command or when make returns null; otherwise the new tool's
    // ownership moves into the notification.
    const auto choose = [this, command = tool.command](CommandId) {
      if (!annotatable() || owner() == nullptr) return;
      for (const AnnotationToolFactory& factory : AnnotationToolFactories()) {
        if (factory.command != command) continue;
        if (std::unique_ptr<CToolBase> made = factory.make(book(), *owner()))
          owner()->sendNotify(BookNotification::kSetTool, ToolHandOver::wrap(std::move(made)));
      }
    };
    // The check mark follows the tool that is current now, not the last command chosen, so it also
    // goes away when something else changes the tool.
    const auto update = [this, toolId = tool.toolId](CommandUpdate& u) {
      u.enable(annotatable());
      u.setChecked(currentTool() == toolId);
    };
    for (const int id : {tool.command, tool.button}) {
      on(id, choose);
      onUpdate(id, update);
    }
  }
  registerNoteCommands();
  registerFilterCommands();
  registerFileCommands();
  registerTalkCommands();
  registerPropertyUpdates();
}

// Null without an owner; the dialogs then open without a parent window.
QWidget* CLayerAnnotation::dialogParent() const { return owner() != nullptr ? owner()->widget() : nullptr; }

// Notes and talks share their handlers: opening or closing a talk does the same as opening or
// closing a pop-up note, for the selection or for every object.
void CLayerAnnotation::registerNoteCommands() {
  const auto openSelected = [this](CommandId) {
    if (!bookReady()) return;
    CVeltoAnnotation* last = nullptr;
    // The loop runs over a copy because showing a note may change selection_. An earlier step may
    // also have removed an object, so IndexOf is asked before each one is used.
    for (const auto& [a, index] : std::vector(selection_)) {
      if (manager() == nullptr || manager()->IndexOf(a) < 0) continue;
      ShowPopupNote(a);
      last = a;
    }
    // All selected notes are shown, but only the last one that was shown is opened, after a new
    // check that it still exists.
    if (last != nullptr && manager()->IndexOf(last) >= 0) OpenPopupNote(last);
  };
  const auto closeSelected = [this](CommandId) {
    if (!bookReady()) return;
    // A copy again, with the same check per object, so that a change of the selection while notes
    // are being hidden doesn't disturb the loop.
    for (const auto& [a, index] : std::vector(selection_)) {
      if (manager() != nullptr && manager()->IndexOf(a) >= 0) HidePopupNote(a);
    }
  };
  const auto forEveryObject = [this](bool show) {
    CVeltoAnnotManager* m = manager();
    if (!bookReady() || m == nullptr) return;
    // The count is read again on each pass, so the loop keeps to the manager's current size if it
    // changes on the way.
    for (int k = 0; k < m->GetCount(); ++k) {
      CVeltoAnnotation* a = m->GetAt(k);
      if (a == nullptr) continue;
      if (show) {
        ShowPopupNote(a);
      } else {
        HidePopupNote(a);
      }
    }
  };
  // Enabled by the mere presence of a selection; the handlers above sort out objects that have
  // gone.
  const auto selectionUpdate = [this](CommandUpdate& u) { u.enable(bookReady() && !selection_.empty()); };
  on(cmd::kOpenPopupNote, openSelected);
  on(cmd::kOpenTalk, openSelected);
  on(cmd::kClosePopupNote, closeSelected);
  on(cmd::kCloseTalk, closeSelected);
  for (const int id : {cmd::kOpenPopupNote, cmd::kOpenTalk, cmd::kClosePopupNote, cmd::kCloseTalk})
    onUpdate(id, selectionUpdate);
  on(cmd::kOpenAllPopupNotes, [forEveryObject](CommandId) { forEveryObject(true); });
  on(cmd::kOpenAllTalks, [forEveryObject](CommandId) { forEveryObject(true); });
  on(cmd::kCloseAllPopupNotes, [forEveryObject](CommandId) { forEveryObject(false); });
  on(cmd::kCloseAllTalks, [forEveryObject](CommandId) { forEveryObject(false); });
  for (const int id : {cmd::kOpenAllPopupNotes, cmd::kOpenAllTalks, cmd::kCloseAllPopupNotes, cmd::kCloseAllTalks})
    onUpdate(id, [this](CommandUpdate& u) { u.enable(bookReady()); });

  // The tool-bar button's drop-down carries the menu; the button itself does nothing here.
  on(cmd::kShowHideAnnotations, [](CommandId) {});
  onUpdate(cmd::kShowHideAnnotations, [this](CommandUpdate& u) { u.enable(annotatable()); });

  on(cmd::kProperties, [this](CommandId) {
    // The size is tested here as well as in the update handler, because front() needs an element
    // and the command may be run without an update before it.
    if (selection_.size() == 1) EditAnnotationProperties(selection_.front().first);
  });
  onUpdate(cmd::kProperties, [this](CommandUpdate& u) { u.enable(annotatable() && selection_.size() == 1); });

  on(cmd::kDeleteAll, [this](CommandId) { confirmDeleteAll(); });
  onUpdate(cmd::kDeleteAll,
           [this](CommandUpdate& u) { u.enable(annotatable() && manager() != nullptr && manager()->GetCount() > 0); });
  on(cmd::kFlattenAll, [this](CommandId) { confirmFlatten(true); });
  onUpdate(cmd::kFlattenAll, [this](CommandUpdate& u) {
    // annotatable() stands first as the guard for book(), which is dereferenced right after it.
    // Moving the list check forward would drop that protection.
    u.enable(annotatable() && book()->GetAnnotList() != nullptr && manager() != nullptr && manager()->GetCount() > 0);
  });
  on(cmd::kFlattenSelected, [this](CommandId) { confirmFlatten(false); });
  onUpdate(cmd::kFlattenSelected, [this](CommandUpdate& u) {
    // FlattenAnnotations skips redaction marks, so a selection that holds nothing else would leave
    // the command without effect; it is disabled then.
    const bool any = std::any_of(selection_.begin(), selection_.end(),
                                 [](const auto& e) { return e.first->type != annot_type::kRedaction; });
    u.enable(annotatable() && book()->GetAnnotList() != nullptr && any);
  });

  onRange(cmd::kLineWidthNone, cmd::kLastLineWidth, [this](CommandId id) {
    // The distance from kLineWidthNone is the width itself: kLineWidthNone + 3 sets width 3.
    // kLineWidthNone is part of the range, but it changes nothing.
    if (id > cmd::kLineWidthNone) SetSelectedLineWidth(id - cmd::kLineWidthNone);
  });
  onUpdateRange(cmd::kFirstLineWidth, cmd::kLastLineWidth, [this](CommandUpdate& u) {
    const CVeltoAnnotation* a = GetFirstSelected();
    if (a != nullptr && a->HasLineStyle())
      u.setChecked(static_cast<int>(a->GetLineWidth()) == u.id() - cmd::kLineWidthNone);
  });
}

// Reviewers and types are two separate filters in the manager, each with its own "show all" flag.
// The commands here change one or both and then pass through filterChanged, which brings the view
// in line.
void CLayerAnnotation::registerFilterCommands() {
  const auto withManager = [this] { return bookReady() && manager() != nullptr; };
  on(cmd::kShowAll, [this](CommandId) {
    if (CVeltoAnnotManager* m = manager(); bookReady() && m != nullptr) {
      m->ResetAuthorFilter(true);
      m->ResetTypeFilter(true);
      filterChanged(true, true);
    }
  });
  onUpdate(cmd::kShowAll, [this, withManager](CommandUpdate& u) {
    // Disabled only while both filters already show everything; one restricted filter is enough to
    // make the command useful.
    u.enable(withManager() && !(manager()->showAllAuthors && manager()->showAllTypes));
  });
  on(cmd::kHideAll, [this](CommandId) {
    if (CVeltoAnnotManager* m = manager(); bookReady() && m != nullptr) {
      m->ResetAuthorFilter(false);
      m->ResetTypeFilter(false);
      filterChanged(true, true);
    }
  });
  onUpdate(cmd::kHideAll,
           [this, withManager](CommandUpdate& u) { u.enable(withManager() && manager()->CountShown() > 0); });
  on(cmd::kAllReviewers, [this](CommandId) {
    if (CVeltoAnnotManager* m = manager(); bookReady() && m != nullptr) {
      m->ResetAuthorFilter(!m->showAllAuthors);
      // The flag is read after the reset, so it is the new state: the pop-up note closes when all
      // reviewers have just been switched on.
      filterChanged(m->showAllAuthors, false);
    }
  });
  onUpdate(cmd::kAllReviewers, [this, withManager](CommandUpdate& u) {
    u.enable(withManager());
    if (withManager()) u.setChecked(manager()->showAllAuthors);
  });
  on(cmd::kMyAnnotationsOnly, [this](CommandId) {
    if (CVeltoAnnotManager* m = manager(); bookReady() && m != nullptr) {
      // The reset has to come before the own name is added, so that the filter starts from nobody
      // and ends with this one author.
      m->ResetAuthorFilter(false);
      m->ShowAuthor(ownName());
      filterChanged(true, true);
    }
  });
  onUpdate(cmd::kMyAnnotationsOnly, [this, withManager](CommandUpdate& u) {
    u.enable(withManager());
    if (withManager()) u.setChecked(!manager()->showAllAuthors);
  });
  // The filter menu numbers its reviewers from kFirstReviewer, so kFirstReviewer + 2 stands for
  // index 2. reviewerName turns the index into a name for the handler and for the check mark
  // alike.
  onRange(cmd::kFirstReviewer, cmd::kLastReviewer, [this](CommandId id) { toggleReviewer(id - cmd::kFirstReviewer); });
  onUpdateRange(cmd::kFirstReviewer, cmd::kLastReviewer, [this, withManager](CommandUpdate& u) {
    u.enable(withManager());
    if (!withManager()) return;
    const CVeltoAnnotManager& m = *manager();
    // While all reviewers are shown, none of the single entries is checked, even though each of
    // them is visible.
    u.setChecked(!m.showAllAuthors && m.IsAuthorShown(reviewerName(u.id() - cmd::kFirstReviewer)));
  });
  on(cmd::kAllTypes, [this](CommandId) {
    if (CVeltoAnnotManager* m = manager(); bookReady() && m != nullptr) {
      m->ResetTypeFilter(!m->showAllTypes);
      // As with the reviewers, the flag is read after it has been flipped.
      filterChanged(m->showAllTypes, false);
    }
  });
  onUpdate(cmd::kAllTypes, [this, withManager](CommandUpdate& u) {
    u.enable(withManager());
    if (withManager()) u.setChecked(manager()->showAllTypes);
  });
  onRange(cmd::kFirstType, cmd::kLastType, [this](CommandId id) {
    // An id in the range without a row in the type table gives 0 and is ignored, so it can't add a
    // type that doesn't exist to the filter.
    if (const int type = AnnotationTypeOfCommand(id); type != 0) toggleType(type);
  });
  onUpdateRange(cmd::kFirstType, cmd::kLastType, [this, withManager](CommandUpdate& u) {
    u.enable(withManager());
    if (!withManager()) return;
    const CVeltoAnnotManager& m = *manager();
    u.setChecked(!m.showAllTypes && m.IsTypeShown(AnnotationTypeOfCommand(u.id())));
  });
}

// Call this after the manager's filter has changed: the selection and the hidden flags are worked
// out from the new filter. The repaint comes last, when all of them agree.
void CLayerAnnotation::filterChanged(bool closePopup, bool dropHidden) {
  if (closePopup) ClosePopupNote();
  if (dropHidden) DropHiddenFromSelection();
  SyncAllHiddenFlags();
  invalidate();
}

// The same index means different lists. With an enabled client and a loginMode above 0 it counts
// the client's talkers, otherwise the manager's reviewers. An index outside the list gives an
// empty name.
QString CLayerAnnotation::reviewerName(int index) const {
  CVeltoAnnotManager* m = manager();
  CTalkClient* client = book() != nullptr ? book()->GetTalkClient() : nullptr;
  if (client != nullptr && client->IsEnabled() && client->loginMode > 0) {
    if (index < 0 || index >= client->GetTalkerCount()) return {};
    const CTalker* talker = client->GetTalker(index);
    return talker != nullptr ? talker->GetProperty(QStringLiteral("nm")) : QString();
  }
  return m != nullptr && index >= 0 && index < m->GetReviewerCount() ? m->GetReviewer(index) : QString();
}

// Makes the same choice of source as reviewerName, so that the own name is comparable with the
// names in the reviewer list.
QString CLayerAnnotation::ownName() const {
  CTalkClient* client = book() != nullptr ? book()->GetTalkClient() : nullptr;
  if (client != nullptr && client->IsEnabled() && client->loginMode > 0)
    return client->OwnTalker().GetProperty(QStringLiteral("nm"));
  return manager() != nullptr ? manager()->defaultAuthor : QString();
}

void CLayerAnnotation::toggleReviewer(int index) {
  CVeltoAnnotManager* m = manager();
  if (!bookReady() || m == nullptr) return;
  const QString name = reviewerName(index);
  // From "all shown", the first pick starts over from nobody. Picking index 2 then leaves only
  // that reviewer, picking 0 adds a second one, and picking 2 again hides the first.
  if (m->showAllAuthors) m->ResetAuthorFilter(false);
  if (m->IsAuthorShown(name)) {
    m->HideAuthor(name);
  } else {
    m->ShowAuthor(name);
  }
  filterChanged(true, true);
}

void CLayerAnnotation::toggleType(int type) {
  CVeltoAnnotManager* m = manager();
  if (!bookReady() || m == nullptr) return;
  // As in toggleReviewer, the first pick after "all types" leaves just the picked type, and
  // further picks add or remove one at a time.
  if (m->showAllTypes) m->ResetTypeFilter(false);
  if (m->IsTypeShown(type)) {
    m->HideType(type);
  } else {
    m->ShowType(type);
  }
  filterChanged(true, true);
}

//----- The properties dialog

bool CLayerAnnotation::EditAnnotationProperties(CVeltoAnnotation* a) {
  // Returns true only if the dialog was accepted and changed values; saving the style as the
  // default alone gives false. The object must belong to the manager, and the book needs a talk
  // client even for an annotation without a talk.
  CVeltoAnnotManager* m = manager();
  CTalkClient* client = book() != nullptr ? book()->GetTalkClient() : nullptr;
  if (!bookReady() || a == nullptr || m == nullptr || m->IndexOf(a) < 0 || client == nullptr) return false;
  // The annotation's name is the id of its talk; an empty name means that it has none.
  const CTalk* talk = a->name.isEmpty() ? nullptr : client->FindTalk(a->name);
  ClosePopupNote();
  CAnnotationInfoDlg dialog(dialogParent());
  dialog.annotation = a;
  // A talk that belongs to someone else can be looked at but not changed. The same goes for a book
  // that can't be annotated and for objects whose type is below 1.
  dialog.readOnly = (talk != nullptr && !client->IsOwnTalk(talk)) || !annotatable() || a->type < 1;
  const bool accepted = dialog.DoModal() == QDialog::Accepted;
  // The dialog ran the event loop: the object, or the whole book, may have gone meanwhile.
  if (!accepted || dialog.readOnly || !bookReady() || manager() != m || m->IndexOf(a) < 0) return false;
  if (dialog.modified) {
    // The dialog works on the object itself, so from here on the object holds the new values. What
    // follows carries them to the note's picture, the entry in the document and the talk, in that
    // order.
    markModified();
    RefreshPopupBitmap(a);
    // The cached appearance shows the old values and has to go before the annotation is drawn
    // again.
    a->ReleaseAppearance(&book()->GetAnnotationContext());
    // The lambda runs with the list and the position of this object's entry. The date is taken
    // over last, because the writes before it may change it. When no entry was written, the
    // actions have nothing to invalidate.
    const bool written = withEntry(*a, [a](CPDFAnnotList& list, int i) {
      writeProperties(list, i, *a);
      takeEntryDate(list, i, *a);
    });
    if (written) book()->Actions().InvalidateChangedAnnots();
    // The note's stored record carries the entry as it is now, with its new date.
    UpdateTalkAppearances(a);
    postReason(notify_reason::kPropertiesChanged, a);
  }
  // Independent of modified: a style can be saved as the default without changing a single value.
  if (dialog.makeDefault) {
    if (m->SaveAsDefault(*a) == 0) {
      prompts_.tell(dialogParent(),
                    AnnotationLayerString(annot_string::kDefaultNotSaved).arg(CVeltoAnnotManager::DefaultsFilePath()));
    }
    postReason(notify_reason::kStyleSaved, a);
  }
  if (dialog.modified) invalidate();
  return dialog.modified;
}

//----- Deleting and flattening

void CLayerAnnotation::confirmDeleteAll() {
  // Checked before asking, so that the user isn't questioned about a deletion that would do
  // nothing.
  if (!annotatable() || manager() == nullptr || manager()->GetCount() == 0 || book()->GetTalkClient() == nullptr)
    return;
  if (!prompts_.ask(dialogParent(), AnnotationLayerString(annot_string::kDeleteAllCaption),
                    AnnotationLayerString(annot_string::kDeleteAllQuestion))) {
    return;
  }
  // The question ran the event loop: the document may have gone.
  if (annotatable()) DeleteAllAnnotations();
}

// Works in two passes: the loop removes entries and talks while the objects still lead to them,
// then the manager drops the objects. The result counts removed entries: five objects, of which
// one is a redaction mark and one has no entry, give 3.
int CLayerAnnotation::DeleteAllAnnotations() {
  CVeltoAnnotManager* m = manager();
  CTalkClient* client = book() != nullptr ? book()->GetTalkClient() : nullptr;
  if (!annotatable() || m == nullptr) return 0;
  // The pop-up note and the selection refer to objects that are about to be deleted, so both are
  // let go first.
  ClosePopupNote();
  selection_.clear();
  // Pages never shown keep their annotations unread until now: they go too.
  book()->Annotations().LoadPageAnnotations(0);
  int deleted = 0;
  for (int k = 0; k < m->GetCount(); ++k) {
    CVeltoAnnotation* a = m->GetAt(k);
    // Redaction marks stay whole, as their objects stay: a mark without its entry would show and never be saved.
    if (a == nullptr || a->toggleLayer || a->dragPiece || a->type == annot_type::kRedaction) continue;
    if (withEntry(*a, [](CPDFAnnotList& list, int i) { list.DeleteAnnotation(i); })) ++deleted;
    // The talk goes with its annotation. Clearing the name afterwards cuts the link, so that no
    // later lookup searches for a deleted talk.
    if (client != nullptr && !a->name.isEmpty()) {
      if (CTalk* talk = client->FindTalk(a->name)) client->DeleteTalk(talk);
      a->name.clear();
    }
  }
  book()->Actions().InvalidateChangedAnnots();
  // This has to wait until the loop is done, since withEntry and the talk lookup need the objects.
  m->Delete(-1, true);
  book()->SetModified(true);
  postReasonForAll(notify_reason::kDeleted);
  invalidate();
  return deleted;
}

void CLayerAnnotation::confirmFlatten(bool all) {
  if (!annotatable()) return;
  if (!prompts_.ask(dialogParent(), AnnotationLayerString(annot_string::kFlattenCaption),
                    AnnotationLayerString(annot_string::kFlattenQuestion))) {
    return;
  }
  // The question ran the event loop here too, so the state from before it no longer counts.
  if (annotatable()) FlattenAnnotations(all);
}

// With all set, the list flattens by subtype; otherwise each selected object is flattened through
// its own entry. Both ways end by reading the objects anew, so pointers to annotations from before
// the call must not be used afterwards.
int CLayerAnnotation::FlattenAnnotations(bool all) {
  CVeltoAnnotManager* m = manager();
  CPDFAnnotList* list = book() != nullptr ? book()->GetAnnotList() : nullptr;
  if (!bookReady() || m == nullptr || list == nullptr) return 0;
  int flattened = 0;
  if (all) {
    // The selection is dropped first here because this branch doesn't need it; the other branch
    // works through it and can drop it only at the end.
    OnEditDeselect();
    GHash<int> subtypes;
    // The table serves as a set: the key decides and the value 1 only marks it as present.
    // "Redact" is not among the subtypes, so redaction marks stay annotations.
    for (const char* subtype : kFlattenedSubtypes) subtypes.add(GString(subtype), 1);
    flattened = list->FlattenAll(subtypes);
    // Nothing was drawn into the pages, so the objects are still right and need no new reading.
    if (flattened == 0) return 0;
  } else {
    for (const auto& [a, index] : std::vector(selection_)) {
      if (m->IndexOf(a) < 0 || a->type == annot_type::kRedaction) continue;
      // FlattenAnnotation's result is added up, so the count reflects what was really flattened
      // and not the size of the selection.
      withEntry(*a, [&flattened](CPDFAnnotList& entries, int i) { flattened += entries.FlattenAnnotation(i); });
    }
    OnEditDeselect();
  }
  book()->Actions().InvalidateChangedAnnots();
  // The objects are read again from what the pages now hold.
  m->RemoveAll();
  // The manager was emptied just before, so the objects that come back stand only for entries
  // still in the document.
  book()->Annotations().LoadPageAnnotations(0);
  book()->Annotations().MarkChanged();
  postReasonForAll(notify_reason::kDeleted);
  invalidate();
  return flattened;
}

//----- Annotation files

void CLayerAnnotation::registerFileCommands() {
  on(cmd::kExport, [this](CommandId) { exportAnnotations(); });
  // Exporting only needs an open book, while importing changes it and therefore asks for
  // annotatable().
  onUpdate(cmd::kExport, [this](CommandUpdate& u) { u.enable(bookReady()); });
  on(cmd::kImport, [this](CommandId) { importAnnotations(); });
  onUpdate(cmd::kImport, [this](CommandUpdate& u) { u.enable(annotatable()); });
  // Their own dialogs come with the annotation pane; here they are always there once a book is open.
  for (const int id : {cmd::kReviewerProperties, cmd::kTalkServer}) {
    on(id, [](CommandId) {});
    onUpdate(id, [this](CommandUpdate& u) { u.enable(bookReady()); });
  }
}

void CLayerAnnotation::exportAnnotations() {
  if (!bookReady() || manager() == nullptr) return;
  const QString path =
      prompts_.exportPath(dialogParent(), AnnotationLayerString(annot_string::kExportTitle), exchangeFilters());
  // An empty path means the user cancelled, and then no message appears either.
  if (!path.isEmpty()) ExportByExtension(path);
}

// The extension of the path decides the format, not the filter chosen in the dialog. Case doesn't
// matter: "Review.XFDF" is written as XFDF. An unknown extension ends in the failure message and
// false.
bool CLayerAnnotation::ExportByExtension(const QString& path) {
  const QString extension = QFileInfo(path).suffix().toLower();
  bool written = false;
  if (extension == u"fdf" || extension == u"xfdf") {
    // The book tells the user itself when the file cannot be written.
    return ExportFDF(path, extension == u"xfdf");
  }
  if (extension == u"xml") written = ExportXML(path);
  if (!written) prompts_.tell(dialogParent(), AnnotationLayerString(annot_string::kExportFailed).arg(path));
  return written;
}

void CLayerAnnotation::importAnnotations() {
  if (!annotatable() || manager() == nullptr) return;
  const QStringList paths =
      prompts_.importPaths(dialogParent(), AnnotationLayerString(annot_string::kImportTitle), exchangeFilters());
  int count = 0;
  // The file dialog ran the event loop, so the book is checked again before the first file is
  // read.
  if (annotatable()) {
    // Files of different formats may be picked together, as each goes by its own extension. Three
    // annotations from one file and two from another make 5; a file with an unknown extension adds
    // 0.
    for (const QString& path : paths) count += ImportByExtension(path);
  }
  // The book counts as modified only if something came in.
  if (count > 0 && annotatable()) {
    book()->Actions().InvalidateChangedAnnots();
    markModified();
    book()->SetModified(true);
  }
  // Also after a cancel: the annotation pane lists what there is.
  postReasonForAll(notify_reason::kAdded);
  invalidate();
}

// Gives the number of imported annotations and leaves marking the book as modified to the caller,
// so that importing several files marks it once.
int CLayerAnnotation::ImportByExtension(const QString& path) {
  const QString extension = QFileInfo(path).suffix().toLower();
  if (extension == u"fdf") return book()->Exchange().ImportAnnotationsFDF(path);
  if (extension == u"xfdf") return book()->Exchange().ImportAnnotationsXFDF(path);
  if (extension == u"xml") return ImportTalkFile(&path);
  return 0;
}

// A path names an XML file. Null is what receiveTalks passes to take in the talks the client has
// just received.
int CLayerAnnotation::ImportTalkFile(const QString* path) {
  if (!bookReady()) return 0;
  const int count = book()->Annotations().ImportAnnotationsXML(path);
  book()->Actions().InvalidateChangedAnnots();
  return count;
}

bool CLayerAnnotation::ExportXML(const QString& path) {
  CTalkClient* client = book() != nullptr ? book()->GetTalkClient() : nullptr;
  if (!bookReady() || manager() == nullptr || client == nullptr) return false;
  // Null stands for all annotations here, where the properties dialog passes a single one. It has
  // to run before the saving, or the file would carry appearances from before the last changes.
  UpdateTalkAppearances(nullptr);
  return client->SaveToXMLFile(path) > 0;
}

bool CLayerAnnotation::ImportXML(const QString& path) {
  if (!bookReady() || manager() == nullptr || book()->GetTalkClient() == nullptr) return false;
  // The count is reduced to yes or no: a file without usable annotations is reported like a failed
  // import, and the book stays unmodified.
  const bool imported = ImportTalkFile(&path) > 0;
  if (imported) {
    markModified();
    book()->SetModified(true);
  }
  postReasonForAll(notify_reason::kAdded);
  invalidate();
  return imported;
}

bool CLayerAnnotation::ExportFDF(const QString& path, bool xfdf) {
  if (!bookReady() || manager() == nullptr) return false;
  // The stored talks are brought up to date first, as in ExportXML, so that the exported file
  // shows the present state.
  UpdateTalkAppearances(nullptr);
  return xfdf ? book()->Exchange().ExportAnnotationsXFDF(path) : book()->Exchange().ExportAnnotationsFDF(path);
}

bool CLayerAnnotation::ImportFDF(const QString& path, bool xfdf) {
  if (!annotatable() || manager() == nullptr) return false;
  // Takes the format from the caller and not from the path, so the file name may have any
  // extension.
  const int count =
      xfdf ? book()->Exchange().ImportAnnotationsXFDF(path) : book()->Exchange().ImportAnnotationsFDF(path);
  if (count > 0) {
    book()->Actions().InvalidateChangedAnnots();
    markModified();
    book()->SetModified(true);
  }
  postReasonForAll(notify_reason::kAdded);
  invalidate();
  return count > 0;
}

//----- Talks

void CLayerAnnotation::registerTalkCommands() {
  // The client is looked up at each call and not captured, because the book, and the client with
  // it, can go while these handlers stay registered.
  const auto client = [this] { return book() != nullptr ? book()->GetTalkClient() : nullptr; };
  const auto connected = [this, client] {
    return bookReady() && manager() != nullptr && client() != nullptr && client()->IsEnabled() && client()->ready;
  };
  on(cmd::kSendTalks, [this](CommandId) { sendTalks(); });
  onUpdate(cmd::kSendTalks, [client, connected](CommandUpdate& u) {
    // Pending deletes count as well: after the last talk is deleted there are 0 talks left, but
    // the server still has to hear of it.
    u.enable(connected() && (client()->GetTalkCount() > 0 || !client()->PendingDeletes().isEmpty()));
  });
  on(cmd::kReceiveTalks, [this](CommandId) { receiveTalks(); });
  onUpdate(cmd::kReceiveTalks, [connected](CommandUpdate& u) { u.enable(connected()); });
  on(cmd::kSyncTalks, [this](CommandId) {
    // Sending comes first, so that the own changes are out before the server's talks are read in.
    // Receiving follows even if the sending failed, and each step reports its own result.
    sendTalks();
    receiveTalks();
  });
  onUpdate(cmd::kSyncTalks, [connected](CommandUpdate& u) { u.enable(connected()); });
  on(cmd::kConnectTalkServer, [this, client](CommandId) {
    ConnectTalkServer();
    // Success is read from the client's state after the attempt, not from a return value.
    const bool in = client() != nullptr && client()->ready;
    prompts_.tell(dialogParent(), AnnotationLayerString(in ? annot_string::kConnected : annot_string::kNotConnected));
  });
  onUpdate(cmd::kConnectTalkServer, [this, client](CommandUpdate& u) {
    u.enable(bookReady() && manager() != nullptr && client() != nullptr && client()->IsEnabled());
  });
  onRange(cmd::kFirstTalkClass, cmd::kLastTalkClass, [this](CommandId id) { addTalk(id - cmd::kFirstTalkClass); });
  onUpdateRange(cmd::kFirstTalkClass, cmd::kLastTalkClass, [this, client](CommandUpdate& u) {
    const int index = u.id() - cmd::kFirstTalkClass;
    // The class list may be shorter than the range of commands, so surplus entries are disabled.
    // An annotation can hold one talk only, which is why its name must still be empty.
    u.enable(bookReady() && client() != nullptr && index < client()->GetClassCount() && selection_.size() == 1 &&
             selection_.front().first->name.isEmpty());
  });
  for (const int id : {cmd::kSetupTalker, cmd::kUserInfo}) {
    on(id, [this](CommandId) { setupTalker(); });
    onUpdate(id, [this](CommandUpdate& u) { u.enable(bookReady()); });
  }
}

void CLayerAnnotation::sendTalks() {
  CTalkClient* client = book() != nullptr ? book()->GetTalkClient() : nullptr;
  // The same conditions as for enabling the command. They are needed here because the sync command
  // calls this function directly.
  if (!bookReady() || manager() == nullptr || client == nullptr || !client->IsEnabled() || !client->ready) return;
  UpdateTalkAppearances(nullptr);
  // Only a positive result lets the talks go out. -1, -2 and -3 each have their own message; 0 and
  // any other negative value keep the "damaged" one set below.
  const int valid = client->ValidateTalks();
  int message = annot_string::kValidationDamaged;
  if (valid > 0) {
    message = client->SendTalks() > 0 ? annot_string::kTalksPushed : annot_string::kTalksNotPushed;
  } else if (valid == -1) {
    message = annot_string::kValidationLength;
  } else if (valid == -2) {
    message = annot_string::kValidationType;
  } else if (valid == -3) {
    message = annot_string::kValidationMissing;
  }
  prompts_.tell(dialogParent(), AnnotationLayerString(message));
}

void CLayerAnnotation::receiveTalks() {
  CTalkClient* client = book() != nullptr ? book()->GetTalkClient() : nullptr;
  if (!bookReady() || manager() == nullptr || client == nullptr || !client->IsEnabled() || !client->ready) return;
  // The import that follows may change the annotations, so the open note is closed before the
  // talks arrive.
  ClosePopupNote();
  // Zero received talks are reported in the same way as a failure, and nothing is imported or
  // repainted.
  if (client->ReceiveTalks() <= 0) {
    prompts_.tell(dialogParent(), AnnotationLayerString(annot_string::kTalksNotPulled));
    return;
  }
  ImportTalkFile(nullptr);
  postReasonForAll(notify_reason::kAdded);
  invalidate();
}

void CLayerAnnotation::addTalk(int classIndex) {
  CTalkClient* client = book() != nullptr ? book()->GetTalkClient() : nullptr;
  if (!bookReady() || client == nullptr || selection_.size() != 1) return;
  CVeltoAnnotation* a = selection_.front().first;
  if (!a->name.isEmpty()) return;
  const CTalkClass* cls =
      classIndex >= 0 && classIndex < client->GetClassCount() ? client->GetClass(classIndex) : nullptr;
  // An index outside the class list hands over a null class. When no talk comes back, the
  // annotation and the client stay as they were.
  CTalk* talk = client->AddTalk(cls);
  if (talk == nullptr) return;
  // This id is the link between the two: the other methods find the talk by passing the
  // annotation's name to FindTalk.
  a->SetName(talk->talkId);
  client->modified = true;
  markModified();
  // The annotation is still the only one selected, so the command opens the note of the talk just
  // made.
  runCommand(cmd::kOpenPopupNote);
}

void CLayerAnnotation::setupTalker() {
  CTalkClient* client = book() != nullptr ? book()->GetTalkClient() : nullptr;
  // Only with loginMode 0 can the user edit the own identity here; with any other mode the command
  // does nothing.
  if (!bookReady() || client == nullptr || client->loginMode != 0) return;
  // A reference into the client, valid only as long as the client lives. That is why the check
  // after the dialog comes before the first SetProperty.
  CTalker& own = client->OwnTalker();
  // The order has to match the array that editTalker fills, since the values are assigned by
  // position: values[0] is the name, stored under "nm".
  static const std::array<QString, 4> kKeys = {QStringLiteral("nm"), QStringLiteral("email"), QStringLiteral("telno"),
                                               QStringLiteral("company")};
  std::array<QString, 4> values;
  for (std::size_t k = 0; k < kKeys.size(); ++k) values[k] = own.GetProperty(kKeys[k]);
  if (!prompts_.editTalker(dialogParent(), values)) return;
  // The dialog ran the event loop: the book may have closed, the client with it.
  if (!bookReady() || book()->GetTalkClient() != client) return;
  for (std::size_t k = 0; k < kKeys.size(); ++k) own.SetProperty(kKeys[k], values[k]);
  // If the file can't be written, the user is told, but the new values stay in use for this
  // session.
  if (own.SaveToFile() <= 0) {
    prompts_.tell(dialogParent(), AnnotationLayerString(annot_string::kAuthorNotSaved).arg(CTalker::OwnTalkerPath()));
  }
  // ownName falls back on this author when no login is active, so the filter for the own
  // annotations follows the new name at once.
  if (CVeltoAnnotManager* m = manager()) m->defaultAuthor = values[0];
}

//----- The frame's property controls

CVeltoAnnotation* CLayerAnnotation::onlySelected() const {
  // front() needs an element, which propertiesEditable() ensures by asking for a selection of
  // exactly one.
  return propertiesEditable() ? selection_.front().first : nullptr;
}

bool CLayerAnnotation::propertiesEditable() const {
  // Besides a single selection, the hand tool has to be current, so the controls are disabled
  // while an annotation is being created with another tool.
  return annotatable() && selection_.size() == 1 && currentTool() == kHandTool;
}

// While disabled, some controls also get an empty value sent, so that they don't keep showing the
// properties of an annotation that is no longer selected. This happens on each update, not only on
// the change.
void CLayerAnnotation::registerPropertyUpdates() {
  const auto announce = [this](BookNotification code, const NotifyArg& arg) {
    if (bookView() != nullptr) bookView()->SendNotify(code, arg);
  };
  const auto isFreeText = [this] {
    const CVeltoAnnotation* a = onlySelected();
    return a != nullptr && a->type == annot_type::kFreeText;
  };
  onUpdate(control::kFontName, [isFreeText, announce](CommandUpdate& u) {
    // The state is set first and then read back, so the notification below goes out just when the
    // control is off.
    u.enable(isFreeText());
    if (!u.enabled()) announce(BookNotification::kClearAnnotFontName, NotifyArg::object(QString()));
  });
  onUpdate(control::kTextColor, [isFreeText](CommandUpdate& u) { u.enable(isFreeText()); });
  onUpdate(control::kFontSize, [isFreeText, announce](CommandUpdate& u) {
    u.enable(isFreeText());
    if (!u.enabled()) announce(BookNotification::kShowAnnotFontSize, NotifyArg::object(QString()));
  });
  onUpdate(control::kLineColor, [this](CommandUpdate& u) {
    const CVeltoAnnotation* a = onlySelected();
    // Line colour covers more than objects with a line: text marks and file attachments have a
    // colour but no line style, which is why they have no line width below.
    u.enable(a != nullptr &&
             (a->HasLineStyle() || a->type == annot_type::kHighlight || a->type == annot_type::kUnderline ||
              a->type == annot_type::kStrikeOut || a->type == annot_type::kFileAttachment));
  });
  onUpdate(control::kLineWidth, [this](CommandUpdate& u) {
    const CVeltoAnnotation* a = onlySelected();
    u.enable(a != nullptr && a->HasLineStyle());
  });
  for (const int id : {control::kFillColor, control::kNoFill}) {
    onUpdate(id, [this, announce](CommandUpdate& u) {
      const CVeltoAnnotation* a = onlySelected();
      u.enable(a != nullptr && a->HasFillColor());
      // The fill is reported as 0, not as an empty text as for the font and the opacity.
      if (!u.enabled()) announce(BookNotification::kShowAnnotFilled, NotifyArg(0));
    });
  }
  onUpdate(control::kFillStyle, [this](CommandUpdate& u) {
    const CVeltoAnnotation* a = onlySelected();
    // A fill style needs a fill: an object that could have one but has its colour at -1 leaves the
    // control disabled.
    u.enable(a != nullptr && a->HasFillColor() && a->fillColor != -1);
  });
  for (const int id : {control::kLineStyle, control::kArrange})
    onUpdate(id, [this](CommandUpdate& u) { u.enable(onlySelected() != nullptr); });
  onUpdate(control::kOpacity, [this, announce](CommandUpdate& u) {
    // Opacity applies to every type, so a single selected annotation is enough.
    u.enable(onlySelected() != nullptr);
    if (!u.enabled()) announce(BookNotification::kShowAnnotOpacity, NotifyArg::object(QString()));
  });
}
