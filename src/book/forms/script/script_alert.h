#pragma once

#include <QString>

// The message box behind app.alert; the program shows a real one. Used on the GUI thread.
class ScriptAlertPrompt {
 public:
  enum class Icon { kError, kWarning, kQuestion, kInformation };
  enum class Buttons { kOk, kOkCancel, kYesNo, kYesNoCancel };
  // What the user chose, as scripts read it; the last two never reach a script: the user stopped the document's
  // scripts, or quit the program from the box.
  enum Answer { kOk = 1, kCancel = 2, kNo = 3, kYes = 4, kStopScripts = 5, kQuit = 6 };

  virtual ~ScriptAlertPrompt() = default;
  virtual int ask(const QString& message, Icon icon, Buttons buttons) = 0;
  // A box of a document's script. With offerStop (from the second box of the same document on) it offers to stop
  // that document's scripts besides the buttons; quitting the program from the box answers kQuit.
  virtual int askScript(const QString& message, Icon icon, Buttons buttons, bool offerStop) {
    (void)offerStop;
    return ask(message, icon, buttons);
  }

  // The icon and buttons of app.alert's nIcon and nType.
  static Icon IconOf(int nIcon) {
    switch (nIcon) {
      case 1:
        return Icon::kWarning;
      case 2:
        return Icon::kQuestion;
      case 3:
        return Icon::kInformation;
      default:
        return Icon::kError;
    }
  }
  static Buttons ButtonsOf(int nType) {
    switch (nType) {
      case 1:
        return Buttons::kOkCancel;
      case 2:
        return Buttons::kYesNo;
      case 3:
        return Buttons::kYesNoCancel;
      default:
        return Buttons::kOk;
    }
  }
};
