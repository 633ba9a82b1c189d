// The annotation pane over a real page window: its groups in each sort, the tree following the manager, clicks that
// select in the page window, replies with their note windows, the tool marks of each pane and the reviewer menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <map>
#include <memory>

#include "../../../view/tools/tool_view.h"
#include "../../property_dialogs/annotation_dialog_driver.h"
#include "app/shell/buttons/quen_bit_button.h"
#include "app/shell/panes/annotations/annotation_tool_bar.h"
#include "app/shell/panes/annotations/annotation_view_ex.h"
#include "app/shell/panes/annotations/reviewer_menu.h"
#include "app/view/annotation_layer/annotation_commands.h"
#include "app/view/annotation_layer/annotation_layer.h"
#include "app/view/popup_note/popup_note_dlg.h"
#include "book/annots/edit/book_annotations.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"
#include "toolkit/controls/tree/tree_ctrl_ex.h"
#include "toolkit/core/command/cmd_icon.h"
#include "toolkit/core/command/cmd_item.h"
#include "toolkit/core/command/cmd_manager.h"
#include "toolkit/core/resource/resource_manager.h"

namespace {

using velto::app::CAnnotationViewEx;
namespace cmd = velto::app::annotation_pane_command;

// Four annotations, known by their authors' initials in /NM: two on each page, by two authors over three days.
std::string fourAnnotations() {
  const auto annot = [](const char* subtype, const char* rect, const char* author, const char* date, const char* nm) {
    return std::string("<< /Type /Annot /Subtype /") + subtype + " /Rect [" + rect + "] /C [1 0 0] /T (" + author +
           ") /CreationDate (D:" + date + "Z) /NM (" + nm + ") >>";
  };
  return toolstest::toolDocument({{{},
                                   {annot("Square", "20 20 60 60", "Kim", "20240102120000", "A"),
                                    annot("Highlight", "80 20 140 40", "Lee", "20240101120000", "B")}},
                                  {{},
                                   {annot("Square", "20 20 60 60", "Lee", "20240103120000", "C"),
                                    annot("Circle", "80 20 140 60", "Kim", "20240101123000", "D")}}},
                                 300, 200);
}

class AnnotationPane : public ::testing::Test {
 protected:
  AnnotationPane() : view_(fourAnnotations(), 3, {600, 500}) {
    book().Annotations().LoadPageAnnotations(0);
    layer_ = static_cast<CLayerAnnotation*>(view_.view().findLayer(CLayerAnnotation::kName));
    pane_ = std::make_unique<CAnnotationViewEx>();
    pane_->Create();
    pane_->resize(260, 500);
    pane_->setPageWindowCommands(&view_.view().commandTarget());
    pane_->SetBookView(&book());
  }
  ~AnnotationPane() override { pane_.reset(); }

  CPDFBook& book() { return view_.book(); }
  CVeltoAnnotManager& manager() { return *book().GetAnnotManager(); }
  CVeltoAnnotation* named(const char* name) {
    for (int k = 0; k < manager().GetCount(); ++k)
      if (manager().GetAt(k)->name == QString::fromLatin1(name)) return manager().GetAt(k);
    return nullptr;
  }
  // Each group's label with the names of its annotations, in the tree's order.
  std::vector<std::pair<QString, QString>> groups() {
    std::map<QTreeWidgetItem*, QString> names;
    for (int k = 0; k < manager().GetCount(); ++k)
      if (QTreeWidgetItem* item = pane_->itemOf(manager().GetAt(k))) names[item] = manager().GetAt(k)->name;
    std::vector<std::pair<QString, QString>> shown;
    for (int g = 0; g < pane_->tree()->topLevelItemCount(); ++g) {
      QTreeWidgetItem* group = pane_->tree()->topLevelItem(g);
      QString members;
      for (int k = 0; k < group->childCount(); ++k) members += names[group->child(k)];
      shown.emplace_back(group->text(0), members);
    }
    return shown;
  }

