/*
 * Routes numbered commands along a window's chain of targets. A command event caught by the
 * window's event filter goes to execute, which first lets update settle the command's state and
 * then runs it on the first target that handles it. Both walk a copy of the chain and check each
 * target's membership again before calling it, since a handler may remove targets on the way. A
 * static table leads from a window to its router.
 */
#include "platform/command/command_router.h"

#include <QHash>
#include <algorithm>

namespace velto::platform {

namespace {

QHash<const QObject*, CommandRouter*>& routers() {
  static QHash<const QObject*, CommandRouter*> table;
  return table;
}

}  // namespace

void CommandHandlers::onRange(CommandId first, CommandId last, Handler handler) {
  // Inserted in front, so the latest registration wins where ranges overlap: after 1 to 10, a
  // handler for 5 alone takes command 5.
  handlers_.insert(handlers_.begin(), {first, last, std::move(handler)});
}

void CommandHandlers::onUpdateRange(CommandId first, CommandId last, UpdateHandler handler) {
  updates_.insert(updates_.begin(), {first, last, std::move(handler)});
}

template <typename F>
const F* CommandHandlers::findRange(const std::vector<Range<F>>& ranges, CommandId id) {
  for (const auto& range : ranges)
    if (id >= range.first && id <= range.last) return &range.handler;
  return nullptr;
}

// Out of line: the range search is a template of this file, which other files cannot instantiate.
bool CommandHandlers::handlesCommand(CommandId id) const { return findRange(handlers_, id) != nullptr; }

void CommandHandlers::runCommand(CommandId id) {
  // A copy, so that a handler may register or replace handlers while it runs.
  if (const Handler* handler = findRange(handlers_, id)) {
    const Handler copy = *handler;
    copy(id);
  }
}

bool CommandHandlers::updateCommand(CommandUpdate& update) {
  const UpdateHandler* handler = findRange(updates_, update.id());
  if (!handler) return false;
  const UpdateHandler copy = *handler;
  copy(update);
  return true;
}

CommandRouter::CommandRouter(QObject* window) : QObject(window), window_(window) {
  if (window) {
    // A second router for the same window replaces the first in the table.
    routers().insert(window, this);
    window->installEventFilter(this);
  }
}

CommandRouter::~CommandRouter() {
  // Searched by value, not by window: window_ may already be null here, and an entry that now
  // names another router must stay.
  for (auto it = routers().begin(); it != routers().end();) {
    if (it.value() == this)
      it = routers().erase(it);
    else
      ++it;
  }
}

CommandRouter* CommandRouter::of(const QObject* window) { return routers().value(window, nullptr); }

void CommandRouter::addTarget(CommandTarget* target, bool atFront) {
  if (!target || stillThere(target)) return;
  targets_.insert(atFront ? targets_.begin() : targets_.end(), target);
}

void CommandRouter::removeTarget(CommandTarget* target) { std::erase(targets_, target); }

bool CommandRouter::stillThere(CommandTarget* target) const {
  return std::find(targets_.begin(), targets_.end(), target) != targets_.end();
}

bool CommandRouter::update(CommandUpdate& update) {
  for (CommandTarget* target : snapshot())
    if (stillThere(target) && target->updateCommand(update)) return true;
  for (CommandTarget* target : snapshot()) {
    if (stillThere(target) && target->handlesCommand(update.id())) {
      // A target that declined to decide may still have called enable; that choice is kept.
      if (!update.enableSet()) update.enable(true);
      return true;
    }
  }
  update.enable(false);
  return false;
}

bool CommandRouter::execute(CommandId id) {
  if (!isCommandId(id)) return false;
  CommandUpdate state(id);
  if (!update(state) || !state.enabled()) return false;
  // A fresh copy, as the update may have changed the chain. The target that runs the command need
  // not be the one that decided its state.
  for (CommandTarget* target : snapshot()) {
    if (stillThere(target) && target->handlesCommand(id)) {
      target->runCommand(id);
      return true;
    }
  }
  return false;
}

bool CommandRouter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == CommandEvent::type()) {
    auto* command = static_cast<CommandEvent*>(event);
    // Stored in the event itself, where deliverCommand reads it once sendEvent returns. Returning
    // true keeps the event from the window.
    command->setHandled(execute(command->id()));
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace velto::platform
