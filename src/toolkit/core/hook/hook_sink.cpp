/*
 * Routes the events of hooked windows through chains of sinks. Each hooked window has one event
 * filter that walks its chain, and a process-wide table finds the chain of a window, remembers
 * which chain is running and counts the walks in progress. HookWindow builds the chains,
 * eventFilter offers an event to the sinks in turn until one answers true, and
 * CallOriginalWindowProcAsIs sends the running event on to the window from inside a handler.
 * Auto-delete sinks that leave wait in the table until the count of walks is back at zero.
 */
#include "toolkit/core/hook/hook_sink.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QPaintEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/command/command_event.h"

namespace velto::toolkit {

namespace {

// The chain of one hooked window: the filter of its events.
class HookChain : public QObject {
 public:
  explicit HookChain(QObject* window) : m_window(window) {
    window->installEventFilter(this);
    QObject::connect(window, &QObject::destroyed, this, [this](QObject* gone) { WindowDestroyed(gone); });
  }

  std::vector<CExtHookSink*> m_sinks;
  QObject* m_window;
  // The event CallOriginalWindowProcAsIs is sending again; the filter lets it pass, or it would
  // enter the same chain a second time.
  QEvent* m_bypass = nullptr;
  // The events being handled for this window, innermost last: a handler may cause another event
  // for the same window before it returns.
  std::vector<QEvent*> m_current;

  bool Holds(const CExtHookSink* sink) const {
    return std::find(m_sinks.begin(), m_sinks.end(), sink) != m_sinks.end();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void WindowDestroyed(QObject* gone);
};

struct HookTable {
  QHash<QObject*, HookChain*> chains;
  std::vector<QObject*> order;  // windows in the order they were first hooked
  int dispatching = 0;
  std::vector<CExtHookSink*> doomed;
  HookChain* current = nullptr;
};

HookTable& table() {
  static HookTable t;
  return t;
}

bool isDoomed(const CExtHookSink* sink) {
  const auto& doomed = table().doomed;
  return std::find(doomed.begin(), doomed.end(), sink) != doomed.end();
}

void deleteDoomedWhenIdle() {
  HookTable& t = table();
  if (t.dispatching > 0) return;
  std::vector<CExtHookSink*> doomed;
  // The list is swapped out first because each sink's destructor erases itself from the table's
  // list, which must not change under the loop.
  doomed.swap(t.doomed);
  for (CExtHookSink* sink : doomed) delete sink;
}

// Takes an auto-delete sink out of every chain and deletes it once, when no walk can still reach it.
void retire(CExtHookSink* sink) {
  if (isDoomed(sink)) return;
  for (QObject* window : sink->GetHookedWindows()) {
    HookChain* chain = table().chains.value(window);
    // The sink is told while it is still in the chain, so IsHookedWindow is true during the call,
    // as in HookWindow.
    sink->OnWindowUnhooked(window);
    std::erase(chain->m_sinks, sink);
  }
  table().doomed.push_back(sink);
  deleteDoomedWhenIdle();
}

class DispatchScope {
 public:
  DispatchScope() { ++table().dispatching; }
  ~DispatchScope() {
    --table().dispatching;
    deleteDoomedWhenIdle();
  }
};

bool HookChain::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_window || event == m_bypass) return false;
  DispatchScope scope;
  // A handler can trigger an event of another hooked window, so the outer chain is put back after
  // the walk.
  HookChain* outer = table().current;
  table().current = this;
  m_current.push_back(event);
  bool handled = false;
  const std::vector<CExtHookSink*> snapshot = m_sinks;
  for (CExtHookSink* sink : snapshot) {
    // Both tests only compare pointers, so a sink deleted since the copy was made is skipped
    // without being touched.
    if (!Holds(sink) || isDoomed(sink)) continue;
    if (sink->DispatchHookedMessage(watched, event)) {
      handled = true;
      break;
    }
  }
  m_current.pop_back();
  table().current = outer;
  return handled;
}

void HookChain::WindowDestroyed(QObject* gone) {
  DispatchScope scope;
  HookTable& t = table();
  const std::vector<CExtHookSink*> snapshot = m_sinks;
  for (CExtHookSink* sink : snapshot)
    if (Holds(sink) && !isDoomed(sink)) sink->OnHookedWindowDestroyed(gone);
  const std::vector<CExtHookSink*> remaining = m_sinks;
  m_sinks.clear();
  // The window leaves the table before any sink is retired, so retire no longer finds it and
  // OnWindowUnhooked is called only for the sink's other windows.
  t.chains.remove(gone);
  std::erase(t.order, gone);
  for (CExtHookSink* sink : remaining)
    if (sink->IsAutoDelete()) retire(sink);
  // The window may have been destroyed by a handler of this very chain, whose eventFilter is then
  // still running and needs its members.
  deleteLater();
}

}  // namespace

