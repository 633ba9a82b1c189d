#pragma once

#include <optional>
#include <string>
#include <vector>

// What the script host's native functions ask of the program: every request names its document by the id that the
// document was registered under and its field by the full field name. Texts are UTF-8; a missing result is
// std::nullopt. Called on the GUI thread only, from inside evaluations of the host.
class PDFJSCallbackSpec {
 public:
  // The colour a widget shows: RGB from 0 to 1; a negative red component means transparent.
  struct Rgb {
    double r = -1, g = 0, b = 0;
  };
  // Which of a widget's colours: its border, its fill, its text.
  enum class ColorKind { kBorder = 0, kFill = 1, kText = 2 };

  // The alert type of the program's own messages: one for the page window of the document that the title names,
  // never shown as a box.
  static constexpr int kWindowMessage = 10;

  virtual ~PDFJSCallbackSpec() = default;

  virtual void debugLog(const std::string& text) = 0;
  // The button the user chose, a ScriptAlertPrompt::Answer: kOk, kCancel, kNo or kYes as scripts read them; or,
  // where offerStop let the box offer it, kStopScripts to stop the document's scripts, and kQuit when the user quit
  // the program from the box. Neither of the last two reaches a script.
  virtual int alert(const std::string& message, int icon, int type, const std::string& title, bool offerStop) = 0;
  // The new timer's id, or nothing when the document cannot run timers.
  virtual std::optional<std::string> setTimer(const std::string&, const std::string&, int, bool) { return {}; }
  virtual void killTimer(const std::string&, const std::string&) {}
  // Ends every timer of the document.
  virtual void killDocumentTimers(const std::string&) {}
  virtual void reportError(bool, int, int, const std::string&) {}
  virtual void resetError() {}

  virtual int getNumPages(const std::string& doc) = 0;
  virtual int getPageNum(const std::string& doc) = 0;  // 1-based
  virtual int setPageNum(const std::string& doc, int page) = 0;
  virtual int getNumFields(const std::string& doc) = 0;
  virtual std::optional<std::string> getFieldName(const std::string& doc, int index) = 0;

  virtual std::optional<std::string> getValue(const std::string& doc, const std::string& name) = 0;
  // Nothing removes the value.
  virtual void setValue(const std::string& doc, const std::string& name, const std::optional<std::string>& value) = 0;
  virtual bool getRequired(const std::string& doc, const std::string& name) = 0;
  virtual void setRequired(const std::string& doc, const std::string& name, bool on) = 0;
  virtual bool getReadonly(const std::string& doc, const std::string& name) = 0;
  virtual void setReadonly(const std::string& doc, const std::string& name, bool on) = 0;
  virtual bool getHidden(const std::string& doc, const std::string& name) = 0;
  virtual void setHidden(const std::string& doc, const std::string& name, bool on) = 0;
  virtual void setFocus(const std::string&, const std::string&) {}
  virtual bool isBoxChecked(const std::string& doc, const std::string& name, int widget) = 0;
  virtual void checkThisBox(const std::string& doc, const std::string& name, int widget, bool on) = 0;

  // Export values may be absent: each option then exports its display text.
  virtual void setItems(const std::string& doc, const std::string& name, const std::vector<std::string>& texts,
                        const std::vector<std::string>* exportValues) = 0;
  virtual std::optional<std::string> getItemAt(const std::string& doc, const std::string& name, int index,
                                               bool exportValue) = 0;
  virtual void removeItems(const std::string& doc, const std::string& name) = 0;
  virtual void deleteItemAt(const std::string& doc, const std::string& name, int index) = 0;
  virtual void insertItemAt(const std::string& doc, const std::string& name, const std::string& text,
                            const std::string& exportValue, int index) = 0;
  virtual std::vector<int> getCurrentValueIndices(const std::string& doc, const std::string& name) = 0;
  virtual void setCurrentValueIndices(const std::string& doc, const std::string& name,
                                      const std::vector<int>& indices) = 0;

  // The object number of the button's icon for the face (1 down, 2 rollover, else normal); 0 when none.
  virtual int buttonGetIcon(const std::string& doc, const std::string& name, int face) = 0;
  virtual void buttonSetIcon(const std::string& doc, const std::string& name, int objectNumber, int face) = 0;
  virtual void setColor(const std::string& doc, const std::string& name, Rgb color, ColorKind kind) = 0;
  virtual std::optional<Rgb> getColor(const std::string& doc, const std::string& name, ColorKind kind) = 0;
};
