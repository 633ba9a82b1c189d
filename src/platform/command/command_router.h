#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/command/command_event.h"

namespace velto::platform {

// What update handlers decide about one command before it is shown or run. Starts enabled, unchecked, with no text.
class CommandUpdate {
 public:
  enum class Check { kUnchecked, kChecked, kIndeterminate };

  explicit CommandUpdate(CommandId id) : id_(id) {}

  CommandId id() const { return id_; }

  void enable(bool on) {
    enabled_ = on;
    enableSet_ = true;
  }
  void setCheck(Check check) {
    check_ = check;
    checkSet_ = true;
  }
  void setChecked(bool on) { setCheck(on ? Check::kChecked : Check::kUnchecked); }
  void setRadio(bool on) {
    radio_ = on;
    radioSet_ = true;
  }
  void setText(const QString& text) { text_ = text; }

  bool enabled() const { return enabled_; }
  bool enableSet() const { return enableSet_; }
  Check check() const { return check_; }
  bool checkSet() const { return checkSet_; }
  bool radio() const { return radio_; }
  bool radioSet() const { return radioSet_; }
  const std::optional<QString>& text() const { return text_; }

 private:
  CommandId id_;
  bool enabled_ = true;
  bool enableSet_ = false;
  Check check_ = Check::kUnchecked;
  bool checkSet_ = false;
  bool radio_ = false;
  bool radioSet_ = false;
  std::optional<QString> text_;
};

// One link of a command chain: a window, a document, the application. It says whether it carries out a command,
// carries it out, and may decide its state.
class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  virtual bool handlesCommand(CommandId id) const = 0;
  virtual void runCommand(CommandId id) = 0;
  // True when this target decided the command's state.
  virtual bool updateCommand(CommandUpdate& update) = 0;
};

// A command target made of handlers registered by id or by a range of ids.
class CommandHandlers : public CommandTarget {
 public:
  using Handler = std::function<void(CommandId)>;
  using UpdateHandler = std::function<void(CommandUpdate&)>;

  void on(CommandId id, Handler handler) { onRange(id, id, std::move(handler)); }
  void onRange(CommandId first, CommandId last, Handler handler);
  void onUpdate(CommandId id, UpdateHandler handler) { onUpdateRange(id, id, std::move(handler)); }
  void onUpdateRange(CommandId first, CommandId last, UpdateHandler handler);

  bool handlesCommand(CommandId id) const override;
  void runCommand(CommandId id) override;
  bool updateCommand(CommandUpdate& update) override;

 private:
  template <typename F>
  struct Range {
    CommandId first, last;
    F handler;
  };
  template <typename F>
  static const F* findRange(const std::vector<Range<F>>& ranges, CommandId id);

  std::vector<Range<Handler>> handlers_;
  std::vector<Range<UpdateHandler>> updates_;
};

// The chain of targets that the commands of one window travel along, first to last. It also takes the commands sent
// or posted to its window (as a filter of the window's events). A command that no target carries out, or whose update
// disables it, never runs. Targets may leave the chain while it is walked. GUI thread only.
class CommandRouter : public QObject {
 public:
  explicit CommandRouter(QObject* window);
  ~CommandRouter() override;

  // The router of a window, or null.
  static CommandRouter* of(const QObject* window);

  QObject* window() const { return window_; }

  void addTarget(CommandTarget* target, bool atFront = false);
  void removeTarget(CommandTarget* target);

  // Runs the update handlers: the first target that decides the state wins; without one, a command that some target
  // carries out is enabled and any other is disabled. True when a target decided or carries out the command.
  bool update(CommandUpdate& update);
  // Updates the command and, when it is enabled, runs it on the first target that carries it out.
  bool execute(CommandId id);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<CommandTarget*> snapshot() const { return targets_; }
  bool stillThere(CommandTarget* target) const;

  QPointer<QObject> window_;
  std::vector<CommandTarget*> targets_;
};

}  // namespace velto::platform