CExtHookSink::CExtHookSink(bool detailedDispatch) {
  m_flags = static_cast<std::uint8_t>((m_flags & ~0x3) | (detailedDispatch ? 0x1 : 0));
}

CExtHookSink::~CExtHookSink() {
  // OnWindowUnhooked is not called here: the derived part is already gone, so a virtual call could
  // not reach its override.
  for (HookChain* chain : table().chains) std::erase(chain->m_sinks, this);
  std::erase(table().doomed, this);
}

bool CExtHookSink::CallOriginalWindowProcAsIs() {
  HookChain* chain = table().current;
  if (!chain || chain->m_current.empty()) return false;
  QEvent* event = chain->m_current.back();
  if (event->type() == QEvent::Paint) return false;
  // Sending the event does not mark it as handled: a handler that then answers false lets the
  // window receive it again.
  QEvent* outer = chain->m_bypass;
  chain->m_bypass = event;
  const bool accepted = QCoreApplication::sendEvent(chain->m_window, event);
  chain->m_bypass = outer;
  return accepted;
}

bool CExtHookSink::DispatchHookedMessage(QObject* window, QEvent* event) {
  if ((m_flags & 0x1) == 0) return false;
  if (event->type() == platform::CommandEvent::type())
    return OnHookedCommand(window, static_cast<platform::CommandEvent*>(event)->id());
  if (event->type() == QEvent::Paint && window->isWidgetType())
    return OnHookedPaint(static_cast<QWidget*>(window), static_cast<QPaintEvent*>(event));
  return false;
}

bool CExtHookSink::OnHookedCommand(QObject*, int) { return false; }
bool CExtHookSink::OnHookedPaint(QWidget*, QPaintEvent*) { return false; }
void CExtHookSink::OnHookedWindowDestroyed(QObject*) {}
void CExtHookSink::OnWindowHooked(QObject*) {}
void CExtHookSink::OnWindowUnhooked(QObject*) {}

bool CExtHookSink::HookWindow(QObject* window, bool remove, bool atHead) {
  if (!window) return false;
  HookTable& t = table();
  HookChain* chain = t.chains.value(window);
  if (remove) {
    if (!chain || !chain->Holds(this)) return true;
    // An auto-delete sink leaves all its windows here, not just the one named.
    if (IsAutoDelete()) {
      retire(this);
      return true;
    }
    OnWindowUnhooked(window);
    std::erase(chain->m_sinks, this);
    // The chain stays, empty or not, until the window goes.
    return true;
  }
  if (isDoomed(this)) return false;
  if (!chain) {
    chain = new HookChain(window);
    t.chains.insert(window, chain);
    t.order.push_back(window);
  } else {
    // Ahead of filters installed since, such as a command router: hooks see events first.
    window->installEventFilter(chain);
  }
  // A sink already in the chain keeps its place, whatever `atHead` says, and OnWindowHooked is not
  // repeated.
  if (chain->Holds(this)) return true;
  chain->m_sinks.insert(atHead ? chain->m_sinks.begin() : chain->m_sinks.end(), this);
  OnWindowHooked(window);
  return true;
}

void CExtHookSink::UnhookAllWindows() {
  for (QObject* window : GetHookedWindows()) HookWindow(window, true);
}

bool CExtHookSink::IsHookedWindow(QObject* window) const {
  const HookChain* chain = table().chains.value(window);
  return chain && chain->Holds(this);
}

QList<QObject*> CExtHookSink::GetHookedWindows() const {
  QList<QObject*> windows;
  // Goes by the order list because a QHash has no dependable order.
  for (QObject* window : table().order)
    if (IsHookedWindow(window)) windows.append(window);
  return windows;
}

}  // namespace velto::toolkit
