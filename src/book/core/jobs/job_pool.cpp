#include "book/core/jobs/job_pool.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "book/core/jobs/book_job.h"

JobPool::JobPool(int threads) {
  const int count = std::max(threads, 1);
  workers_.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) workers_.emplace_back([this] { work(); });
}

JobPool::~JobPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

JobPool& JobPool::Shared() {
  // Enough workers to keep a page and its tiles moving while leaving the GUI thread a core of its own.
  static JobPool pool(static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 3u, 9u)) - 1);
  return pool;
}

void JobPool::Submit(int priority, std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push(Task{priority, submitted_++, std::move(task)});
  }
  wake_.notify_one();
}

void JobPool::RunAll(std::vector<std::function<void()>> tasks) {
  if (tasks.empty()) return;
  // The tasks are taken by index by this thread and by helpers on the workers. A helper that starts after the last
  // task was taken returns at once; the state lives as long as the last helper.
  struct Batch {
    std::vector<std::function<void()>> tasks;
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable done;
    std::size_t finished = 0;

    void drain() {
      for (std::size_t i; (i = next.fetch_add(1)) < tasks.size();) {
        tasks[i]();
        std::lock_guard lock(mutex);
        if (++finished == tasks.size()) done.notify_all();
      }
    }
  };
  auto batch = std::make_shared<Batch>();
  batch->tasks = std::move(tasks);
  const std::size_t helpers = std::min(batch->tasks.size() - 1, workers_.size());
  for (std::size_t i = 0; i < helpers; ++i) Submit(job_priority::kImmediate, [batch] { batch->drain(); });
  batch->drain();
  std::unique_lock lock(batch->mutex);
  batch->done.wait(lock, [&] { return batch->finished == batch->tasks.size(); });
}

void JobPool::work() {
  for (;;) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      task = std::move(const_cast<Task&>(queue_.top()));
      queue_.pop();
    }
    task.run();
  }
}
