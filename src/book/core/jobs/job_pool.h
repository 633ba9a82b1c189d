#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

// A fixed number of worker threads that run tasks, the highest priority first and in order of submission within a
// priority. Tasks never wait for one another or for the GUI thread, so a bounded pool cannot deadlock.
//
// Threads: submit from any thread; one mutex guards the queue.
class JobPool {
 public:
  explicit JobPool(int threads);
  // Runs what is queued, then joins the workers.
  ~JobPool();
  JobPool(const JobPool&) = delete;
  JobPool& operator=(const JobPool&) = delete;

  // The process's pool for the books' background work.
  static JobPool& Shared();

  void Submit(int priority, std::function<void()> task);
  // Runs every task, on the calling thread and on the workers that are free, at a priority above every job; returns
  // when all have run.
  void RunAll(std::vector<std::function<void()>> tasks);

  int ThreadCount() const { return static_cast<int>(workers_.size()); }

 private:
  struct Task {
    int priority;
    std::uint64_t order;
    std::function<void()> run;
    bool operator<(const Task& other) const {
      return priority != other.priority ? priority < other.priority : order > other.order;
    }
  };

  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::priority_queue<Task> queue_;
  std::uint64_t submitted_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};
