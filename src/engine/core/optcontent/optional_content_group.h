#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/core/base/gstring.h"
#include "engine/core/object/object.h"

// What a group's usage dictionary says for one category.
enum class OCUsageState : std::uint8_t { Unset, On, Off };

// One optional content group, a layer (ISO 32000-1, 8.11.2). Its state is atomic: render workers read it while the
// GUI thread switches layers.
class OptionalContentGroup {
 public:
  OptionalContentGroup(Ref ref, GString name) : ref_(ref), name_(std::move(name)) {}
  OptionalContentGroup(const OptionalContentGroup&) = delete;
  OptionalContentGroup& operator=(const OptionalContentGroup&) = delete;

  // The group of dictionary dict, fetched from ref; null after a report when dict has no Name string.
  static std::unique_ptr<OptionalContentGroup> parse(const Object& dict, Ref ref);

  Ref getRef() const { return ref_; }
  const GString& getName() const { return name_; }
  OCUsageState getViewState() const { return viewState_; }
  OCUsageState getPrintState() const { return printState_; }
  OCUsageState getExportState() const { return exportState_; }

  // ON (true) or OFF.
  bool getState() const { return state_.load(std::memory_order_relaxed); }
  void setState(bool on) { state_.store(on, std::memory_order_relaxed); }

 private:
  Ref ref_;
  GString name_;
  OCUsageState viewState_ = OCUsageState::Unset;
  OCUsageState printState_ = OCUsageState::Unset;
  OCUsageState exportState_ = OCUsageState::Unset;
  std::atomic<bool> state_{true};
};