  toolstest::ToolView view_;
  CLayerAnnotation* layer_ = nullptr;
  std::unique_ptr<CAnnotationViewEx> pane_;
};

TEST_F(AnnotationPane, GroupsByPageDateAuthorAndTypeEachInCreationOrder) {
  ASSERT_EQ(manager().GetCount(), 4);
  using Groups = std::vector<std::pair<QString, QString>>;
  // Days are the reader's own: noon in universal time, as the local clock shows it.
  const auto day = [this](const char* name) {
    return QDateTime::fromSecsSinceEpoch(named(name)->creationTime, Qt::LocalTime).toString("yyyy-MM-dd");
  };
  const struct {
    int command;
    Groups expected;
  } cases[] = {
      {cmd::kSortByPage, {{"1 Page", "BA"}, {"2 Page", "DC"}}},
      {cmd::kSortByDate, {{day("B"), "BD"}, {day("A"), "A"}, {day("C"), "C"}}},
      {cmd::kSortByAuthor, {{"Kim", "DA"}, {"Lee", "BC"}}},
      {cmd::kSortByType, {{"Text Highlight", "B"}, {"Rectangle", "AC"}, {"Ellipse", "D"}}},
  };
  for (const auto& c : cases) {
    pane_->OnSort(c.command);
    EXPECT_EQ(groups(), c.expected) << c.command;
    velto::platform::CommandUpdate update(c.command);
    pane_->commands().updateCommand(update);
    EXPECT_EQ(update.check(), velto::platform::CommandUpdate::Check::kChecked);
  }
}

TEST_F(AnnotationPane, AGroupGoesWithItsLastAnnotationAndANewOneFindsItsGroup) {
  pane_->OnSort(cmd::kSortByType);
  // The manager destroys the only ellipse: the pane hears it from the manager itself, before any notification.
  manager().Delete(manager().IndexOf(named("D")), false);
  EXPECT_EQ(groups(), (std::vector<std::pair<QString, QString>>{{"Text Highlight", "B"}, {"Rectangle", "AC"}}));

  // Deleting through the page window, as the user does, takes the last highlight and its group.
  layer_->EmptySelection();
  layer_->SelectAnnotation(named("B"), false);
  layer_->DeleteSelected();
  EXPECT_EQ(groups(), (std::vector<std::pair<QString, QString>>{{"Rectangle", "AC"}}));

  // A new rectangle joins its group in creation order once its notification comes.
  auto added = CVeltoAnnotManager::CreateAnnotation(annot_type::kRectangle);
  added->page = 1;
  added->name = "E";
  added->creationTime = named("C")->creationTime + 60;
  const int index = manager().Add(std::move(added));
  pane_->OnBookNotify(BookNotification::kAnnotsChanged, NotifyArg::packed(notify_reason::kAdded, index));
  EXPECT_EQ(groups(), (std::vector<std::pair<QString, QString>>{{"Rectangle", "ACE"}}));
}

TEST_F(AnnotationPane, AClickOnAnItemSelectsItsAnnotationInThePageWindow) {
  pane_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(pane_.get()));
  CVeltoAnnotation* target = named("C");
  QTreeWidgetItem* item = pane_->itemOf(target);
  ASSERT_NE(item, nullptr);
  const QRect rect = pane_->tree()->visualItemRect(item);
  QTest::mouseClick(pane_->tree()->viewport(), Qt::LeftButton, {}, rect.center());
  QTest::qWait(50);
  EXPECT_TRUE(layer_->IsSelected(target));
  EXPECT_EQ(layer_->GetSelectedCount(), 1);
  // The page window turned to the annotation's page.
  EXPECT_TRUE(book().Navigation().IsPageVisible(2));

  // The empty part of the tree chooses nothing, and the page lets its selection go.
  const QPoint below(rect.center().x(), pane_->tree()->viewport()->height() - 4);
  ASSERT_EQ(pane_->tree()->itemAt(below), nullptr);
  QTest::mouseClick(pane_->tree()->viewport(), Qt::LeftButton, {}, below);
  QTest::qWait(50);
  EXPECT_EQ(layer_->GetSelectedCount(), 0);
}

