// The annotation pane's commands: sorting, the notes of replies, adding and deleting replies, and the menus.
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <memory>

#include "app/shell/icons/frame_icons.h"
#include "app/shell/panes/annotations/annotation_view_ex.h"
#include "app/shell/panes/annotations/reviewer_menu.h"
#include "app/shell/save/resource_popup_menu.h"
#include "app/view/popup_note/popup_note_dlg.h"
#include "app/view/popup_note/talk_titles.h"
#include "book/annots/edit/book_annotations.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/pdf_dates.h"
#include "book/core/facade/pdf_book.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"
#include "toolkit/controls/popup_menu/popup_menu_wnd.h"
#include "toolkit/controls/tree/tree_ctrl_ex.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::app {

namespace cmd = annotation_pane_command;

namespace {

// The page window's command that deletes the selected annotations.
constexpr int kDeleteSelected = 32938;
// The page window's command that opens the properties of the one selected annotation.
constexpr int kSelectedProperties = 32941;
// Lines the menu up under its button, as a drop-down.
constexpr std::uint32_t kDropDownFlags = 0x800;

// The data role that holds a talk's id in column 0 of its tree row.
constexpr int kTalkIdRole = Qt::UserRole + 1;

}  // namespace

//----- Routing

bool CAnnotationViewEx::PageWindowFirst::handlesCommand(platform::CommandId id) const {
  // Claims a command only while both a page window and a book are present, and only if the window
  // itself handles it.
  return pane_.pageWindow_ != nullptr && pane_.book_ != nullptr && pane_.pageWindow_->handlesCommand(id);
}

// Uses pageWindow_ without testing it, so handlesCommand must have accepted the command first.
void CAnnotationViewEx::PageWindowFirst::runCommand(platform::CommandId id) { pane_.pageWindow_->runCommand(id); }

bool CAnnotationViewEx::PageWindowFirst::updateCommand(platform::CommandUpdate& update) {
  return handlesCommand(update.id()) && pane_.pageWindow_->updateCommand(update);
}

bool CAnnotationViewEx::OfferCommand(int command) { return router_->execute(command); }

void CAnnotationViewEx::RegisterCommands() {
  using platform::CommandId;
  using platform::CommandUpdate;
  // Needs the four sort commands to be consecutive and in the order of AnnotationSort, since
  // OnSort and the check mark turn the offset into the enum value: kSortByPage + 2 gives 3, which
  // is kAuthor.
  commands_.onRange(cmd::kSortByPage, cmd::kSortByType, [this](CommandId id) { OnSort(id); });
  commands_.onUpdateRange(cmd::kSortByPage, cmd::kSortByType, [this](CommandUpdate& u) {
    u.enable(true);
    u.setChecked(static_cast<int>(sort_) == u.id() - cmd::kSortByPage + 1);
  });
  // The handlers copy this lambda, because the local one is gone when RegisterCommands returns. It
  // asks for the current row at each call, so the enabled state follows the selection.
  const auto withTalk = [this] { return talkOf(current()) != nullptr; };
  for (const int id : {cmd::kOpenReply, cmd::kOpenNote}) {
    commands_.on(id, [this](CommandId) { OnOpenNote(); });
    commands_.onUpdate(id, [withTalk](CommandUpdate& u) { u.enable(withTalk()); });
  }
  for (const int id : {cmd::kCloseReply, cmd::kCloseNote}) {
    commands_.on(id, [this](CommandId) { ClosePopupNote(); });
    commands_.onUpdate(id, [this](CommandUpdate& u) { u.enable(popup_ != nullptr); });
  }
  commands_.on(cmd::kAddReply, [this](CommandId) { OnAddReply(); });
  commands_.onUpdate(cmd::kAddReply, [this, withTalk](CommandUpdate& u) { u.enable(canAnnotate() && withTalk()); });
  commands_.on(cmd::kDeleteReply, [this](CommandId) { OnDeleteReply(); });
  commands_.onUpdate(cmd::kDeleteReply, [this](CommandUpdate& u) {
    const CTalk* talk = talkOf(current());
    // A talk with a parent is a reply, one without is the annotation's own note. Deleting a reply
    // needs the former, kDelete and kProperties the latter, so they are never enabled together.
    u.enable(canAnnotate() && talk != nullptr && talk->GetParent() != nullptr);
  });
  commands_.on(cmd::kDelete, [this](CommandId) { OnDelete(); });
  commands_.on(cmd::kProperties, [this](CommandId) { OnProperties(); });
  for (const int id : {cmd::kDelete, cmd::kProperties}) {
    commands_.onUpdate(id, [this](CommandUpdate& u) {
      const CTalk* talk = talkOf(current());
      u.enable(canAnnotate() && talk != nullptr && talk->GetParent() == nullptr);
    });
  }
}

//----- Menus

