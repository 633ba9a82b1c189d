/*
 * Shows preferences as rows of one property store and copies the rows back into the settings on
 * OK. The two directions meet only through string ids: buildStore() nests rows under categories
 * named by those strings, and accept() builds the same names into paths to find the rows again, so
 * a row moved in one must move in the other. Where a row's form differs from the stored number,
 * each side converts it. After writing, accept() syncs the settings, reloads the shared view
 * preferences and only then closes the dialog.
 */
#include "app/shell/property_dialogs/preferences/preferences_dlg.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/shell/program/launch_options.h"
#include "app/shell/program/shell_strings.h"
#include "app/shell/property_dialogs/property_rows.h"
#include "app/shell/settings/app_settings.h"
#include "book/core/prefs/view_preferences.h"
#include "book/core/startup/engine_environment.h"
#include "platform/settings/settings_store.h"
#include "toolkit/grids/property/property_grid_ctrl.h"
#include "toolkit/grids/property/property_item.h"

using velto::toolkit::CExtPropertyCategory;
using velto::toolkit::CExtPropertyStore;

namespace {

// The dialog's own texts, and its categories and rows by their name and description strings.
enum Text : int {
  kTitle = 233500000,
  kOkText = 233500001,
  kCancelText = 233500002,
  kStoreName = 3147,
  // From here on, a category's or row's description is the string right after its name, so the
  // code passes id + 1; a list of choices has its own id.
  kScreen = 3101,
  kBackground = 3103,
  kBackgroundColor = 3105,
  kMargins = 3107,
  kPageDisplay = 3109,
  kVolume = 3111,
  kFacingShadow = 3113,
  kTurnHandles = 3115,
  kBookmarkTags = 3117,
  kBoldGlyphs = 3155,
  kArrowKeysTurn = 3157,
  kResolution = 3125,
  kCustomResolution = 3127,
  kSystemResolution = 3129,
  kSlideShow = 3137,
  kDelay = 3139,
  kRepeat = 3141,
  kInternational = 3161,
  kReadingDirection = 3163,
  kReadingDirections = 3165,
  kLanguage = 3166,
  kLanguages = 3168,
  kLayoutCategory = 3172,
  kLayout = 3177,
  kLayouts = 3179,
  kCoverPage = 3174,
  kCoverPageChoices = 3176,
};

// Empty pieces are dropped, so an item's index counts only the pieces with text: "a||b" gives a at
// 0 and b at 1. A text that does not load gives an empty list.
QStringList listOf(int id) { return PropertyText(id).split(u'|', Qt::SkipEmptyParts); }

// The language list's pieces are "name" or "name;code".
QString languageCode(const QString& piece) {
  // "Name;xy" gives "xy"; a piece without a semicolon gives an empty code, which no stored
  // language matches.
  const qsizetype semicolon = piece.indexOf(u';');
  return semicolon < 0 ? QString() : piece.mid(semicolon + 1);
}

// The stored setting, or what the loaded preferences hold when there is none.
int settingOr(const char* name, int inForce) { return ReadSettingIntOr(QLatin1String(name), inForce); }
// The fallback goes in as 1 or 0, and a result other than 0 counts as on.
bool flagOr(const char* name, bool inForce) { return ReadSettingBool(QLatin1String(name), inForce ? 1 : 0) != 0; }

template <class Row>
void add(CExtPropertyCategory& category, Row row) {
  category.Add(std::move(row));
}

// The cover-page list shows From Document, Show and Don't Show; the setting holds 2, 0 and 1.
int coverItemOf(int startAtLeft) { return startAtLeft == 1 ? 2 : startAtLeft == 0 ? 1 : 0; }
// Undoes coverItemOf() for the three known values. A stored number other than 0 or 1 shows as item
// 0 and is written back as 2.
int startAtLeftOf(int item) { return item == 1 ? 0 : item == 2 ? 1 : 2; }

}  // namespace

// The base is built first, so body() already exists as the parent of the buttons. Names get three
// fifths of the grid's width.
CPreferencesDlg::CPreferencesDlg(QWidget* parent)
    : CPropertyGridDialog(PropertyText(kTitle), 3, 5, parent),
      ok_(new QPushButton(PropertyText(kOkText), body())),
      cancel_(new QPushButton(PropertyText(kCancelText), body())) {
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // The grid stretches with the dialog; the buttons keep to the bottom-right corner.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(body());
  layout->addWidget(grid(), 1);
  layout->addLayout(buttons);
  SetInitialSize({400, 480});

  // store() is null until buildStore() has handed its store to AddStore(), so the grid can take it
  // only afterwards.
  buildStore();
  grid()->SetStore(store());
  grid()->RebuildViews();
}