TEST_F(AnnotationPane, PropertiesOfTheChosenAnnotationOpenTheDialogInThePageWindow) {
  pane_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(pane_.get()));
  CVeltoAnnotation* target = named("C");
  pane_->tree()->setCurrentItem(pane_->itemOf(target));
  velto::platform::CommandUpdate update(cmd::kProperties);
  ASSERT_TRUE(pane_->commands().updateCommand(update));
  ASSERT_TRUE(update.enabled());
  annotdialogtest::OnNextDialog([](CAnnotationInfoDlg& dialog) {
    annotdialogtest::Driver user(dialog);
    user.type(user.row(annot_row::kTransparency, annot_row::kOpacity), "40");
    user.pressOk();
  });
  ASSERT_TRUE(pane_->OfferCommand(cmd::kProperties));
  QTest::qWait(100);
  EXPECT_TRUE(layer_->IsSelected(target));
  EXPECT_EQ(target->opacity, 40);
}

TEST_F(AnnotationPane, AReplyIsWrittenListedAndTypedInItsOwnNoteWindow) {
  pane_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(pane_.get()));
  CTalkClient& notes = *book().GetTalkClient();
  QTreeWidgetItem* item = pane_->itemOf(named("A"));
  ASSERT_NE(pane_->talkOf(item), nullptr);
  pane_->tree()->setCurrentItem(item);
  pane_->OnAddReply();
  QApplication::processEvents();

  ASSERT_EQ(item->childCount(), 1);
  CTalk* reply = pane_->talkOf(item->child(0));
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->GetParent(), pane_->talkOf(item));
  EXPECT_GT(reply->objectNumber, 0);
  {
    CPDFAnnotList& list = *book().GetAnnotList();
    const ScopedPageSelection page(&list, 1);
    EXPECT_GE(list.FindByObjNum(reply->objectNumber), 0);
  }
  // Its note opens for typing, in reply mode: it keeps no place on the page and its owner closes it.
  CPopupNoteDlg* note = pane_->popupNote();
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isReplyMode());
  EXPECT_EQ(note->StorePopupState(&book()), -1);
  QTest::keyClicks(note->editor(), "thanks");
  pane_->ClosePopupNote();
  EXPECT_EQ(reply->GetContent(), "thanks");
  EXPECT_TRUE(notes.modified);

  // Deleting the reply takes its item, its note and its document entry.
  const int number = reply->objectNumber;
  const QString id = reply->talkId;
  pane_->tree()->setCurrentItem(item->child(0));
  pane_->OnDeleteReply();
  EXPECT_EQ(item->childCount(), 0);
  EXPECT_EQ(notes.FindTalk(id), nullptr);
  CPDFAnnotList& list = *book().GetAnnotList();
  const ScopedPageSelection page(&list, 1);
  EXPECT_LT(list.FindByObjNum(number), 0);
}

