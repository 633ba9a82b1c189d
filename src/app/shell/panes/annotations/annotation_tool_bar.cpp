/*
 * Fits the frame's tool bar to the document's annotations: it shows or removes the talk-server
 * button, maps annotation types to tool commands and paints default colours into button pictures.
 * TintAllToolIcons fetches the default styles from the manager and hands each to TintToolIcon,
 * which takes the button's picture from the global command manager, paints the bar and stores the
 * result under the same profile. Nothing is kept here; the results live in the bar and the command
 * manager.
 */
#include "app/shell/panes/annotations/annotation_tool_bar.h"

#include <QImage>
#include <QWidget>

#include "app/view/annotation_layer/annotation_commands.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/annotation.h"
#include "book/net/notes/talk_client.h"
#include "toolkit/bars/tool_bar/tool_control_bar.h"
#include "toolkit/core/command/cmd_icon.h"
#include "toolkit/core/command/cmd_manager.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::app {

namespace {

// The kind buttons of the tool bar's annotation group.
constexpr int kTypewriterButton = 325;
constexpr int kTextBoxButton = 326;
constexpr int kHighlightButton = 329;
constexpr int kStrikeOutButton = 330;
constexpr int kUnderlineButton = 331;
constexpr int kStickyNoteButton = 332;
constexpr int kRectangleButton = 333;
constexpr int kEllipseButton = 334;
constexpr int kLineButton = 335;
constexpr int kInkButton = 336;
constexpr int kRedactionButton = 337;
// The style keys whose defaults the buttons show: the types 1 to 16, and the typewriter's.
constexpr int kLastStyleType = 16;
// Lies outside the range 1 to 16, so TintAllToolIcons asks for it apart from its loop.
constexpr int kTypewriterKey = 1010;
// The bar: the first pixels of the picture's two lowest rows.
constexpr int kBarWidth = 9;
constexpr int kBarRows = 2;

// The result 0 means that the style has no button to colour, as for stamps and file attachments.
// Polyline and ink share a button, so whichever is tinted last sets its colour.
int buttonOf(const CVeltoAnnotation& style) {
  switch (style.type) {
    case annot_type::kHighlight:
      return kHighlightButton;
    case annot_type::kStickyNote:
      return kStickyNoteButton;
    case annot_type::kLine:
      return kLineButton;
    case annot_type::kPolyline:
    case annot_type::kInk:
      return kInkButton;
    case annot_type::kUnderline:
      return kUnderlineButton;
    case annot_type::kRectangle:
      return kRectangleButton;
    case annot_type::kEllipse:
      return kEllipseButton;
    case annot_type::kStrikeOut:
      return kStrikeOutButton;
    case annot_type::kFreeText:
      return style.GetVariant() > 0 ? kTypewriterButton : kTextBoxButton;
    case annot_type::kRedaction:
      return kRedactionButton;
    default:
      return 0;
  }
}

// The lowest byte is red, the reverse of QRgb's order: 0x00FFFF has red 255, green 255 and blue 0,
// which is yellow. qRgb also sets full opacity, so the bar covers whatever was under it.
QRgb rgbOf(std::uint32_t colorRef) {
  return qRgb(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
              static_cast<int>((colorRef >> 16) & 0xFF));
}

}  // namespace

void UpdateTalkServerButton(toolkit::CExtToolControlBar& bar, const CTalkClient* notes) {
  int index = bar.FindButtonByCommand(annot_command::kTalkServer);
  if (notes != nullptr && notes->IsEnabled()) {
    // The button first: a command the bar's profile lacks leaves no stray separator.
    if (index < 0 && bar.InsertButton(-1, annot_command::kTalkServer, false)) {
      // The button is looked up again to learn where it landed. The separator then takes that
      // index and pushes the button one place on: a button found at 12 ends up at 13, hence the
      // increment.
      index = bar.FindButtonByCommand(annot_command::kTalkServer);
      bar.InsertButton(index, 0);
      ++index;
    }
    // Runs for a button that was already there too, so each call with an enabled client sets the
    // menu anew.
    if (index >= 0) bar.SetButtonMenu(index, toolkit::CExtResourceManager::ResourceName(kTalkServerMenu));
  } else if (index > 0) {
    // The button goes before its separator: removing it leaves the lower index unchanged, so index
    // - 1 is still right.
    bar.RemoveButton(index, false);
    bar.RemoveButton(index - 1);
  }
}

int ToolCommandOfType(int type, int variant) {
  switch (type) {
    case annot_type::kHighlight:
      return 32936;
    case annot_type::kStickyNote:
      return 32942;
    case annot_type::kLine:
    case annot_type::kPolyline:
      return 32943;
    case annot_type::kUnderline:
      return 33187;
    case annot_type::kRectangle:
      return 33188;
    case annot_type::kEllipse:
      return 33189;
    case annot_type::kInk:
      return 32944;
    case annot_type::kStrikeOut:
      return 33294;
    case annot_type::kFreeText:
      // Any variant above 0 means the typewriter, the same test that buttonOf makes; the two
      // should change together.
      return variant > 0 ? 33352 : 33295;
    case annot_type::kStamp:
      return 33376;
    case annot_type::kFileAttachment:
      return 33380;
    case annot_type::kRedaction:
      return 33357;
    default:
      return 0;
  }
}

bool TintToolIcon(const CVeltoAnnotation& defaultStyle, QWidget* window, const QString& profile) {
  const int button = buttonOf(defaultStyle);
  if (button == 0) return false;
  toolkit::CExtCmdManager& commands = toolkit::g_CmdManager();
  const QString name = profile.isEmpty() ? toolkit::CExtCmdManager::kDefaultProfile : profile;
  const toolkit::CExtCmdIcon* icon = commands.GetCommandIcon(name, button);
  if (icon == nullptr || icon->IsEmpty()) return false;
  const std::uint32_t color = defaultStyle.color;
  // The picture as it is drawn, with its transparency: the bar is painted into it and it replaces the old one.
  QImage picture = icon->GetIconHandle(false).convertToFormat(QImage::Format_ARGB32);
  if (picture.isNull()) return false;
  // In a picture 16 pixels high these are rows 14 and 15; max keeps the start at 0 for a picture
  // lower than two rows. A later tint overwrites the same pixels, so bars do not pile up.
  for (int row = std::max(0, picture.height() - kBarRows); row < picture.height(); ++row) {
    // The cast relies on the conversion to Format_ARGB32, which stores one QRgb per pixel. The
    // non-const scanLine also detaches shared image data, so the stored icon stays as it was until
    // SetCommandIcon.
    auto* pixels = reinterpret_cast<QRgb*>(picture.scanLine(row));
    for (int x = 0; x < std::min(kBarWidth, picture.width()); ++x) pixels[x] = rgbOf(color);
  }
  if (!commands.SetCommandIcon(name, button, picture)) return false;
  if (window != nullptr) window->update();
  return true;
}

int TintAllToolIcons(QWidget* window, CVeltoAnnotManager& manager, const QString& profile) {
  int tinted = 0;
  for (int key = 1; key <= kLastStyleType; ++key) {
    // A null window holds back the repaint for each picture; one update at the end serves them
    // all. Keys without a default are skipped, and a true result counts as 1.
    if (const CVeltoAnnotation* style = manager.GetDefault(key)) tinted += TintToolIcon(*style, nullptr, profile);
  }
  if (const CVeltoAnnotation* style = manager.GetDefault(kTypewriterKey))
    tinted += TintToolIcon(*style, nullptr, profile);
  if (window != nullptr && tinted > 0) window->update();
  return tinted;
}

}  // namespace velto::app
