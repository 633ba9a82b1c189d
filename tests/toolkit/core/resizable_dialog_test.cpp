/*
 * Checks that dialogs built from text templates get the title, size, controls, tab order and list
 * items their template names, and how they handle long captions, language, mirroring, early
 * endings and anchoring. Each test that creates a dialog calls testResourceRoot() first, because
 * that registers the control names and adds the template folder to the shared resource manager.
 * Language and mirroring are settings of that one manager, so the tests that change them put them
 * back before checking the result. The placement test hands its state from one dialog to the next
 * through the application's settings store.
 */
#include "toolkit/core/dialog/resizable_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "platform/settings/settings_store.h"
#include "test_resources.h"
#include "toolkit/core/look/installed_look.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::toolkit {
namespace {

using namespace testing;

TEST(ResDlgTest, ATemplateOpensWithItsControlsTabOrderAndListItems) {
  testResourceRoot();
  CExtResDlg dialog;
  ASSERT_TRUE(dialog.Create("IDD_TEST"));
  EXPECT_EQ(dialog.windowTitle(), "Find");
  // The two numbers on the template's first line are taken as pixels, without scaling by the font.
  EXPECT_EQ(dialog.size(), QSize(320, 160));
  auto* text = qobject_cast<QLineEdit*>(dialog.GetDlgItem(kIdText));
  auto* mode = qobject_cast<QComboBox*>(dialog.GetDlgItem(kIdMode));
  auto* list = qobject_cast<QListWidget*>(dialog.GetDlgItem(kIdList));
  auto* apply = qobject_cast<QPushButton*>(dialog.GetDlgItem(kIdApply));
  auto* ok = qobject_cast<QPushButton*>(dialog.GetDlgItem(CExtResDlg::kIdOk));
  // A qobject_cast to the wrong class gives null, so this also proves that each id got the kind of
  // widget its template line asks for.
  ASSERT_TRUE(text && mode && list && apply && ok);
  EXPECT_EQ(text->geometry(), QRect(0, 40, 100, 24));
  EXPECT_EQ(mode->count(), 2);
  EXPECT_EQ(mode->itemText(1), "Backward");
  EXPECT_EQ(list->count(), 3);
  EXPECT_TRUE(ok->isDefault());
  // A caption longer than its place widens its button instead of being cut.
  EXPECT_GE(apply->width(), apply->fontMetrics().horizontalAdvance(apply->text()));
  // The template gives this button 60 pixels. The final width depends on the font, so only lower
  // bounds are tested.
  EXPECT_GT(apply->width(), 60);
  // The generic face of the template becomes the theme's dialog face, at the template's size.
  EXPECT_EQ(dialog.font().family(), InstalledLook::current().normalFont().family());
  EXPECT_EQ(dialog.font().pointSize(), 9);
  // The tab order follows the template.
  const std::vector<QWidget*> controls = {text, mode, list, apply, ok, dialog.GetDlgItem(CExtResDlg::kIdCancel)};
  std::vector<QWidget*> order;
  QWidget* step = text;
  // The focus chain is a ring that also runs through the dialog itself and the inner widgets of
  // lists and combos. One full turn from the edit is walked, and only the six controls are kept.
  do {
    if (std::find(controls.begin(), controls.end(), step) != controls.end()) order.push_back(step);
    step = step->nextInFocusChain();
  } while (step != text);
  EXPECT_EQ(order, controls);

  CExtResDlg missing;
  EXPECT_FALSE(missing.Create("IDD_MISSING"));
  // DoModal reports a missing template through the same value that otherwise carries the code
  // given to EndDialog, so -1 stands for a dialog that was never created.
  EXPECT_EQ(CExtResDlg("IDD_MISSING", nullptr).DoModal(), -1);
}

TEST(ResDlgTest, ALabelThatOutgrowsItsPlacePushesItsColumnsRightInsteadOfHidingUnderTheirControls) {
  testResourceRoot();
  CExtResDlg dialog;
  ASSERT_TRUE(dialog.Create("IDD_COLUMNS"));
  QWidget* longLabel = dialog.GetDlgItem(11);
  QWidget* firstEdit = dialog.GetDlgItem(12);
  QWidget* shortLabel = dialog.GetDlgItem(13);
  QWidget* secondEdit = dialog.GetDlgItem(14);
  QWidget* ok = dialog.GetDlgItem(CExtResDlg::kIdOk);
  QWidget* cancel = dialog.GetDlgItem(CExtResDlg::kIdCancel);
  ASSERT_TRUE(longLabel && firstEdit && shortLabel && secondEdit && ok && cancel);
  EXPECT_GE(longLabel->width(), longLabel->sizeHint().width());
  // QRect::right() is the last pixel inside the rectangle, so a larger x means no overlap. A label
  // at x 8 that needs 150 pixels ends at 157; the edit then starts at 158 or later, and moved is
  // at least 106.
  EXPECT_GT(firstEdit->x(), longLabel->geometry().right());
  // The column stays one column: both edits, and the buttons under them, move alike and keep their widths.
  const int moved = firstEdit->x() - 52;
  EXPECT_EQ(secondEdit->geometry(), QRect(52 + moved, 30, 160, 16));
  EXPECT_EQ(ok->x(), 52 + moved);
  EXPECT_EQ(cancel->x(), 148 + moved);
  // The short label stands left of the pushed column and stays where the template put it.
  EXPECT_EQ(shortLabel->x(), 8);
  // The dialog grows by the same amount, which keeps the 8 pixels between the edits' right end (52
  // + 160 = 212) and the border at 220.
  EXPECT_EQ(dialog.width(), 220 + moved);
}

TEST(ResDlgTest, TheKoreanTemplateIsUsedWhereOneExists) {
  testResourceRoot();
  auto& resources = CExtResourceManager::Get();
  resources.SetCustomLanguageMode(true);
  resources.SetLanguage(CExtResourceManager::kKorean);
  CExtResDlg dialog;
  ASSERT_TRUE(dialog.Create("IDD_TEST"));
  // The template has been read by now, so the shared manager can go back to English before the
  // checks.
  resources.SetCustomLanguageMode(false);
  resources.SetLanguage(CExtResourceManager::kEnglish);
  EXPECT_EQ(dialog.windowTitle(), "찾기");
  auto* label = qobject_cast<QLabel*>(dialog.GetDlgItem(kIdLabel));
  ASSERT_TRUE(label);
  EXPECT_GE(label->width(), label->sizeHint().width());
}

// A dialog that ends itself while it initialises.
class Impatient : public CExtResDlg {
 public:
  // DoModal takes no template name, so it has to come from the constructor.
  Impatient() : CExtResDlg("IDD_TEST", nullptr) {}
  bool OnInitDialog() override {
    CExtResDlg::OnInitDialog();
    EndDialog(7);
    return true;
  }
};

TEST(ResDlgTest, ADialogThatEndsWhileInitialisingIsGoneAndCreationSucceeds) {
  testResourceRoot();
  Impatient modeless;
  // Ending early is not a failure to create: Create still answers true, and the dialog is simply
  // not on screen.
  EXPECT_TRUE(modeless.Create("IDD_TEST"));
  EXPECT_FALSE(modeless.isVisible());
  Impatient modal;
  // DoModal must return by itself here. If it waited for a second EndDialog, the test would hang.
  EXPECT_EQ(modal.DoModal(), 7);
}

TEST(ResDlgTest, ItemsStopAtAControlThatTakesNone) {
  testResourceRoot();
  CExtResDlg dialog;
  ASSERT_TRUE(dialog.Create("IDD_TEST"));
  auto* mode = qobject_cast<QComboBox*>(dialog.GetDlgItem(kIdMode));
  auto* list = qobject_cast<QListWidget*>(dialog.GetDlgItem(kIdList));
  // Entries are worked through in order, and the first control that holds no items ends the run
  // with false. The combo comes before the edit and grows from 2 items to 3; the list comes after
  // it and keeps its 3. What was added before the stop stays.
  EXPECT_FALSE(dialog.ExecuteDlgInit({{kIdMode, {"x"}}, {kIdText, {"y"}}, {kIdList, {"z"}}}));
  EXPECT_EQ(mode->count(), 3);
  EXPECT_EQ(list->count(), 3);
}

// A dialog that may be mirrored, as the colour dialog is.
class Mirrorable : public CExtResDlg {
 public:
  bool IsAutoRtlLayout() const override { return true; }
};

TEST(ResDlgTest, OnlyDialogsThatAllowItAreMirroredForRightToLeftReaders) {
  auto& resources = CExtResourceManager::Get();
  testResourceRoot();
  resources.SetRtlMode(1);
  Mirrorable colour;
  CExtResDlg plain;
  ASSERT_TRUE(colour.Create("IDD_TEST"));
  ASSERT_TRUE(plain.Create("IDD_TEST"));
  // Mode 1 forces right to left whatever the language; -1 lets the language decide again. The
  // dialogs keep the direction they got in Create, so the reset does not disturb the checks.
  resources.SetRtlMode(-1);
  EXPECT_EQ(colour.layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(plain.layoutDirection(), Qt::LeftToRight);
}

TEST(ResizableDialogTest, AnchoredControlsFollowTheCornersAndThePlacementComesBack) {
  testResourceRoot();
  const QString placementSection = "find-test";
  {
    // The inner block destroys this dialog before the store is read, so its placement must have
    // been written by then.
    CExtResizableDialog dialog("IDD_TEST", nullptr);
    ASSERT_TRUE(dialog.Create("IDD_TEST"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QWidget* ok = dialog.GetDlgItem(CExtResDlg::kIdOk);
    QWidget* text = dialog.GetDlgItem(kIdText);
    QWidget* label = dialog.GetDlgItem(kIdLabel);
    const QRect okBefore = ok->geometry(), textBefore = text->geometry(), labelBefore = label->geometry();
    // Anchors are percentages of the dialog's growth. One anchor moves the whole control; a second
    // one, for the bottom right corner, lets it stretch.
    ASSERT_TRUE(dialog.AnchorControl(CExtResDlg::kIdOk, {100, 100}));
    ASSERT_TRUE(dialog.AnchorControl(kIdText, {0, 0}, {100, 0}));
    // A refused anchor leaves the earlier one in force: the edit still stretches below.
    EXPECT_FALSE(dialog.AnchorControl(kIdText, {-1, -1}));
    EXPECT_EQ(ok->geometry(), okBefore);

    dialog.resize(500, 260);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.size(), QSize(500, 260));
    // Growing from 320 by 160 to 500 by 260 adds 180 and 100. At 100 percent the button moves by
    // all of it, the edit gains 180 in width only, and the label without an anchor stays.
    EXPECT_EQ(ok->geometry(), okBefore.translated(180, 100));
    EXPECT_EQ(text->geometry(), QRect(textBefore.topLeft(), QSize(textBefore.width() + 180, textBefore.height())));
    EXPECT_EQ(label->geometry(), labelBefore);
    // Never smaller than at first.
    EXPECT_EQ(dialog.minimumSize(), QSize(320, 160));

    dialog.BindPlacementProfile(placementSection, "window");
    dialog.move(40, 30);
    dialog.resize(480, 250);
    QCoreApplication::processEvents();
    dialog.hide();
  }
  const QString saved = platform::SettingsStore::application().textOr("Placement/" + placementSection, "window");
  EXPECT_TRUE(saved.endsWith(",1,0")) << saved.toStdString();
  EXPECT_EQ(saved.split(u',').size(), 6);

  CExtResizableDialog again("IDD_TEST", nullptr);
  ASSERT_TRUE(again.Create("IDD_TEST"));
  again.BindPlacementProfile(placementSection, "window");
  EXPECT_EQ(again.size(), QSize(480, 250));
  // The first two numbers are left and top. They are compared instead of 40 and 30 because a
  // window manager may put the window elsewhere.
  const QStringList parts = saved.split(u',');
  EXPECT_EQ(again.geometry().topLeft(), QPoint(parts[0].toInt(), parts[1].toInt()));

  // Five numbers are not a placement.
  platform::SettingsStore::application().setValue("Placement/" + placementSection, "short", QString("1,2,300,400,1"));
  CExtResizableDialog third("IDD_TEST", nullptr);
  ASSERT_TRUE(third.Create("IDD_TEST"));
  third.BindPlacementProfile(placementSection, "short");
  EXPECT_EQ(third.size(), QSize(320, 160));
}

TEST(AnchorRuleTest, PercentagesRoundToTheNearestPixel) {
  // Half of 101 is 50.5, rounded to 51, so left is 51 - 10 = 41 and right is 51 + 10 = 61, a width
  // of 20. Vertically, 0 + 5 and 40 - 5 give 5 to 35. Cutting off the fraction would put left at
  // 40.
  const AnchorRule rule{50, 0, -10, 5, 50, 100, 10, -5};
  EXPECT_EQ(rule.Place(101, 40), QRect(41, 5, 20, 30));
}

}  // namespace
}  // namespace velto::toolkit