void CAnnotationViewEx::ShowMenu(int menu, QToolButton* under) {
  auto popup = std::make_unique<toolkit::CExtPopupMenuWnd>();
  if (!popup->LoadMenu(this, toolkit::CExtResourceManager::ResourceName(menu), true, true)) return;
  if (menu == kOptionMenu && manager() != nullptr) FillReviewerMenu(*popup, *manager(), notes(), profileName());
  // The button's rectangle in screen coordinates. QRect's bottom is its last row, so a button at y
  // 100 with height 24 ends at 123 and the added pixel starts the menu at 124.
  const QRect button(under->mapToGlobal(QPoint(0, 0)), under->size());
  // Ownership is given up only when tracking succeeds; otherwise the unique_ptr destroys the menu
  // on return.
  if (popup->TrackPopupMenu(kDropDownFlags, button.bottomLeft() + QPoint(0, 1), button)) (void)popup.release();
}

void CAnnotationViewEx::ShowContextMenu(QPoint at) {
  QTreeWidgetItem* item = tree_->itemAt(at);
  // Makes the clicked row current before the menu opens, because the menu's commands work on
  // current(). A click on empty space keeps the earlier row, and the menu is then for that one.
  if (item != nullptr) tree_->setCurrentItem(item);
  const CTalk* talk = talkOf(current());
  if (!isOpen() || talk == nullptr) return;
  const QPoint global = tree_->viewport()->mapToGlobal(at);
  trackPopupMenuFromResource(this, talk->GetParent() != nullptr ? kReplyMenu : kNoteMenu, global.x(), global.y());
}

//----- Sorting

void CAnnotationViewEx::OnSort(int command) {
  if (command < cmd::kSortByPage || command > cmd::kSortByType) return;
  sort_ = static_cast<AnnotationSort>(command - cmd::kSortByPage + 1);
  if (view_ != nullptr) {
    view_->setIcon(themeIcon(SortIconName(sort_)));
  }
  // sort_ must be set before this call, so that the book is taken in again under the new order.
  SetBookView(book_);
}

//----- Notes of replies

void CAnnotationViewEx::OnOpenNote() {
  ClosePopupNote();
  QTreeWidgetItem* item = current();
  CTalk* talk = talkOf(item);
  if (talk == nullptr || manager() == nullptr) return;
  // For a reply too the note is tied to the annotation at the root of the thread; the talk id set
  // below tells which talk it shows.
  CVeltoAnnotation* annotation = RootAnnotation(*talk);
  if (annotation == nullptr) return;
  auto* note = new CPopupNoteDlg(this);
  note->SetAnnotation(annotation);
  note->SetBook(book_);
  note->SetTalkId(talk->talkId);
  note->SetReplyMode(this, true);
  note->Create();
  // Beside the item when the tree is wide, below it when it is tall; never past the tree.
  const QRect tree = tree_->geometry();
  // visualItemRect answers in viewport coordinates, but the note is a child of the pane, so the
  // rectangle is shifted into the pane's.
  const QRect text = tree_->visualItemRect(item).translated(tree_->viewport()->mapTo(this, QPoint(0, 0)));
  QRect place;
  if (tree.width() > tree.height()) {
    place = QRect(text.right() + 1, tree.top(), tree.width() / 2, tree.height());
    // With a tree from x 0 to 399 the note is 200 wide. Text ending at 249 would put it at 250 to
    // 449, so it moves back to 200 to 399 and may cover part of the row.
    if (place.right() > tree.right()) place.moveLeft(tree.right() + 1 - tree.width() / 2);
  } else {
    place = QRect(tree.left(), text.bottom() + 1, tree.width(), tree.height() / 2);
    if (place.bottom() > tree.bottom()) place.moveTop(tree.bottom() + 1 - tree.height() / 2);
  }
  note->setGeometry(place);
  popup_ = note;
  note->show();
  note->raise();
  note->FocusText();
}

void CAnnotationViewEx::ClosePopupNote() {
  if (!popup_) return;
  CPopupNoteDlg* note = popup_;
  // Cleared before the note is told to close, so that a nested call made during the closing or
  // saving returns at once.
  popup_ = nullptr;
  note->BeginClose();
  // What was typed is kept even when the note closes before its text lost the focus.
  note->SaveText();
  note->DetachAnnotation();
  note->hide();
  // Deletion waits for the event loop, so the note may still be inside one of its own event
  // handlers when this runs.
  note->deleteLater();
}

