#pragma once

#include <QList>
#include <QObject>
#include <cstdint>

class QEvent;
class QPaintEvent;
class QWidget;

namespace velto::toolkit {

// An observer of the events of windows it does not own (the menu bar watches its frame, the tab strip the MDI
// area). A sink hooks a window; every event of the window then passes through the window's chain of sinks, first to
// last, before the window sees it, and a sink that answers true keeps it from the rest of the chain and the window.
// Each hooked window has one event filter that holds its chain. Sinks may hook, unhook or be deleted while a chain is
// being walked: the walk goes over a copy and skips every sink that left meanwhile. A sink that deletes itself when
// unhooked leaves every chain at once and is deleted once, when no walk is running any more. GUI thread only.
class CExtHookSink {
 public:
  // With `detailedDispatch` the default dispatch hands commands and paint events to their handlers below.
  explicit CExtHookSink(bool detailedDispatch = true);
  // Leaves every chain, without telling anyone.
  virtual ~CExtHookSink();
  CExtHookSink(const CExtHookSink&) = delete;
  CExtHookSink& operator=(const CExtHookSink&) = delete;

  // True: the sink is deleted when it is unhooked or its window goes away.
  virtual bool IsAutoDelete() const { return false; }
  // Lets the event being handled reach the window now, past the rest of the chain; answers whether the window took
  // it. Only from inside a handler, and not for paint events.
  bool CallOriginalWindowProcAsIs();

  // True when the sink handled the event and nobody else may see it.
  virtual bool DispatchHookedMessage(QObject* window, QEvent* event);
  virtual bool OnHookedCommand(QObject* window, int id);
  virtual bool OnHookedPaint(QWidget* window, QPaintEvent* event);
  virtual void OnHookedWindowDestroyed(QObject* window);
  virtual void OnWindowHooked(QObject* window);
  virtual void OnWindowUnhooked(QObject* window);

  // Adds the sink to the window's chain (at its head or end), or takes it out.
  virtual bool HookWindow(QObject* window, bool remove = false, bool atHead = false);
  virtual void UnhookAllWindows();
  bool IsHookedWindow(QObject* window) const;
  QList<QObject*> GetHookedWindows() const;

  // Bit 0: detailed dispatch. The other bits belong to derived classes.
  std::uint8_t m_flags = 0;
};

}  // namespace velto::toolkit
