/*
 * Declares the object that answers the script host's requests on behalf of the open books.
 * Documents are entered under an id, and later requests carry that id, often with a field name, to
 * reach the right book. Timers belong to a document by its id, but the two maps are independent:
 * taking a document out does not end its timers. Books and the alert prompt are borrowed and have
 * to outlive their use here, while the timers are owned.
 */
#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "book/forms/script/script_callback.h"

class CPDFBook;
class CPDFFormFields;
class QTimer;
class ScriptAlertPrompt;

// The program's side of the script host: the open books by document id (not owned), and every request of the
// native script functions carried out on the right book, its field table, its annotation list, its window and the
// script timers. GUI thread only.
class PDFJSCallbackImpl : public PDFJSCallbackSpec {
 public:
  PDFJSCallbackImpl();
  // Defined in the source file, where ScriptTimer is complete; the map of unique_ptr could not be
  // destroyed with the type only declared.
  ~PDFJSCallbackImpl() override;

  void addDocument(const std::string& id, CPDFBook* book);
  // Call it before the book is destroyed, or later requests would reach a dangling pointer.
  void removeDocument(const std::string& id);
  // Ends every timer of the document, whether or not it still has a window.
  void killDocumentTimers(const std::string& id) override;
  void killAllTimers();
  // The prompt is not owned. Null is allowed and makes alert answer OK without asking.
  void setPrompt(ScriptAlertPrompt* prompt) { prompt_ = prompt; }

  void debugLog(const std::string& text) override;
  int alert(const std::string& message, int icon, int type, const std::string& title, bool offerStop) override;
  // The id returned is the one killTimer expects, together with the same document. It is nullopt
  // if no timer was started.
  std::optional<std::string> setTimer(const std::string& doc, const std::string& expression, int milliseconds,
                                      bool repeat) override;
  void killTimer(const std::string& doc, const std::string& timerId) override;
  void reportError(bool isWarning, int number, int line, const std::string& message) override;
  void resetError() override;

  int getNumPages(const std::string& doc) override;
  int getPageNum(const std::string& doc) override;
  int setPageNum(const std::string& doc, int page) override;
  int getNumFields(const std::string& doc) override;
  std::optional<std::string> getFieldName(const std::string& doc, int index) override;

  std::optional<std::string> getValue(const std::string& doc, const std::string& name) override;
  // nullopt removes the value, while an empty string sets an empty one.
  void setValue(const std::string& doc, const std::string& name, const std::optional<std::string>& value) override;
  bool getRequired(const std::string& doc, const std::string& name) override;
  void setRequired(const std::string& doc, const std::string& name, bool on) override;
  bool getReadonly(const std::string& doc, const std::string& name) override;
  void setReadonly(const std::string& doc, const std::string& name, bool on) override;
  bool getHidden(const std::string& doc, const std::string& name) override;
  void setHidden(const std::string& doc, const std::string& name, bool on) override;
  void setFocus(const std::string& doc, const std::string& name) override;
  bool isBoxChecked(const std::string& doc, const std::string& name, int widget) override;
  void checkThisBox(const std::string& doc, const std::string& name, int widget, bool on) override;

  // A null exportValues means that the options have no export values.
  void setItems(const std::string& doc, const std::string& name, const std::vector<std::string>& texts,
                const std::vector<std::string>* exportValues) override;
  std::optional<std::string> getItemAt(const std::string& doc, const std::string& name, int index,
                                       bool exportValue) override;
  void removeItems(const std::string& doc, const std::string& name) override;
  // A negative index stands for the option selected at present.
  void deleteItemAt(const std::string& doc, const std::string& name, int index) override;
  void insertItemAt(const std::string& doc, const std::string& name, const std::string& text,
                    const std::string& exportValue, int index) override;
  std::vector<int> getCurrentValueIndices(const std::string& doc, const std::string& name) override;
  void setCurrentValueIndices(const std::string& doc, const std::string& name,
                              const std::vector<int>& indices) override;

  int buttonGetIcon(const std::string& doc, const std::string& name, int face) override;
  void buttonSetIcon(const std::string& doc, const std::string& name, int objectNumber, int face) override;
  void setColor(const std::string& doc, const std::string& name, Rgb color, ColorKind kind) override;
  std::optional<Rgb> getColor(const std::string& doc, const std::string& name, ColorKind kind) override;

 private:
  struct ScriptTimer;
  // Result of a successful field lookup: both pointers are set and the index is not negative. It
  // owns nothing and is meant for the request in hand.
  struct FieldAt {
    CPDFBook* book;
    CPDFFormFields* fields;
    int index;
  };

  CPDFBook* bookOf(const std::string& doc) const;
  std::optional<FieldAt> fieldOf(const std::string& doc, const std::string& name) const;
  void notifyFieldChange(const std::string& doc, long long item);
  // Runs one write of the field in one edit of its book's forms; what write answers.
  static int edit(const FieldAt& f, const std::function<int(CPDFFormFields& fields, int field)>& write);
  // The bit is a mask such as 0x2, not a position.
  void setFlag(const std::string& doc, const std::string& name, int bit, bool on);
  // The three steps of a timer: fireTimer queues the run on a tick, runTimer evaluates the
  // expression, and removeTimer drops the record, also when the document can no longer be
  // selected.
  void fireTimer(const std::string& timerId);
  void runTimer(const std::string& timerId);
  void removeTimer(const std::string& timerId);

  std::map<std::string, CPDFBook*> documents_;
  // Keyed by the id handed to the script. Entries may vanish while an expression runs, so look
  // them up again after an evaluation.
  std::map<std::string, std::unique_ptr<ScriptTimer>> timers_;
  ScriptAlertPrompt* prompt_ = nullptr;
  // The four lastError members describe one report and are written together by reportError and
  // resetError.
  int lastErrorNumber_ = 0;
  int lastErrorLine_ = 0;
  QString lastErrorMessage_;
  bool lastErrorWarning_ = true;
};