void CAnnotationViewEx::OnAddReply() {
  CVeltoAnnotManager* m = manager();
  CTalkClient* client = notes();
  QTreeWidgetItem* item = current();
  CTalk* selected = talkOf(item);
  if (!canAnnotate() || m == nullptr || client == nullptr || selected == nullptr) return;
  CTalk* reply = client->AddTalk(selected->GetClass(), selected);
  if (reply == nullptr) return;
  // Stays false until the new row is in place and its note has been requested. A return added in
  // between would have to set it back to true.
  ready_ = false;
  const CVeltoAnnotation* root = RootAnnotation(*reply);
  CPDFAnnotList* list = book_->GetAnnotList();
  // The note of an annotation keeps the annotation's own entry; a reply its own.
  int answered = selected->objectNumber;
  // When no number is found, as for a reply without an entry of its own, the list part below is
  // skipped, but the reply still joins the talks and the tree.
  if (answered <= 0 && selected->GetParent() == nullptr && root != nullptr)
    answered = static_cast<int>(root->objectNumber);
  // The edit scope is declared in the if, so it lives until the whole block ends and covers every
  // change to the list.
  if (AnnotEditScope page = book_->Annotations().EditPage(root != nullptr ? root->page : 0);
      list != nullptr && page && answered > 0) {
    if (const int i = list->FindByObjNum(answered); i >= 0) {
      // Yellow is the starting colour, passed on unless GetColor overwrites it.
      double r = 1, g = 1, b = 0;
      list->GetColor(i, r, g, b);
      // Limits a component to 0 to 1 before scaling, so the byte stays in 0 to 255; 0.5 becomes
      // 128.
      const auto byte = [](double c) { return static_cast<int>(std::lround(std::clamp(c, 0.0, 1.0) * 255.0)); };
      const int number = list->AddReply(i, byte(r), byte(g), byte(b), nullptr, nullptr, list->GetOpacity(i));
      // Index i belongs to the answered entry, so the new one is looked up by its number before
      // its name and dates are set.
      if (const int j = number > 0 ? list->FindByObjNum(number) : -1; j >= 0) {
        // OnDeleteReply later finds the list entry by this number.
        reply->objectNumber = number;
        list->SetNameId(j, reply->talkId.toStdString());
        const QString date =
            QString::fromLatin1(FormatPDFDate(ParseCompactDate(reply->tstamp.toStdString())).getCString());
        list->SetTextEntry(j, "CreationDate", &date);
        list->SetTextEntry(j, "M", &date);
      }
    }
  }
  auto* added = new QTreeWidgetItem(item);
  SetItemText(added, FormatTalkLine(*reply));
  added->setData(0, kTalkIdRole, reply->talkId);
  added->setIcon(0, themeIcon(QStringLiteral("mail-reply-sender")));
  item->setExpanded(true);
  // Must come before the command, since OnOpenNote opens the note of whichever row is current.
  tree_->setCurrentItem(added);
  platform::deliverCommand(this, cmd::kOpenReply, false);
  ready_ = true;
  client->modified = true;
  book_->Annotations().MarkChanged();
}

void CAnnotationViewEx::OnDeleteReply() {
  // Closing saves the note's text, so it has to happen while the talk still exists.
  ClosePopupNote();
  CVeltoAnnotManager* m = manager();
  CTalkClient* client = notes();
  QTreeWidgetItem* item = current();
  CTalk* talk = talkOf(item);
  if (!canAnnotate() || m == nullptr || client == nullptr || talk == nullptr || talk->GetParent() == nullptr) return;
  ready_ = false;
  const CVeltoAnnotation* root = RootAnnotation(*talk);
  CPDFAnnotList* list = book_->GetAnnotList();
  if (AnnotEditScope page = book_->Annotations().EditPage(root != nullptr ? root->page : 0);
      list != nullptr && page && talk->objectNumber > 0) {
    // A reply without a list entry skips this step and is removed from the tree and the talks
    // alone.
    if (const int i = list->FindByObjNum(talk->objectNumber); i >= 0) list->DeleteAnnotation(i);
  }
  // Takes the rows below it along, as a QTreeWidgetItem deletes its children. item must not be
  // used after this; talk is still needed for DeleteTalk.
  delete item;
  client->DeleteTalk(talk);
  client->modified = true;
  book_->Annotations().MarkChanged();
  ready_ = true;
}

void CAnnotationViewEx::RunOnSelection(int pageCommand) {
  ClosePopupNote();
  CVeltoAnnotManager* m = manager();
  const CTalk* talk = talkOf(current());
  // Replies are turned away, since the page commands work on a whole annotation.
  if (!canAnnotate() || m == nullptr || talk == nullptr || talk->GetParent() != nullptr) return;
  CVeltoAnnotation* annotation = RootAnnotation(*talk);
  if (annotation == nullptr || book_->GetView() == nullptr) return;
  // Selects the annotation in the page view first, because the page command that follows acts on
  // the selection and is not told which annotation is meant.
  SendToPage(BookNotification::kAnnotsChanged,
             NotifyArg::packed(notify_reason::kSelectAndShow, m->IndexOf(annotation)));
  platform::deliverCommand(this, pageCommand, false);
}

// The page window deletes the annotation after asking, as its own Delete does.
void CAnnotationViewEx::OnDelete() { RunOnSelection(kDeleteSelected); }

void CAnnotationViewEx::OnProperties() { RunOnSelection(kSelectedProperties); }

}  // namespace velto::app
