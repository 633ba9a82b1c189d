#include "app/shell/skin_tools/skin_tool_base.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "app/shell/buttons/edit_button.h"
#include "app/shell/skin_buttons/image_command.h"
#include "book/core/prefs/view_preferences.h"
#include "book/core/skins/skin_button_bar.h"
#include "book/core/skins/skin_profile.h"
#include "platform/command/command_event.h"

namespace velto::app {

// The page box: focusing it selects the page part of its text, so that typing replaces the number.
class PageBoxEdit : public CEditButton {
 public:
  PageBoxEdit(QWidget* owner, QWidget* parent) : CEditButton(owner, kGotoPageButton, parent) {
    SetControlId(kPageBoxControl);
  }

 protected:
  void focusInEvent(QFocusEvent* event) override {
    CEditButton::focusInEvent(event);
    SelectPagePart();
    // A click places the caret after the focus arrives; the selection is made again once it has.
    QTimer::singleShot(0, this, [this] {
      if (hasFocus()) SelectPagePart();
    });
  }

 private:
  void SelectPagePart() { setSelection(0, PageBoxSelectionEnd(text())); }
};

PageBoxTexts PageBoxTextsFor(const QString& label, int page, int count, bool hasTotalElement) {
  if (hasTotalElement) {
    if (label.isEmpty()) return {QString::number(page), QStringLiteral("/ %1").arg(count)};
    return {label, QStringLiteral("%1/%2").arg(page).arg(count)};
  }
  if (label.isEmpty()) return {QStringLiteral("%1 / %2").arg(page).arg(count), {}};
  return {QStringLiteral("%1 (%2/%3)").arg(label, QString::number(page), QString::number(count)), {}};
}

int PageBoxSelectionEnd(const QString& text) {
  qsizetype mark = text.lastIndexOf(u'(');
  if (mark < 0) mark = text.indexOf(u'/');
  return mark > 0 ? static_cast<int>(mark) : static_cast<int>(text.size());
}

SkinToolWindow::SkinToolWindow(QWidget* parentFrame, const QString* skin, int docked, bool skinnedLook)
    : CDialogSK(nullptr),
      m_buttonMap(CImageCommandMap::CreateFor(this)),
      m_skinName(skin != nullptr ? *skin : QString()),
      m_docked(docked),
      m_parentFrame(parentFrame),
      m_skinnedLook(skinnedLook) {
  m_pageBox = new PageBoxEdit(this, this);
  m_pageBox->hide();
  m_gotoPage = new QPushButton(this);
  m_gotoPage->setObjectName(QStringLiteral("IDC_BUTTON_GOTOPAGE"));
  m_gotoPage->setDefault(true);
  m_gotoPage->hide();
  QObject::connect(m_gotoPage, &QPushButton::clicked, this, [this] {
    if (m_parentFrame) platform::deliverCommand(m_parentFrame, kGotoPageCommand, true);
  });
  setMouseTracking(true);
  background().style = SkinBackground::kThreePartAlt;
  ReadSkin();
  // A floating tool moves when dragged; the frame chooses otherwise for its docked tools.
  m_dragMovesSelf = m_docked == kDockFloating;
  m_dragMovesParent = false;
}

SkinToolWindow::~SkinToolWindow() {
  m_closingAllowed = true;
  m_buttonMap->RemoveAll();
}

void SkinToolWindow::ReadSkin() {
  const auto profile = OpenSkinProfile(m_skinName);
  if (!profile) return;
  const QString buttons = QStringLiteral("Buttons"), view = QStringLiteral("View");
  m_anchorX = ReadProfileInt(*profile, buttons, QStringLiteral("AnchorX"), -1);
  m_anchorY = ReadProfileInt(*profile, buttons, QStringLiteral("AnchorY"), -1);
  m_align = ReadProfileInt(*profile, buttons, QStringLiteral("Align"), m_align);
  if (m_skinnedLook)
    m_hideDisabledButtons = ReadProfileInt(*profile, view, QStringLiteral("HideDisabledButtons"), 0) > 0;
  m_docked = ReadProfileInt(*profile, view, QStringLiteral("Docked"), kDockBottom);
  if (m_docked != kDockFloating) return;
  m_transparency = ReadProfileInt(*profile, view, QStringLiteral("Transparency"), 100);
  const QStringList rgb = profile->valueOr(view, QStringLiteral("TransparentColor")).split(u',');
  if (rgb.size() != 3) return;
  int parts[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    parts[i] = rgb[i].trimmed().toInt(&ok);
    if (!ok) return;
  }
  m_colorKey = qRgb(parts[0], parts[1], parts[2]);
  m_colorKeyUsed = true;
}

std::optional<QRgb> SkinToolWindow::transparentColor() const {
  if (!m_colorKeyUsed) return std::nullopt;
  return m_colorKey;
}

void SkinToolWindow::setTransparentColor(std::optional<QRgb> key) {
  m_colorKeyUsed = key.has_value();
  if (key) m_colorKey = *key;
}

bool SkinToolWindow::BuildFromSkinBar() {
  const auto bar = LoadSkinButtonBar(m_skinName, [this](const QString& name) { return ElementToCommand(name); });
  if (!bar || bar->buttons.empty()) return false;
  SetBitmap(bar->plain);
  m_buttonMap->SetStrips(bar->over, bar->pushed, bar->cleared);
  for (const SkinButtonBar::Button& button : bar->buttons) {
    auto element = CImageCommandButton::Create(button.rect, this, kCommandMessage, button.commandId);
    if (!button.image.isNull()) element->m_image = button.image;
    if (button.text) {
      element->m_bold = button.bold;
      element->m_italic = button.italic;
      if (button.alignment) element->m_alignment = *button.alignment;
      element->m_textColor = button.color;
      element->m_fontFace = button.fontName;
    }
    CImageCommandButton* made = element.get();
    CImageCommandButton::InitFromMap(std::move(element), *m_buttonMap);
    // A picture of its own stands for every state.
    if (!button.image.isNull()) made->m_highlight = made->m_pressed = nullptr;
  }
  return true;
}

void SkinToolWindow::FinishButtons(const QString& pageBoxCaption) {
  const bool hasTotal = element(kTotalPagesElement) != nullptr;
  if (CImageCommandButton* box = element(kPageBoxElement)) {
    box->m_caption = pageBoxCaption;
    box->m_alignment = CImageCommandButton::kCentred;
    box->m_enabled = false;
    const QFont& font = CImageCommandMap::CreateButtonFont(*this, *box);
    m_pageBox->setFont(font);
    m_pageBox->setAlignment((hasTotal ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter);
    m_pageBox->setFrame(false);
    m_pageBoxRect = QRect();
    m_pageBox->show();
  } else {
    m_pageBox->hide();
  }
  if (CImageCommandButton* total = element(kTotalPagesElement)) CImageCommandMap::CreateButtonFont(*this, *total);
  if (CImageCommandButton* zoom = element(kZoomElement)) {
    zoom->m_caption.clear();
    zoom->m_alignment = CImageCommandButton::kCentred;
    CImageCommandMap::CreateButtonFont(*this, *zoom);
  }
  if (CImageCommandButton* title = element(kTitleElement)) {
    CImageCommandMap::CreateButtonFont(*this, *title);
    title->m_caption = m_parentFrame ? m_parentFrame->windowTitle() : QString();
  }
  if (CImageCommandButton* logo = element(kLogoElement)) {
    const QImage picture = LoadSkinLogoImage(QStringLiteral("FullScreen"));
    if (!picture.isNull()) logo->m_image = picture;
    logo->m_highlight = logo->m_pressed = nullptr;
  }
  for (const int command : {kMaximizeElement, kRestoreElement})
    if (CImageCommandButton* e = element(command)) e->m_enabled = false;
  // An anchor outside the picture widens it at its far end, where the buttons' layout reads it too.
  const auto inside = [](int anchor, int extent) { return anchor < extent && anchor + extent - 1 >= 0; };
  background().splitX = inside(m_anchorX, bitmap().width()) ? m_anchorX : -1;
  background().splitY = inside(m_anchorY, bitmap().height()) ? m_anchorY : -1;
  FitToBitmap();
  if (m_docked == kDockFloating && (m_transparency < 100 || m_colorKeyUsed))
    SetTransparency(m_transparency * 255 / 100, transparentColor(), true);
  LayoutButtons();
}

void SkinToolWindow::Build(QWidget* parent) {
  // The tool is drawn over its frame: see-through parts show the frame's window below.
  setParent(parent, Qt::Widget);
  m_buttonMap->RemoveAll();
  BuildButtons();
}

CImageCommandButton* SkinToolWindow::element(int command) const {
  return m_buttonMap->FindButton(kCommandMessage, command);
}

void SkinToolWindow::ShowPageCount(int page, int count) { ShowPagePosition(QString(), page, count); }

void SkinToolWindow::ShowPagePosition(const QString& label, int page, int count) {
  CImageCommandButton* total = element(kTotalPagesElement);
  const PageBoxTexts texts = PageBoxTextsFor(label, page, count, total != nullptr);
  if (total != nullptr) CImageCommandButton::SetText(texts.total, *total);
  m_pageBox->setText(texts.box);
}

QString SkinToolWindow::pageBoxText() const { return m_pageBox->isHidden() ? QString() : m_pageBox->text(); }

bool SkinToolWindow::pageBoxShown() const { return !m_pageBox->isHidden(); }

void SkinToolWindow::UpdateFrameButtons() {
  const bool frame = m_parentFrame != nullptr;
  const bool maximized = frame && m_parentFrame->window()->isMaximized();
  if (CImageCommandButton* maximize = element(kMaximizeElement)) maximize->m_enabled = frame && !maximized;
  if (CImageCommandButton* restore = element(kRestoreElement)) restore->m_enabled = frame && maximized;
}

void SkinToolWindow::RefreshTitleElement() {
  if (CImageCommandButton* title = element(kTitleElement))
    title->m_caption = m_parentFrame ? m_parentFrame->windowTitle() : QString();
  UpdateFrameButtons();
  update();
}

void SkinToolWindow::LayoutButtons() {
  const QImage& picture = bitmap();
  if (picture.isNull()) {
    m_buttonMap->Layout(width(), 0, 0, 0, 0);
  } else {
    const int pw = picture.width(), ph = picture.height();
    const int originX = m_anchorX < 0 || m_anchorX >= pw ? pw - 1 : m_anchorX;
    const int originY = m_anchorY < 0 || m_anchorY >= ph ? ph - 1 : m_anchorY;
    const bool cropped = m_align == kAlignRight && width() < pw && width() - pw >= -CroppableWidth(originX);
    // A bar too narrow to lose only what lies between the anchor and its first button is cut at the right instead,
    // so that every button stays where its picture shows.
    background().cropMode = cropped ? kAlignRight : 0;
    const int shiftX = cropped || width() > pw ? width() - pw : 0;
    const int shiftY = height() > ph ? height() - ph : 0;
    m_buttonMap->Layout(width(), originX, originY, shiftX, shiftY);
  }
  PlacePageBox();
  UpdateFrameButtons();
}

int SkinToolWindow::CroppableWidth(int originX) const {
  // The columns after the anchor's that no button right of the anchor covers.
  int first = bitmap().width();
  for (const auto& button : m_buttonMap->elements())
    if (button->m_rect.left() >= originX) first = std::min(first, button->m_rect.left());
  return std::max(0, first - originX - 1);
}

void SkinToolWindow::PlacePageBox() {
  CImageCommandButton* box = element(kPageBoxElement);
  if (box == nullptr) return;
  const QRect at = box->placed();
  if (at == m_pageBoxRect) return;
  m_pageBoxRect = at;
  m_pageBox->setGeometry(at);
}

// The map posts what a button sends to this window, which hands it on to the frame at once.
void SkinToolWindow::ForwardToFrame(QEvent* event) {
  if (!m_parentFrame) return;
  if (event->type() == platform::CommandEvent::type()) {
    const auto* command = static_cast<platform::CommandEvent*>(event);
    platform::deliverCommand(m_parentFrame, command->id(), true);
  } else {
    const auto* other = static_cast<ImageCommandEvent*>(event);
    ImageCommandEvent copy(other->message(), other->command(), other->value());
    QCoreApplication::sendEvent(m_parentFrame, &copy);
  }
}

bool SkinToolWindow::event(QEvent* event) {
  if (event->type() == platform::CommandEvent::type()) {
    auto* command = static_cast<platform::CommandEvent*>(event);
    // Enter in the page box presses the hidden default button.
    if (command->id() == kGotoPageButton)
      m_gotoPage->click();
    else
      ForwardToFrame(event);
    command->setHandled(true);
    return true;
  }
  if (event->type() == ImageCommandEvent::type()) {
    ForwardToFrame(event);
    return true;
  }
  return CDialogSK::event(event);
}

void SkinToolWindow::closeEvent(QCloseEvent* event) {
  if (m_closingAllowed) {
    CDialogSK::closeEvent(event);
    return;
  }
  // The first close asks the frame to switch the tool off.
  m_closingAllowed = true;
  event->ignore();
  if (m_parentFrame) platform::deliverCommand(m_parentFrame, kToolbarCommand, false);
}

void SkinToolWindow::accept() {
  if (m_closingAllowed) CDialogSK::accept();
}

void SkinToolWindow::reject() {
  if (m_closingAllowed) CDialogSK::reject();
}

void SkinToolWindow::paintToolBackground(QPainter& painter) { CDialogSK::paintBackground(painter); }

void SkinToolWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintToolBackground(painter);
  m_buttonMap->Draw(painter);
}

void SkinToolWindow::resizeEvent(QResizeEvent* event) {
  CDialogSK::resizeEvent(event);
  LayoutButtons();
}

void SkinToolWindow::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton && m_buttonMap->OnLButtonDown(p)) return;
  if (event->button() == Qt::LeftButton && !isWindow() && m_dragMovesSelf) {
    // A tool drawn over its frame moves within it.
    m_dragFrom = event->globalPosition().toPoint() - pos();
    m_dragging = true;
    return;
  }
  CDialogSK::mousePressEvent(event);
}

// The second press of a double click is no press of a button.
void SkinToolWindow::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void SkinToolWindow::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

void SkinToolWindow::mouseMoveEvent(QMouseEvent* event) {
  if (m_dragging) {
    move(event->globalPosition().toPoint() - m_dragFrom);
    return;
  }
  m_buttonMap->OnMouseMove(event->position().toPoint());
  CDialogSK::mouseMoveEvent(event);
}

void SkinToolWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_dragging = false;
    m_buttonMap->OnLButtonUp(event->position().toPoint());
  }
  CDialogSK::mouseReleaseEvent(event);
}

}  // namespace velto::app
