/*
 * The preferences dialog is run over a settings store of the test's own, and its rows, the stored
 * values and the live ViewPreferences are compared before and after it closes. Tests that need
 * stored values write them before `open`, since the dialog shows what it finds then. Accepting
 * writes the settings and updates the preferences in force; rejecting must leave both alone. Rows
 * are found by path and string number, and edits go through the keyboard where the grid's own
 * editing matters.
 */
#include "app/shell/property_dialogs/preferences/preferences_dlg.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScreen>

#include "app/shell/settings/app_settings.h"
#include "book/core/prefs/view_preferences.h"
#include "book/core/startup/engine_environment.h"
#include "platform/settings/settings_store.h"
#include "property_dialog_support.h"
#include "support/book/book_documents.h"
#include "toolkit/grids/cells/choice_cells.h"

namespace {

using namespace propertytest;

// Paths and rows of the dialog, by their strings.
QString pageDisplay() { return MakePropertyPath(3101, 3109); }
QString background() { return MakePropertyPath(3101, 3103); }
QString resolution() { return MakePropertyPath(3101, 3125); }
QString slideShow() { return MakePropertyPath(3137); }
QString international() { return MakePropertyPath(3161); }
QString pageLayout() { return MakePropertyPath(3172); }
constexpr int kMargins = 3107, kSystemResolution = 3129, kDelay = 3139, kReadingDirection = 3163, kLanguage = 3166,
              kLayout = 3177, kCoverPage = 3174, kFacingShadow = 3113;

class PreferencesDialogTest : public ::testing::Test {
 protected:
  // A fresh settings store and the view preferences at their defaults, then the dialog over them.
  void open() {
    dialog_ = std::make_unique<CPreferencesDlg>();
    ASSERT_TRUE(showActive(*dialog_));
  }
  velto::toolkit::CExtPropertyGridCtrl& grid() { return *dialog_->grid(); }
  // Empty when the setting is not there, which keeps a missing value apart from a stored 0.
  std::optional<int> stored(const char* name) {
    int value = 0;
    if (!ReadSettingInt(QLatin1String(name), value)) return std::nullopt;
    return value;
  }
  void store(const char* name, int value) { WriteSettingInt(QLatin1String(name), value); }

