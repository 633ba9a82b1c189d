#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/base/error.h"

// Records every error report while it lives, and puts back the callback it replaced. Thread-safe.
class ErrorRecorder {
 public:
  struct Report {
    ErrorCategory category;
    std::int64_t position;
    std::string message;
  };

  ErrorRecorder() {
    previous_ = setErrorCallback([this](ErrorCategory category, std::int64_t position, std::string_view message) {
      std::lock_guard lock(mutex_);
      reports_.push_back({category, position, std::string(message)});
    });
  }
  ~ErrorRecorder() { setErrorCallback(std::move(previous_)); }
  ErrorRecorder(const ErrorRecorder&) = delete;
  ErrorRecorder& operator=(const ErrorRecorder&) = delete;

  std::vector<Report> reports() const {
    std::lock_guard lock(mutex_);
    return reports_;
  }
  std::vector<std::string> messages() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> result;
    for (const Report& r : reports_) result.push_back(r.message);
    return result;
  }
  bool empty() const {
    std::lock_guard lock(mutex_);
    return reports_.empty();
  }
  void clear() {
    std::lock_guard lock(mutex_);
    reports_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Report> reports_;
  ErrorCallback previous_;
};
