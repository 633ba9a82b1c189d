// The windows a user of shared notes meets, in the real frame against a real notes server on loopback, in both
// languages: the login message, the connect and pull reports, the talk-server button with its menu, the pop-up note
// of a note with inputs and the talker's properties. Each window lies on the screen, each control inside its window,
// and each text has its room. Run under QT_SCALE_FACTOR=2 too; with VELTO_SHOTS set, each window is kept as a
// picture.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "../../../../book/net/notes/notes_server_faults.h"
#include "../../frame/frame_fixture.h"
#include "../pane_fixture.h"
#include "app/shell/panes/annotations/annotation_tool_bar.h"
#include "app/shell/program/shell_prompts.h"
#include "app/view/annotation_layer/annotation_commands.h"
#include "app/view/annotation_layer/annotation_layer.h"
#include "app/view/popup_note/popup_note_dlg.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/xml/xml_doc.h"
#include "book/net/notes/talk_client.h"
#include "toolkit/bars/tool_bar/tool_control_bar.h"
#include "toolkit/core/resource/resource_manager.h"

using velto::toolkit::CExtResourceManager;

namespace {

// The one-word name of the language, for messages and picture names.
QString languageName(int language) { return language == CExtResourceManager::kKorean ? "ko" : "en"; }

// The rectangle the widget covers, in the coordinates of window.
QRect rectIn(const QWidget& widget, const QWidget& window) {
  return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

// The room a text needs: its lines as the control draws them, mnemonic marks left out.
QSize textSize(const QWidget& control, const QString& text, int wrapWidth) {
  const QFontMetrics metrics = control.fontMetrics();
  if (wrapWidth > 0)
    return metrics.boundingRect(QRect(0, 0, wrapWidth, 100000), Qt::TextWordWrap | Qt::TextShowMnemonic, text).size();
  return metrics.size(Qt::TextShowMnemonic, text);
}

// A tool bar's button whose text is its tip, not drawn.
bool showsIconOnly(const QAbstractButton& button) {
  const auto* tool = qobject_cast<const QToolButton*>(&button);
  return tool != nullptr && tool->toolButtonStyle() == Qt::ToolButtonIconOnly;
}

// The window lies on its screen; every control shown in it lies inside it, and a label's or a button's text fits.
void expectWhole(QWidget& window, const std::string& what) {
  window.ensurePolished();
  const QRect screen = window.screen()->availableGeometry();
  const QRect onScreen =
      window.isWindow() ? window.frameGeometry() : QRect(window.mapToGlobal(QPoint(0, 0)), window.size());
  const auto text = [](const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
  };
  EXPECT_TRUE(screen.contains(onScreen)) << what << " at " << text(onScreen) << " reaches off the screen "
                                         << text(screen);
  if (!window.isWindow()) {
    const QWidget& top = *window.window();
    EXPECT_TRUE(top.rect().contains(rectIn(window, top)))
        << what << " at " << text(rectIn(window, top)) << " reaches past its window " << text(top.rect());
  }
  for (QWidget* child : window.findChildren<QWidget*>()) {
    if (!child->isVisibleTo(&window) || child->isWindow()) continue;
    const QString name = child->objectName().isEmpty() ? child->metaObject()->className() : child->objectName();
    const std::string where = what + " / " + name.toStdString();
    EXPECT_TRUE(window.rect().contains(rectIn(*child, window))) << where << " lies outside its window";
    if (const auto* label = qobject_cast<const QLabel*>(child); label != nullptr && !label->text().isEmpty()) {
      if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())) continue;
      const QRect room = label->contentsRect();
      const QSize need = textSize(*label, label->text(), label->wordWrap() ? room.width() : 0);
      EXPECT_LE(need.width(), room.width()) << where << " \"" << label->text().toStdString() << "\" is cut";
      EXPECT_LE(need.height(), room.height()) << where << " \"" << label->text().toStdString() << "\" is cut";
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(child);
               button != nullptr && !button->text().isEmpty() && !showsIconOnly(*button)) {
      const int icon = button->icon().isNull() ? 0 : button->iconSize().width();
      EXPECT_LE(textSize(*button, button->text(), 0).width() + icon, button->width())
          << where << " \"" << button->text().toStdString() << "\" is cut";
    }
  }
}