  booktest::BookSurroundings surroundings_;
  std::unique_ptr<CPreferencesDlg> dialog_;
};

TEST_F(PreferencesDialogTest, OkOnFreshSettingsKeepsEveryPreferenceInForce) {
  // A copy, not a reference: accept changes the single instance, and comparing that with itself
  // would prove nothing.
  const ViewPreferences before = ViewPreferences::instance();
  open();
  EXPECT_EQ(shownValue(grid(), background(), kMargins), "4");
  EXPECT_EQ(shownValue(grid(), international(), kReadingDirection), "Infer direction from document");
  EXPECT_EQ(shownValue(grid(), pageLayout(), kCoverPage), "From Document");
  EXPECT_EQ(shownValue(grid(), slideShow(), kDelay), "5");
  EXPECT_TRUE(
      FindPropertyValue(*grid().GetStore(), pageDisplay(), PropertyText(kFacingShadow))->GetValueCell()->GetStyle() &
      velto::toolkit::CExtGridCell::kChecked);
  dialog_->accept();

  EXPECT_EQ(stored("PageMargin"), 4);
  // They are in the file at once, not only when the program ends.
  EXPECT_EQ(velto::platform::SettingsStore(surroundings_.settings().path()).numberOr(SettingsKeyPath, "PageMargin", 0),
            4u);
  EXPECT_EQ(ReadColorSetting("BKColor", 0), 0x282828u);
  EXPECT_EQ(stored("ReadingOrder"), 2);
  EXPECT_EQ(stored("StartAtLeft"), 2);
  EXPECT_EQ(stored("DefaultViewMode"), 0);
  // The row shows seconds and the setting holds milliseconds, so the 5 shown above is stored as
  // 5000.
  EXPECT_EQ(stored("SlideShowInterval"), 5000);
  for (const char* on :
       {"DrawCenterShadow", "DrawVolumeEffect", "ShowPageTurnHandle", "DrawBookmarkTags", "SlideShowRepeat"})
    EXPECT_EQ(stored(on), 1) << on;
  EXPECT_EQ(stored("DeviceResolutionType"), before.deviceResolutionType);
  // The preference may hold a fraction but the setting is an integer, so the rounded value is
  // expected.
  EXPECT_EQ(stored("DeviceResolution"), qRound(before.deviceResolution));

  const ViewPreferences& after = ViewPreferences::instance();
  EXPECT_EQ(after.backgroundColor, before.backgroundColor);
  EXPECT_EQ(after.pageMargin, before.pageMargin);
  EXPECT_EQ(after.drawCenterShadow, before.drawCenterShadow);
  EXPECT_EQ(after.drawVolumeEffect, before.drawVolumeEffect);
  EXPECT_EQ(after.showPageTurnHandle, before.showPageTurnHandle);
  EXPECT_EQ(after.drawBookmarkTags, before.drawBookmarkTags);
  EXPECT_EQ(after.slideShowInterval, before.slideShowInterval);
  EXPECT_EQ(after.slideShowRepeat, before.slideShowRepeat);
  EXPECT_EQ(after.readingOrder, before.readingOrder);
  EXPECT_EQ(after.startAtLeft, before.startAtLeft);
  EXPECT_EQ(after.defaultViewMode, before.defaultViewMode);
  EXPECT_EQ(after.deviceResolutionType, before.deviceResolutionType);
  EXPECT_EQ(after.deviceResolution, before.deviceResolution);
}

TEST_F(PreferencesDialogTest, StoredValuesShowAsTheListsHaveThemAndOkWritesWhatIsShown) {
  // 5 and 9 lie outside their lists. The rows fall back to an entry, and OK then stores that
  // entry's number, 2 for the reading direction and 0 for the layout.
  store("ReadingOrder", 5);
  store("DefaultViewMode", 9);
  // The row has whole seconds: 2500 shows as 2, and OK writes 2000, so the half second is lost
  // even without an edit.
  store("SlideShowInterval", 2500);
  store("StartAtLeft", 0);
  // Written in capitals and still found in the list as Korean; OK stores the list's own spelling,
  // "kor".
  WriteLanguageSetting("KOR");
  open();
  EXPECT_EQ(shownValue(grid(), international(), kReadingDirection), "Infer direction from document");
  EXPECT_EQ(shownValue(grid(), pageLayout(), kLayout), "From Document");
  EXPECT_EQ(shownValue(grid(), slideShow(), kDelay), "2");
  EXPECT_EQ(shownValue(grid(), pageLayout(), kCoverPage), "Show");
  EXPECT_EQ(shownValue(grid(), international(), kLanguage), "Korean");
  dialog_->accept();
  EXPECT_EQ(stored("ReadingOrder"), 2);
  EXPECT_EQ(stored("DefaultViewMode"), 0);
  EXPECT_EQ(stored("SlideShowInterval"), 2000);
  EXPECT_EQ(stored("StartAtLeft"), 0);
  EXPECT_EQ(ReadSettingString("Lang"), "kor");
}

TEST_F(PreferencesDialogTest, TheUsersEditsAreWrittenAndTheSystemResolutionIsTheScreens) {
  open();
  // The margin typed into its row.
  ASSERT_TRUE(focusRow(grid(), background(), kMargins));
  auto& view = visibleView(grid());
  // The first Return opens the row's editor, which is why the editor is asked for only after it.
  // The second Return, sent to the editor itself, takes the 12 over.
  QTest::keyClick(&view, Qt::Key_Return);
  auto* editor = qobject_cast<QLineEdit*>(view.activeEditor());
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "12");
  QTest::keyClick(editor, Qt::Key_Return);
  // The system resolution ticked with Space.
  ASSERT_TRUE(focusRow(grid(), resolution(), kSystemResolution));
  QTest::keyClick(&view, Qt::Key_Space);
  // "Same as the OS" chosen in the language list.
  WriteLanguageSetting("eng");
  auto* language = static_cast<velto::toolkit::CExtGridCellComboBox*>(
      FindPropertyValue(*grid().GetStore(), international(), PropertyText(kLanguage))->GetValueCell());
  language->SetCurSel(0);
  dialog_->accept();

  EXPECT_EQ(stored("PageMargin"), 12);
  EXPECT_EQ(ViewPreferences::instance().pageMargin, 12);
  EXPECT_EQ(stored("DeviceResolutionType"), 0);
  const int screenDpi = qRound(dialog_->screen()->logicalDotsPerInchX());
  // With the system resolution ticked, the screen's own value is stored, so 96 gives 96. A screen
  // that reports 36 or less is taken as 72.
  EXPECT_EQ(stored("DeviceResolution"), screenDpi <= 36 ? 72 : screenDpi);
  EXPECT_EQ(ReadSettingString("Lang"), "");
}

TEST_F(PreferencesDialogTest, EveryNameAndValueShowsWhole) {
  open();
  EXPECT_EQ(cutText(grid()), QString());
}

TEST_F(PreferencesDialogTest, CancelWritesNothing) {
  open();
  // Turns off a box that is ticked by default, so there is an edit for Cancel to drop.
  ASSERT_TRUE(focusRow(grid(), pageDisplay(), kFacingShadow));
  QTest::keyClick(&visibleView(grid()), Qt::Key_Space);
  dialog_->reject();
  // No value name at all may exist, which also shows that opening the dialog writes nothing by
  // itself.
  EXPECT_TRUE(surroundings_.settings().valueNames(SettingsKeyPath).isEmpty());
  EXPECT_TRUE(ViewPreferences::instance().drawCenterShadow);
}

}  // namespace
