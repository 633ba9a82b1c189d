#include "app/shell/program/shell_prompts.h"

#include <xcb/xcb.h>

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>

#include "app/shell/password/password_dialog.h"
#include "app/shell/program/shell_strings.h"
#include "app/shell/skin_dialog/progress_dlg.h"
#include "book/core/password/open_password.h"

void ShellPrompts::showMessage(const QString& text) {
  QMessageBox::warning(parent_, ShellString(shell_string::kAppTitle), text);
}

void ShellPrompts::showCaptionedMessage(const QString& text, const QString& caption) {
  QMessageBox::warning(parent_, caption.isEmpty() ? ShellString(shell_string::kAppTitle) : caption, text);
}

int ShellPrompts::ask(const QString& message, Icon icon, Buttons buttons) {
  return askScript(message, icon, buttons, false);
}

namespace {

constexpr QMessageBox::Icon kIcons[] = {QMessageBox::Critical, QMessageBox::Warning, QMessageBox::Question,
                                        QMessageBox::Information};
constexpr QMessageBox::StandardButtons kButtons[] = {QMessageBox::Ok, QMessageBox::Ok | QMessageBox::Cancel,
                                                     QMessageBox::Yes | QMessageBox::No,
                                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel};

// Escape answers Cancel, else No, else OK, as the box without the stop button does.
void KeepEscape(QMessageBox& box) {
  for (const QMessageBox::StandardButton button : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok}) {
    if (QAbstractButton* found = box.button(button)) {
      box.setEscapeButton(found);
      return;
    }
  }
}

// Closes the box on the program's quit key, which reaches the box itself once its buttons have let it pass.
class QuitKey : public QObject {
 public:
  explicit QuitKey(QDialog& box) : box_(box) { box.installEventFilter(this); }
  bool pressed() const { return pressed_; }
  void press() {
    pressed_ = true;
    box_.done(QMessageBox::Cancel);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &box_ && event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->matches(QKeySequence::Quit) ||
          key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Q)) {
        press();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QDialog& box_;
  bool pressed_ = false;
};

// The window manager's close of the frame while a script's box is up. The modal box keeps every event from the
// frame, its close too, so the close is taken where it comes in and answered as the quit key is.
class FrameClose : public QAbstractNativeEventFilter {
 public:
  FrameClose(QuitKey& quit, const QWidget* frame) : quit_(quit), frame_(frame ? frame->window()->winId() : 0) {
    if (frame_ && (deleteWindow_ = DeleteWindowAtom()) != 0) qApp->installNativeEventFilter(this);
  }
  ~FrameClose() override {
    if (deleteWindow_) qApp->removeNativeEventFilter(this);
  }
  FrameClose(const FrameClose&) = delete;
  FrameClose& operator=(const FrameClose&) = delete;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->format != 32 || client->window != frame_ || client->data.data32[0] != deleteWindow_) return false;
    quit_.press();
    return true;
  }

 private:
  // The atom of the window manager's close; 0 away from X.
  static xcb_atom_t DeleteWindowAtom() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return 0;
    static constexpr char kName[] = "WM_DELETE_WINDOW";
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof kName - 1, kName), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
  }

  QuitKey& quit_;
  WId frame_;
  xcb_atom_t deleteWindow_ = 0;
};

}  // namespace

int ShellPrompts::askScript(const QString& message, Icon icon, Buttons buttons, bool offerStop) {
  QMessageBox box(kIcons[static_cast<int>(icon)], ShellString(shell_string::kAppTitle), message,
                  kButtons[static_cast<int>(buttons)], parent_);
  box.setDefaultButton(qobject_cast<QPushButton*>(
      box.button(buttons == Buttons::kOk || buttons == Buttons::kOkCancel ? QMessageBox::Ok : QMessageBox::Yes)));
  QPushButton* stop = nullptr;
  if (offerStop) {
    stop = box.addButton(ShellString(shell_string::kStopScripts), QMessageBox::DestructiveRole);
    KeepEscape(box);
  }
  // The program's quit key works in the box too, and so does the frame's close: the box closes, its script ends and
  // the program quits.
  QuitKey quitKey(box);
  const FrameClose frameClose(quitKey, parent_);
  const int result = box.exec();
  if (quitKey.pressed()) {
    if (quit_) QTimer::singleShot(0, qApp, quit_);
    return kQuit;
  }
  if (stop && box.clickedButton() == stop) return kStopScripts;
  switch (result) {
    case QMessageBox::Cancel:
      return kCancel;
    case QMessageBox::Yes:
      return kYes;
    case QMessageBox::No:
      return kNo;
    default:
      return kOk;
  }
}

std::optional<std::string> ShellPrompts::askPassword(const QString& documentName, int attempt, const QString& message) {
  (void)attempt;
  CUserPasswdDlg dialog(parent_, documentName, message);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The engine takes at most kMaxPasswordBytes; a longer password is cut there, never inside a character.
  QByteArray bytes = dialog.Password().toUtf8();
  if (bytes.size() > kMaxPasswordBytes) {
    // The first byte cut away may continue a character that began before the cut: that character goes whole.
    qsizetype cut = kMaxPasswordBytes;
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xc0) == 0x80) --cut;
    bytes.truncate(cut);
  }
  return bytes.toStdString();
}

std::unique_ptr<BookProgress> ShellPrompts::openProgress(const QString& title) {
  return std::make_unique<velto::app::ProgressWindow>(title, parent_);
}