// A menu shows every item whole on the screen.
void expectWholeMenu(QMenu& menu, const std::string& what) {
  const QRect screen = menu.screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(menu.geometry())) << what << " reaches off the screen";
  for (QAction* action : menu.actions()) {
    if (!action->isVisible() || action->isSeparator()) continue;
    const QString text = action->text().section('\t', 0, 0);
    EXPECT_LE(menu.fontMetrics().size(Qt::TextShowMnemonic, text).width(), menu.actionGeometry(action).width())
        << what << " \"" << text.toStdString() << "\" is cut";
  }
}

// Carries out the action and, for each modal window it opens, checks it, keeps its picture as name-N and closes it.
// The texts of the windows' labels, in order.
QStringList throughModals(const std::function<void()>& action, const QString& name) {
  QStringList texts;
  QTimer timer;
  timer.setInterval(30);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    const QString shot = name + "-" + QString::number(texts.size() + 1);
    QString text;
    for (const QLabel* label : modal->findChildren<QLabel*>())
      if (label->isVisibleTo(modal) && !label->text().isEmpty()) text += label->text();
    texts.push_back(text);
    expectWhole(*modal, shot.toStdString());
    panetest::keepPicture(*modal, shot);
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  });
  timer.start();
  action();
  frametest::settle();
  timer.stop();
  return texts;
}

// A book in the real frame whose notes go to a loopback server: class "C1" with an input, and "C2" that needs a
// login by cookie. The book's questions and reports are the program's message boxes over the frame.
class SharedNotesWindows : public ::testing::TestWithParam<int> {
 protected:
  SharedNotesWindows() : language_(GetParam()) {
    server_.setScheme("C1", notes_test::kSchemeC1);
    server_.setScheme("C2",
                      "<?xml version=\"1.0\"?><TalkClass sq=\"C2\" nm=\"Review\" needLogin=\"Y\"><details>"
                      "<detail sq=\"1\" elementNm=\"memo\" size=\"100\"/></details></TalkClass>");
    server_.setCookie(session_.toStdString(), notes_test::kim());
    EXPECT_TRUE(shown_.openDocument(frametest::pagesWithLabels(1, false)));
    prompts_.SetParent(&shown_.frame());
    shown_.book().SetPrompts(&prompts_);
    layer_ = static_cast<CLayerAnnotation*>(shown_.view().findLayer(CLayerAnnotation::kName));
  }
  ~SharedNotesWindows() override { shown_.book().SetPrompts(nullptr); }

  CTalkClient& client() { return *shown_.book().GetTalkClient(); }
  QString shot(const QString& name) const { return "notes-" + name + "-" + languageName(GetParam()); }

  // The document's set-up, as a book with shared notes hands it to its client.
  void setUpNotes(const std::string& loginType = "cookie") {
    const XmlNode document = declared_.LoadXML(
        "<setup><TalkClass sq=\"C1\"/><TalkClass sq=\"C2\" needLogin=\"Y\"/>"
        "<login needLogin=\"Y\" loginType=\"" +
            loginType + "\"/></setup>",
        true);
    ASSERT_TRUE(document);
    TalkSetUp setUp{QString::fromStdString(server_.url()), "DOC", "U-1", {}, document.SelectSingleNode("setup/login")};
    for (const XmlNode& cls : document.SelectNodes("setup/TalkClass")) setUp.classes.push_back(cls);
    client().SetUp(setUp);
    ASSERT_EQ(client().GetClassCount(), 2);
  }

  // The program remembers each server's cookies by its address for as long as it runs, and a later test's server
  // may listen on the same port: each test's session is its own, so that no earlier login lets this one in.
  static QString nextSession() {
    static int sessions = 0;
    return QStringLiteral("sid=kim%1").arg(++sessions);
  }
  const QString session_ = nextSession();
  // The application comes before the language is chosen, the language before the frame reads its menus.
  bool application_ = (frametest::ensureFrameApplication(), true);
  notes_test::LoopbackNotesServer server_;
  panetest::InLanguage language_;
  frametest::ShownFrame shown_;
  ShellPrompts prompts_;
  CXMLDoc declared_;
  CLayerAnnotation* layer_ = nullptr;
};

TEST_P(SharedNotesWindows, ALoginRefusedAndAConnectionMadeAreReportedWhole) {
  setUpNotes();
  // The document gives no cookie: the server refuses, and the user hears it twice.
  const QStringList refused =
      throughModals([&] { layer_->runCommand(annot_command::kConnectTalkServer); }, shot("connect-refused"));
  ASSERT_EQ(refused.size(), 2);
  EXPECT_FALSE(client().ready);

  ASSERT_EQ(client().Login(session_), 1);
  EXPECT_EQ(client().OwnTalker().GetProperty("nm"), "Kim");
}

