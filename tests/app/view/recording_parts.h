/*
 * Records the order in which calls reach layers and a tool. The parts of a test append text to one
 * log that the test owns, so calls to different parts can be compared in a single sequence, and
 * the log must outlive them. What a layer consumes is set by its public flags.
 */
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "app/view/layer/layer_base.h"
#include "app/view/tool/tool_base.h"

namespace viewtest {

// A layer that writes what it was offered into a shared log and consumes what the test tells it to.
class RecordingLayer : public CLayerBase {
 public:
  // The base gets null for its two pointers, and no override here needs them.
  RecordingLayer(QString name, std::vector<std::string>& log)
      : CLayerBase(std::move(name), nullptr, nullptr), log_(log) {}

  bool consumeMouse = false;
  bool consumeNotify = false;
  bool consumeKeys = false;
  bool canCopy = false;

  bool OnLButtonDown(const ViewMouse&) override { return note("down", consumeMouse); }
  bool OnLButtonUp(const ViewMouse&) override { return note("up", consumeMouse); }
  bool OnBookNotify(BookNotification code, const NotifyArg&) override {
    return note("notify " + std::to_string(static_cast<int>(code)), consumeNotify);
  }
  bool PreTranslateMessage(QKeyEvent&) override { return note("filter", consumeKeys); }
  bool OnTimer(int id) override { return note("timer " + std::to_string(id), false); }
  void Draw(QPainter&) override { note("draw", false); }
  void OnEditDeselect() override { note("deselect", false); }
  void OnEditCopy() override { note("copy", false); }
  // A const query that is not logged, so asking leaves no trace in the expected sequence.
  bool CanEdit(EditKind kind) const override { return kind == EditKind::kCopy && canCopy; }

 private:
  bool note(const std::string& what, bool answer) {
    // A layer named "a" that gets a press logs "a down".
    log_.push_back(name().toStdString() + " " + what);
    return answer;
  }
  std::vector<std::string>& log_;
};

// A tool that logs the same way; the base's left-button handlers consume unless told otherwise.
class RecordingTool : public CToolBase {
 public:
  // With alive given, the flag is true from construction to destruction, so a test can see when
  // the tool is destroyed without touching it; the flag must outlive the tool.
  RecordingTool(int id, std::vector<std::string>& log, bool* alive = nullptr)
      : CToolBase(nullptr, nullptr, id), log_(log), alive_(alive) {
    if (alive_) *alive_ = true;
  }
  ~RecordingTool() override {
    if (alive_) *alive_ = false;
  }

  void Activate() override { log_.push_back("tool activate"); }
  void Deactivate() override { log_.push_back("tool deactivate"); }
  bool OnLButtonDown(const ViewMouse& mouse) override {
    log_.push_back("tool down");
    // Logged first, then the base decides whether the press is consumed.
    return CToolBase::OnLButtonDown(mouse);
  }
  bool OnBookNotify(BookNotification code, const NotifyArg&) override {
    log_.push_back("tool notify " + std::to_string(static_cast<int>(code)));
    return false;
  }
  void Draw(QPainter&) override { log_.push_back("tool draw"); }

 private:
  std::vector<std::string>& log_;
  bool* alive_;
};

}  // namespace viewtest
