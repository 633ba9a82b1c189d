#include "app/shell/skin_tools/full_screen_tool.h"

#include <array>

#include "app/shell/skin_buttons/image_command.h"

namespace velto::app {

namespace {

struct ElementName {
  const char* name;
  int command;
};

constexpr std::array kElements = {
    ElementName{"LOGO", 32903},
    ElementName{"HELP", 57664},
    ElementName{"TITLE", 32921},
    ElementName{"PAGE_NO", 1099},
    ElementName{"TOTAL_PAGE", 32914},
    ElementName{"ZOOM", 32816},
    ElementName{"HAND_TOOL", 32842},
    ElementName{"ZOOM_TOOL", 32826},
    ElementName{"VIEW_SINGLEPAGE", 32803},
    ElementName{"VIEW_DOUBLEPAGE", 32804},
    ElementName{"ZOOM_IN", 32786},
    ElementName{"ZOOM_OUT", 32787},
    ElementName{"ID_PLAYER_AUTO_OPEN", 33773},
    ElementName{"FIT_TO_PAGE", 32779},
    ElementName{"FIT_TO_WIDTH", 32823},
    ElementName{"FIT_TO_HEIGHT", 32851},
    ElementName{"GOTO_FIRST", 32796},
    ElementName{"FULL_SCREEN", 32800},
    ElementName{"RESTORE", 32854},
    ElementName{"NO_SKIN", 32920},
    ElementName{"EXIT", 57665},
    ElementName{"GOTO_PREV", 32771},
    ElementName{"GOTO_NEXT", 32772},
    ElementName{"GOTO_LAST", 32797},
    ElementName{"GOTO", 32801},
    ElementName{"VIEW_OUTLINE", 23368},
    ElementName{"VIEW_SEARCH", 23341},
    ElementName{"VIEW_ADDDOC", 23340},
    ElementName{"VIEW_BOOKMARK", 32892},
    ElementName{"VIEW_PAGETHUMB", 32864},
    ElementName{"VIEW_ANNOTATION", 33157},
    ElementName{"ANNOT_FREE_LINE", 32944},
    ElementName{"ANNOT_MEMO", 32942},
    ElementName{"ANNOT_DELETE", 33033},
    ElementName{"VIEW_EMBEDDEDFILE", 33290},
    ElementName{"PRINT", 57607},
    ElementName{"SAVE", 57604},
    ElementName{"MENU", 32841},
    ElementName{"MINIMIZE_WINDOW", 32931},
    ElementName{"MAXIMIZE_WINDOW", 32932},
    ElementName{"RESTORE_WINDOW", 32933},
};

// The nine buttons of the tool without a skin: 60 pixels square, 62 apart.
constexpr std::array kBuiltInCommands = {32842, 39910, 39901, 32803, 32804, 32787, 32786, 33773, 32854};
// The clip's bar: First, Previous, Next and Last Page, Zoom In and Out, Return.
constexpr std::array kClipCommands = {32796, 32771, 32772, 32797, 32786, 32787, 32854};

}  // namespace

int SkinElementToCommand(const QString& element) {
  const QString name = element.trimmed();
  for (const ElementName& entry : kElements)
    if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) return entry.command;
  bool ok = false;
  const int number = name.toInt(&ok);
  return ok && number > 0 ? number : 0;
}

std::vector<ToolButtonRow> CFullScreenTool::BuiltInRows() {
  std::vector<ToolButtonRow> rows;
  for (std::size_t i = 0; i < kBuiltInCommands.size(); ++i)
    rows.push_back({kBuiltInCommands[i], static_cast<int>(i) * 62, 1, 60, 58});
  return rows;
}

std::vector<ToolButtonRow> CFullScreenTool::ClipToolRows() {
  std::vector<ToolButtonRow> rows;
  for (std::size_t i = 0; i < kClipCommands.size(); ++i)
    rows.push_back({kClipCommands[i], static_cast<int>(i) * 32, 0, 32, 24});
  return rows;
}

CFullScreenTool::CFullScreenTool(QWidget* parentFrame, const QString* skin, int docked, QString background,
                                 QString normalStrip, QString highlightStrip, const std::vector<ToolButtonRow>* table)
    : SkinToolWindow(parentFrame, skin, docked, false) {
  if (!background.isEmpty() && table != nullptr && !table->empty()) {
    m_table = *table;
    m_background = std::move(background);
    m_normalStrip = std::move(normalStrip);
    m_highlightStrip = std::move(highlightStrip);
  }
}

CFullScreenTool::~CFullScreenTool() = default;

bool CFullScreenTool::Create(QWidget* parent) {
  if (parent == nullptr) return false;
  Build(parent);
  return true;
}

void CFullScreenTool::BuildFromTable(const QString& background, const QString& normal, const QString& highlight,
                                     const std::vector<ToolButtonRow>& rows) {
  SetBitmapResource(background);
  m_buttonMap->SetNormalStrip(normal);
  m_buttonMap->SetHighlightStrip(highlight);
  for (const ToolButtonRow& row : rows)
    CImageCommandButton::InitFromMap(
        CImageCommandButton::Create(QRect(row.x, row.y, row.width, row.height), this, kCommandMessage, row.command),
        *m_buttonMap);
}

void CFullScreenTool::BuildButtons() {
  if (!BuildFromSkinBar()) {
    if (!m_table.empty()) {
      BuildFromTable(m_background, m_normalStrip, m_highlightStrip, m_table);
    } else {
      BuildFromTable(QString::fromLatin1(tool_bitmaps::kFullScreenTool),
                     QString::fromLatin1(tool_bitmaps::kFullScreenToolHover),
                     QString::fromLatin1(tool_bitmaps::kFullScreenToolPressed), BuiltInRows());
      m_colorKeyUsed = false;
    }
  }
  FinishButtons(QStringLiteral("1"));
}

void CFullScreenTool::UpdateTitle() { RefreshTitleElement(); }

}  // namespace velto::app
