#pragma once

#include <js/GCVector.h>
#include <js/Promise.h>
#include <js/RootingAPI.h>
#include <jsapi.h>

#include <cstddef>
#include <functional>

// The promise jobs of every realm of the host's context, run in the order they came. A job belongs to the realm of
// its function; one whose realm may no longer run (its document closed, or its scripts stopped by the user) never
// runs: it is dropped when the host says so, and otherwise when its turn comes. GUI thread only, as the host.
class ScriptJobQueue final : public JS::JobQueue {
 public:
  // Whether a job of the realm may run now.
  using MayRun = std::function<bool(JS::Realm*)>;
  // Called in the realm of a job that failed, with its exception pending.
  using Failed = std::function<void()>;

  ScriptJobQueue(JSContext* cx, MayRun mayRun, Failed failed);
  ScriptJobQueue(const ScriptJobQueue&) = delete;
  ScriptJobQueue& operator=(const ScriptJobQueue&) = delete;

  JSObject* getIncumbentGlobal(JSContext* cx) override;
  bool enqueuePromiseJob(JSContext* cx, JS::HandleObject promise, JS::HandleObject job, JS::HandleObject allocationSite,
                         JS::HandleObject incumbentGlobal) override;
  // Runs the waiting jobs, and those they queue, until none waits; a call from inside a job returns at once.
  void runJobs(JSContext* cx) override;
  bool empty() const override;
  std::size_t waiting() const;
  // Drops the waiting jobs of the realm, so that none of them runs and the realm is not held for them.
  void dropJobsOf(JS::Realm* realm);
  void clear();

 private:
  using Jobs = JS::GCVector<JSObject*, 0, js::SystemAllocPolicy>;
  class Saved;
  js::UniquePtr<SavedJobQueue> saveJobQueue(JSContext* cx) override;

  JS::PersistentRooted<Jobs> jobs_;
  // While the jobs run: the first that has not run yet.
  std::size_t next_ = 0;
  bool draining_ = false;
  MayRun mayRun_;
  Failed failed_;
};
