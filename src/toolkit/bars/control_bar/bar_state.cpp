// The frame's bar layout in the program's settings.
#include <QMainWindow>

#include "platform/settings/settings_store.h"
#include "toolkit/bars/control_bar/control_bar.h"

namespace velto::toolkit {

namespace {

// Raised when the way bars are laid out changes, so that an older layout is not applied to a different set of bars.
constexpr int kLayoutVersion = 1;

const QString kLayoutValue = QStringLiteral("BarLayout");
const QString kPlacementValue = QStringLiteral("FramePlacement");

// Joins the parts that are not empty, so "Co", "" and "Main" give "Co/Main" and not "Co//Main".
// Saving and loading both build their key here and must be given the same three parts to meet.
QString keyOf(const QString& company, const QString& product, const QString& section) {
  QStringList parts;
  for (const QString& part : {company, product, section})
    if (!part.isEmpty()) parts << part;
  return parts.join('/');
}

}  // namespace

bool CExtControlBar::stat_SaveBarStateToRegistry(QMainWindow* frame, const QString& company, const QString& product,
                                                 const QString& section, bool placement, bool fixedBars,
                                                 bool resizableBars) {
  // saveState covers the toolbars and dock widgets together, so the two bar flags cannot pick a
  // part of the layout: either one saves it all, and with both off nothing is written.
  if (frame == nullptr || section.isEmpty() || (!fixedBars && !resizableBars)) return false;
  platform::SettingsStore& settings = platform::SettingsStore::application();
  const QString key = keyOf(company, product, section);
  settings.setValue(key, kLayoutValue, frame->saveState(kLayoutVersion));
  if (placement) settings.setValue(key, kPlacementValue, frame->saveGeometry());
  // The values set above are pending until this call, so its result tells whether the layout
  // reached the file.
  return settings.sync();
}

bool CExtControlBar::stat_LoadBarStateFromRegistry(QMainWindow* frame, const QString& company, const QString& product,
                                                   const QString& section, bool placement, bool fixedBars,
                                                   bool resizableBars) {
  if (frame == nullptr || section.isEmpty() || (!fixedBars && !resizableBars)) return false;
  const platform::SettingsStore& settings = platform::SettingsStore::application();
  const QString key = keyOf(company, product, section);
  const QByteArray layout = settings.bytesOr(key, kLayoutValue);
  // Without a saved layout the frame is left untouched, its geometry included.
  if (layout.isEmpty()) return false;
  // The geometry goes first so that the bars are laid out in a frame that already has its saved
  // size.
  if (placement) {
    const QByteArray geometry = settings.bytesOr(key, kPlacementValue);
    if (!geometry.isEmpty()) frame->restoreGeometry(geometry);
  }
  // Qt matches bars by object name, so they must have been created, with their ids set, before
  // this runs. A layout saved under another version number is refused with false, though the
  // geometry may have been applied by then.
  return frame->restoreState(layout, kLayoutVersion);
}

}  // namespace velto::toolkit