// Add() gives back a plain pointer to the category it took, which stays good when the store is
// moved into the dialog at the end, because only the owning pointer moves. The getters in accept()
// return 0 or false for a row they can't find, so a mismatch in ids or nesting would silently
// store that.
void CPreferencesDlg::buildStore() {
  const ViewPreferences& prefs = ViewPreferences::instance();
  auto store = std::make_unique<CExtPropertyStore>(PropertyText(kStoreName));

  auto* screen = store->Add(MakeCategory(kScreen, kScreen + 1));
  auto* background = screen->Add(MakeCategory(kBackground, kBackground + 1));
  add(*background, MakeColorProperty(kBackgroundColor, kBackgroundColor + 1,
                                     ReadColorSetting(QStringLiteral("BKColor"), prefs.backgroundColor)));
  add(*background, MakeIntProperty(kMargins, kMargins + 1, settingOr("PageMargin", prefs.pageMargin)));
  auto* page = screen->Add(MakeCategory(kPageDisplay, kPageDisplay + 1));
  add(*page, MakeBoolProperty(kVolume, kVolume + 1, flagOr("DrawVolumeEffect", prefs.drawVolumeEffect)));
  add(*page, MakeBoolProperty(kFacingShadow, kFacingShadow + 1, flagOr("DrawCenterShadow", prefs.drawCenterShadow)));
  add(*page, MakeBoolProperty(kTurnHandles, kTurnHandles + 1, flagOr("ShowPageTurnHandle", prefs.showPageTurnHandle)));
  add(*page, MakeBoolProperty(kBookmarkTags, kBookmarkTags + 1, flagOr("DrawBookmarkTags", prefs.drawBookmarkTags)));
  add(*page, MakeBoolProperty(kBoldGlyphs, kBoldGlyphs + 1, flagOr("BoldSmallGlyph", prefs.boldSmallGlyph)));
  // This fallback comes from the launch options, unlike its neighbours, which use the view
  // preferences.
  add(*page, MakeBoolProperty(kArrowKeysTurn, kArrowKeysTurn + 1,
                              flagOr("PageTurnByScroller", LaunchOptions::instance().pageTurnByScroller)));
  auto* resolution = screen->Add(MakeCategory(kResolution, kResolution + 1));
  // The row holds whole numbers, so the loaded resolution is rounded: 96.4 shows as 96.
  add(*resolution, MakeIntProperty(kCustomResolution, kCustomResolution + 1,
                                   settingOr("DeviceResolution", qRound(prefs.deviceResolution))));
  // Type 0 means the system's resolution; any other number leaves the box clear.
  add(*resolution, MakeBoolProperty(kSystemResolution, kSystemResolution + 1,
                                    settingOr("DeviceResolutionType", prefs.deviceResolutionType) == 0));

  auto* slides = store->Add(MakeCategory(kSlideShow, kSlideShow + 1));
  // The setting is a thousand times the row's number: a stored 5000 shows as 5, and accept()
  // multiplies it back.
  add(*slides, MakeIntProperty(kDelay, kDelay + 1, settingOr("SlideShowInterval", prefs.slideShowInterval) / 1000));
  add(*slides, MakeBoolProperty(kRepeat, kRepeat + 1, flagOr("SlideShowRepeat", prefs.slideShowRepeat)));

  auto* international = store->Add(MakeCategory(kInternational, kInternational + 1));
  const int order = settingOr("ReadingOrder", prefs.readingOrder);
  // The list is indexed by the setting itself. A number outside 0 to 2, such as 7, selects item 2.
  add(*international, MakeComboProperty(kReadingDirection, kReadingDirection + 1, listOf(kReadingDirections),
                                        order >= 0 && order <= 2 ? order : 2));
  const QString language = ReadSettingString(QStringLiteral("Lang")).value_or(QString());
  QStringList languageNames;
  int languageItem = 0;
  for (const QString& piece : listOf(kLanguages)) {
    const QString code = languageCode(piece);
    // The count of names so far is the index this piece is about to get. With no stored language,
    // or none that matches, item 0 stays selected; if two pieces share a code, the later one wins.
    if (!language.isEmpty() && !code.isEmpty() && code.compare(language, Qt::CaseInsensitive) == 0)
      languageItem = static_cast<int>(languageNames.size());
    languageNames << piece.section(u';', 0, 0);
  }
  add(*international, MakeComboProperty(kLanguage, kLanguage + 1, languageNames, languageItem));

  auto* layout = store->Add(MakeCategory(kLayoutCategory, kLayoutCategory + 1));
  const int mode = settingOr("DefaultViewMode", prefs.defaultViewMode);
  // Modes 1 to 4 are their own list positions; anything else shows item 0.
  add(*layout, MakeComboProperty(kLayout, kLayout + 1, listOf(kLayouts), mode >= 1 && mode <= 4 ? mode : 0));
  add(*layout, MakeComboProperty(kCoverPage, kCoverPage + 1, listOf(kCoverPageChoices),
                                 coverItemOf(settingOr("StartAtLeft", prefs.startAtLeft))));
  AddStore(std::move(store));
}