TEST_F(AnnotationPane, AReplyNoteAsksItsPaneToCloseIt) {
  pane_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(pane_.get()));
  pane_->tree()->setCurrentItem(pane_->itemOf(named("B")));
  pane_->OnOpenNote();
  ASSERT_NE(pane_->popupNote(), nullptr);
  // Escape in the note goes through the pane's Close Reply.
  QTest::keyClick(pane_->popupNote(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(pane_->popupNote(), nullptr);
}

TEST_F(AnnotationPane, EachPaneMarksItsOwnToolButtons) {
  auto other = std::make_unique<CAnnotationViewEx>();
  other->Create();
  const int line = 32943;
  pane_->MarkCurrentTool(line);
  const auto marked = [](const CAnnotationViewEx& pane) {
    std::vector<int> on;
    for (const auto* button : pane.toolButtons())
      if (button->GetCheck() != 0) on.push_back(button->objectName().toInt());
    return on;
  };
  EXPECT_EQ(marked(*pane_), std::vector<int>{line});
  EXPECT_TRUE(marked(*other).empty());
  // The pane made last going away leaves the first one's marks working.
  other.reset();
  pane_->MarkCurrentTool(32944);
  EXPECT_EQ(marked(*pane_), std::vector<int>{32944});
  // Code 12 from the page window does the same, and a new annotation listed keeps the mark; another book drops it.
  pane_->OnBookNotify(BookNotification::kToolChanged, NotifyArg(line));
  EXPECT_EQ(marked(*pane_), std::vector<int>{line});
  auto added = CVeltoAnnotManager::CreateAnnotation(annot_type::kLine);
  added->page = 1;
  const int index = manager().Add(std::move(added));
  pane_->OnBookNotify(BookNotification::kAnnotsChanged, NotifyArg::packed(notify_reason::kAdded, index));
  EXPECT_EQ(marked(*pane_), std::vector<int>{line});
  pane_->SetBookView(nullptr);
  EXPECT_TRUE(marked(*pane_).empty());
}

TEST(ReviewerMenu, ListsFortyNineOfFiftyReviewersAndNeverReachesAllTypes) {
  using velto::toolkit::CExtCmdManager;
  const QString profile = QStringLiteral("reviewer-menu-test");
  velto::toolkit::g_CmdManager().CreateProfile(profile);
  QString title;
  ASSERT_TRUE(velto::toolkit::CExtResourceManager::Get().LoadString(title, 3480));
  QMenu menu;
  QMenu* reviewers = menu.addMenu(title);
  reviewers->addAction("All Reviewers")->setData(annot_command::kAllReviewers);
  reviewers->addAction("My Annotations Only")->setData(annot_command::kMyAnnotationsOnly);
  QStringList names;
  for (int k = 0; k < 50; ++k) names.push_back(QStringLiteral("Reviewer %1").arg(k));
  // Filled twice, as each showing does: the second filling replaces the first.
  velto::app::FillReviewerItems(menu, names.mid(0, 3), profile);
  EXPECT_EQ(velto::app::FillReviewerItems(menu, names, profile), velto::app::kMaxListedReviewers);

  const QList<QAction*> items = reviewers->actions();
  ASSERT_EQ(items.size(), 1 + 49 + 1);
  EXPECT_EQ(items[1]->data().toInt(), annot_command::kFirstReviewer);
  EXPECT_EQ(items[1]->text(), "Reviewer 0");
  EXPECT_EQ(items[49]->data().toInt(), annot_command::kLastReviewer);
  EXPECT_EQ(items[49]->text(), "Reviewer 48");
  EXPECT_EQ(items[50]->data().toInt(), annot_command::kMyAnnotationsOnly);
  for (const QAction* item : items) EXPECT_NE(item->data().toInt(), annot_command::kAllTypes);

  // A menu without the reviewers' submenu is left alone.
  QMenu plain;
  EXPECT_EQ(velto::app::FillReviewerItems(plain, names, profile), -1);
}

TEST(ToolIconColours, TheKindButtonShowsItsDefaultColourAlongItsLowerEdge) {
  const QString profile = QStringLiteral("tool-icon-colour-test");
  velto::toolkit::CExtCmdManager& commands = velto::toolkit::g_CmdManager();
  commands.CreateProfile(profile);
  constexpr int kRectangleButton = 333;
  commands.SetupCommand(profile, velto::toolkit::CExtCmdItem(kRectangleButton));
  QImage white(16, 16, QImage::Format_ARGB32);
  white.fill(Qt::white);
  ASSERT_TRUE(commands.SetCommandIcon(profile, kRectangleButton, white));
  auto rectangle = CVeltoAnnotManager::CreateAnnotation(annot_type::kRectangle);
  for (const std::uint32_t colorRef : {0x0000FFu, 0xFF0000u}) {  // red, then blue: tinted twice
    rectangle->color = colorRef;
    ASSERT_TRUE(velto::app::TintToolIcon(*rectangle, nullptr, profile));
    const QImage tinted = commands.GetCommandIcon(profile, kRectangleButton)->GetIconHandle(false);
    const QColor expected(static_cast<int>(colorRef & 0xFF), 0, static_cast<int>(colorRef >> 16));
    EXPECT_EQ(tinted.pixelColor(0, 15), expected);
    EXPECT_EQ(tinted.pixelColor(8, 14), expected);
    EXPECT_EQ(tinted.pixelColor(9, 15), QColor(Qt::white));
    EXPECT_EQ(tinted.pixelColor(0, 13), QColor(Qt::white));
  }
  // A kind without a button takes no colour.
  EXPECT_FALSE(velto::app::TintToolIcon(*CVeltoAnnotManager::CreateAnnotation(annot_type::kStamp), nullptr, profile));
}

}  // namespace
