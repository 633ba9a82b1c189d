#include "toolkit/core/theme/holder/paint_manager_holder.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QStatusBar>
#include <QToolBar>

#include "toolkit/core/theme/holder/theme_look.h"
#include "toolkit/core/theme/paint_manager/paint_manager_office2003.h"

namespace velto::toolkit {

namespace {

std::unique_ptr<CExtPaintManager> createByClassName(std::string_view name) {
  if (name == "CExtPaintManager") return std::make_unique<CExtPaintManager>();
  if (name == "CExtPaintManagerXP") return std::make_unique<CExtPaintManagerXP>();
  if (name == "CExtPaintManagerOffice2003") return std::make_unique<CExtPaintManagerOffice2003>();
  if (name == "CExtPaintManagerStudio2005") return std::make_unique<CExtPaintManagerStudio2005>();
  return nullptr;
}

}  // namespace

CExtPaintManagerHolder::CExtPaintManagerHolder() : probe_(std::make_unique<NoVisualStyleProbe>()) {}

CExtPaintManagerHolder::~CExtPaintManagerHolder() = default;

bool CExtPaintManagerHolder::ReplacePaintManager(std::unique_ptr<CExtPaintManager> theme) {
  if (installed_ && theme && installed_.get() == theme.get()) {
    (void)theme.release();  // already ours
    return true;
  }
  installed_.reset();
  installed_ = theme ? std::move(theme) : std::make_unique<CExtPaintManagerXP>();
  installed_->SyncSysFonts();
  installed_->InitTranslatedColors();
  installed_->InitHalftoneBrushes();
  // Command icons and dialogs ask the toolkit's look, which from now on answers with the installed theme.
  static const bool lookInstalled = [] {
    InstalledLook::install(std::make_unique<ThemeLook>());
    return true;
  }();
  (void)lookInstalled;
  return true;
}

bool CExtPaintManagerHolder::EnsureInstalled() { return installed_ ? true : ReplacePaintManager(nullptr); }

bool CExtPaintManagerHolder::ReplacePaintManagerByClass(std::string_view className) {
  if (className.empty()) return EnsureInstalled();
  auto theme = createByClassName(className);
  if (!theme) return false;
  return ReplacePaintManager(std::move(theme));
}

bool CExtPaintManagerHolder::speaksForFrame(const QWidget* w) {
  if (w == nullptr || qobject_cast<const QStatusBar*>(w) != nullptr) return true;
  const QWidget* frame = w->window();
  // A floating bar belongs to the frame it docks into.
  const auto* dock = qobject_cast<const QDockWidget*>(frame);
  const auto* bar = qobject_cast<const QToolBar*>(frame);
  if ((dock != nullptr && dock->isFloating()) || (bar != nullptr && bar->isFloating())) {
    if (frame->parentWidget() == nullptr) return true;
    frame = frame->parentWidget()->window();
  }
  const auto* main = qobject_cast<const QMainWindow*>(frame);
  if (main == nullptr) return true;
  // The frame's status bar speaks for it; failing that, a tabbed MDI area; failing that, every window.
  for (const QObject* child : main->children()) {
    if (const auto* status = qobject_cast<const QStatusBar*>(child)) return status == w;
  }
  for (const QMdiArea* mdi : main->findChildren<QMdiArea*>()) {
    if (mdi->viewMode() == QMdiArea::TabbedView) return mdi == w;
  }
  return true;
}

void CExtPaintManagerHolder::OnSysColorChange(QWidget* window) {
  if (!speaksForFrame(window)) return;
  installed_->OnSysColorChange();
}

void CExtPaintManagerHolder::OnSettingChange(QWidget* window) {
  if (!speaksForFrame(window)) return;
  cachedSetting_ = false;
  installed_->OnSettingChange();
}

void CExtPaintManagerHolder::OnDisplayChange(QWidget* window) {
  if (!speaksForFrame(window)) return;
  cachedSetting_ = false;
  installed_->OnDisplayChange();
}

void CExtPaintManagerHolder::OnThemeChanged(QWidget* window) {
  if (!speaksForFrame(window)) return;
  cachedSetting_ = false;
  installed_->OnThemeChanged();
}

void CExtPaintManagerHolder::setVisualStyleProbe(std::unique_ptr<VisualStyleProbe> probe) {
  probe_ = probe ? std::move(probe) : std::make_unique<NoVisualStyleProbe>();
}

void CExtPaintManagerHolder::SyncOsThemeInfo() {
  taskBandValid_ = false;
  lunaScheme_ = 0;
  if (!probe_->isAppThemed()) return;
  if (const auto name = probe_->currentThemeName()) lunaScheme_ = schemeFromThemeName(*name);
  // The first colour the style does not define ends the reading; the ones read so far stay but are not used.
  for (int i = 0; i < kTaskBandColorCount; ++i) {
    const auto colour = probe_->taskBandColor(static_cast<TaskBandColor>(i));
    if (!colour) return;
    taskBand_[static_cast<std::size_t>(i)] = *colour;
  }
  taskBandValid_ = true;
}

CExtPaintManagerHolder& g_PaintManager() {
  static CExtPaintManagerHolder holder;
  // Installation itself asks for the holder (the theme reads the visual style while it builds its colours); the
  // theme is in place before that happens, so the check below does not recurse.
  if (!holder.installed_) holder.EnsureInstalled();
  return holder;
}

int stat_GetDisplayBitsPerPixel() { return g_PaintManager().displayBitsPerPixel(); }

}  // namespace velto::toolkit