// A reading of 36 or less is replaced by 72, and 96 stands in when there is no screen. A screen
// reporting 95.6 gives 96.
int CPreferencesDlg::SystemResolution() const {
  const QScreen* place = screen();
  const int dpi = place ? qRound(place->logicalDotsPerInchX()) : 96;
  return dpi <= 36 ? 72 : dpi;
}

// Rows are read from the store, not from the grid, so the store must still hold the layout that
// buildStore() gave it.
void CPreferencesDlg::accept() {
  const CExtPropertyStore& s = *store();
  const QString page = MakePropertyPath(kScreen, kPageDisplay);
  const QString background = MakePropertyPath(kScreen, kBackground);
  const QString resolution = MakePropertyPath(kScreen, kResolution);
  const QString slides = MakePropertyPath(kSlideShow);
  const QString international = MakePropertyPath(kInternational);
  const QString layout = MakePropertyPath(kLayoutCategory);
  const auto flag = [&](const QString& path, int id) { return GetBoolProperty(s, path, id) ? 1 : 0; };

  WriteSettingInt(QStringLiteral("BoldSmallGlyph"), flag(page, kBoldGlyphs));
  WriteSettingInt(QStringLiteral("PageTurnByScroller"), flag(page, kArrowKeysTurn));
  WriteColorSetting(QStringLiteral("BKColor"), GetColorProperty(s, background, kBackgroundColor));
  WriteSettingInt(QStringLiteral("PageMargin"), GetIntProperty(s, background, kMargins));
  WriteSettingInt(QStringLiteral("DrawVolumeEffect"), flag(page, kVolume));
  WriteSettingInt(QStringLiteral("DrawCenterShadow"), flag(page, kFacingShadow));
  WriteSettingInt(QStringLiteral("ShowPageTurnHandle"), flag(page, kTurnHandles));
  WriteSettingInt(QStringLiteral("DrawBookmarkTags"), flag(page, kBookmarkTags));
  const bool system = GetBoolProperty(s, resolution, kSystemResolution);
  WriteSettingInt(QStringLiteral("DeviceResolutionType"), system ? 0 : 1);
  // With the system box checked, the number in the custom row is not stored; the screen's own
  // resolution takes its place.
  WriteSettingInt(QStringLiteral("DeviceResolution"),
                  system ? SystemResolution() : GetIntProperty(s, resolution, kCustomResolution));
  WriteSettingInt(QStringLiteral("SlideShowInterval"), GetIntProperty(s, slides, kDelay) * 1000);
  WriteSettingInt(QStringLiteral("SlideShowRepeat"), flag(slides, kRepeat));
  WriteSettingInt(QStringLiteral("ReadingOrder"), GetComboProperty(s, international, kReadingDirection));
  WriteSettingInt(QStringLiteral("DefaultViewMode"), GetComboProperty(s, layout, kLayout));
  WriteSettingInt(QStringLiteral("StartAtLeft"), startAtLeftOf(GetComboProperty(s, layout, kCoverPage)));
  const QStringList languages = listOf(kLanguages);
  const int language = GetComboProperty(s, international, kLanguage);
  // Item 0 writes an empty code whatever its piece contains. The other items index the same split
  // list that filled the row, so positions agree as long as both use listOf(kLanguages).
  WriteLanguageSetting(language > 0 && language < languages.size() ? languageCode(languages[language]) : QString());
  // The preferences are kept at once, not only when the program ends; a failed write keeps them pending.
  velto::platform::SettingsStore& settings = velto::platform::SettingsStore::application();
  if (!settings.sync()) {
    QMessageBox::warning(this, windowTitle(), ShellString(shell_string::kSettingsNotSaved).arg(settings.path()));
  }
  // This runs after a failed sync too, and before the base closes the dialog, so code that
  // continues once the dialog has closed finds the new preferences loaded.
  LoadViewPreferences(ViewPreferences::instance(), velto::platform::SettingsStore::application(), SystemResolution());
  CPropertyGridDialog::accept();
}
