#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/base/error.h"

// Records every error report while it lives, and puts back the callback it replaced. Thread-safe: a worker may still
// be inside the callback after the recorder is gone, so the callback owns what it writes to.
class ErrorRecorder {
 public:
  struct Report {
    ErrorCategory category;
    std::int64_t position;
    std::string message;
  };

  ErrorRecorder() {
    previous_ = setErrorCallback([log = log_](ErrorCategory category, std::int64_t position, std::string_view message) {
      std::lock_guard lock(log->mutex);
      log->reports.push_back({category, position, std::string(message)});
    });
  }
  ~ErrorRecorder() { setErrorCallback(std::move(previous_)); }
  ErrorRecorder(const ErrorRecorder&) = delete;
  ErrorRecorder& operator=(const ErrorRecorder&) = delete;

  std::vector<Report> reports() const {
    std::lock_guard lock(log_->mutex);
    return log_->reports;
  }
  std::vector<std::string> messages() const {
    std::lock_guard lock(log_->mutex);
    std::vector<std::string> result;
    for (const Report& r : log_->reports) result.push_back(r.message);
    return result;
  }
  bool empty() const {
    std::lock_guard lock(log_->mutex);
    return log_->reports.empty();
  }
  void clear() {
    std::lock_guard lock(log_->mutex);
    log_->reports.clear();
  }

 private:
  struct Log {
    std::mutex mutex;
    std::vector<Report> reports;
  };
  std::shared_ptr<Log> log_ = std::make_shared<Log>();
  ErrorCallback previous_;
};
