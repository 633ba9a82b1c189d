#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

class CPDFAnnotList;
class JobPool;

// The count of every page's annotations that a reader book makes as it opens, run on a worker of the shared pool
// so that the first page does not wait for the lists of all the others. The count builds each page's list as it
// goes, which is what later readers of the pages find made.
//
// Threads: Start, Stop and Wait run on the GUI thread. The worker reads the stop flag and goes through the list,
// whose own locks guard it, one page at a time; each run's lock guards that run's state and its result, which the
// job and the queued task share.
class AnnotCountJob {
 public:
  explicit AnnotCountJob(CPDFAnnotList& list);
  AnnotCountJob(CPDFAnnotList& list, JobPool& pool);
  // Stops a run and waits for its worker.
  ~AnnotCountJob();
  AnnotCountJob(const AnnotCountJob&) = delete;
  AnnotCountJob& operator=(const AnnotCountJob&) = delete;

  // Starts a new count, after stopping one that still runs.
  void Start();
  // Makes a run end before its next page and returns once its worker has left the list; a run that has not started
  // yet is dropped at once.
  void Stop();
  // Returns once no run is left: the total of the last run, or none when it was stopped or none was started.
  std::optional<int> Wait();

 private:
  static constexpr std::chrono::microseconds kPause{200};

  struct Run {
    std::mutex lock;
    std::condition_variable endedChanged;
    std::atomic<bool> stopping{false};
    bool started = false;
    bool ended = false;
    std::optional<int> total;
  };

  static void count(Run& run, CPDFAnnotList& list);

  CPDFAnnotList& list_;
  JobPool& pool_;
  std::shared_ptr<Run> run_;
};