TEST_P(SharedNotesWindows, ALoginByAccountIsReportedWhole) {
  setUpNotes("idpw");
  const QStringList told =
      throughModals([&] { layer_->runCommand(annot_command::kConnectTalkServer); }, shot("connect-account"));
  ASSERT_EQ(told.size(), 3) << "the server's refusal, the login the program lacks, the connection";
  // The login the program lacks is told in the user's language.
  EXPECT_EQ(told[1],
            GetParam() == CExtResourceManager::kKorean
                ? QStringLiteral("구현되지 않은 기능입니다. (ID/PW 방식 토크 서버 로그인)")
                : QStringLiteral(
                      "This notes server asks for a login by ID and password, which this program does not offer."));
  EXPECT_FALSE(client().ready);
}

TEST_P(SharedNotesWindows, TheTalkServerButtonAndItsMenuShowWhole) {
  setUpNotes();
  velto::toolkit::CExtToolControlBar& bar = *shown_.frame().toolBar();
  velto::app::UpdateTalkServerButton(bar, &client());
  const int at = bar.FindButtonByCommand(annot_command::kTalkServer);
  ASSERT_GE(at, 0);
  frametest::settle();
  expectWhole(bar, shot("tool-bar").toStdString());
  panetest::keepPicture(bar, shot("tool-bar"));

  QMenu* menu = bar.GetButtonMenu(at);
  ASSERT_NE(menu, nullptr);
  menu->popup(bar.mapToGlobal(QPoint(bar.width() / 2, bar.height())));
  frametest::settle();
  ASSERT_TRUE(menu->isVisible());
  expectWholeMenu(*menu, shot("talk-menu").toStdString());
  panetest::keepPicture(*menu, shot("talk-menu"));
  menu->close();
}

TEST_P(SharedNotesWindows, ANoteOfAClassWithInputsOpensWholeOverThePage) {
  setUpNotes();
  ASSERT_EQ(client().Login(session_), 1);
  CVeltoAnnotManager& manager = *shown_.book().GetAnnotManager();
  auto added = CVeltoAnnotManager::CreateAnnotation(annot_type::kRectangle);
  added->page = 1;
  // Near the top of the page, so that its note, which opens at the object's bottom right, is in the window.
  added->rect = {20, 250, 80, 290};
  CVeltoAnnotation* square = added.get();
  manager.Add(std::move(added));
  layer_->SelectAnnotation(square, false);
  layer_->runCommand(annot_command::kFirstTalkClass);
  frametest::settle();
  ASSERT_FALSE(square->name.isEmpty());
  CPopupNoteDlg* note = layer_->popupWindow();
  ASSERT_NE(note, nullptr);
  ASSERT_TRUE(note->isVisible());
  EXPECT_FALSE(note->isReadOnly()) << "the user's own note";
  expectWhole(*note, shot("popup-note").toStdString());
  panetest::keepPicture(*note, shot("popup-note"));

  // Sent, the note reaches the server and the user hears so.
  layer_->ClosePopupNote();
  const QStringList sent = throughModals([&] { layer_->runCommand(annot_command::kSendTalks); }, shot("send"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(server_.notes("DOC").count(square->name.toStdString()), 1u);
}

TEST_P(SharedNotesWindows, AFailedPullIsReportedWhole) {
  setUpNotes();
  ASSERT_EQ(client().Login(session_), 1);
  server_.setFault(NotesTestServer::Fault::kStatus500, "pull");
  const QStringList told =
      throughModals([&] { layer_->runCommand(annot_command::kReceiveTalks); }, shot("pull-failed"));
  EXPECT_EQ(told.size(), 2) << "the server's answer, then the program's";
}

TEST_P(SharedNotesWindows, TheTalkersPropertiesShowWhole) {
  // Without a login the user names themselves.
  client().OwnTalker().SetProperty("nm", "Kim Min-jun");
  client().OwnTalker().SetProperty("email", "minjun.kim@example.org");
  const QStringList shown =
      throughModals([&] { layer_->runCommand(annot_command::kSetupTalker); }, shot("talker-properties"));
  EXPECT_EQ(shown.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, SharedNotesWindows,
                         ::testing::Values(CExtResourceManager::kEnglish, CExtResourceManager::kKorean),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return languageName(info.param).toStdString();
                         });

}  // namespace
