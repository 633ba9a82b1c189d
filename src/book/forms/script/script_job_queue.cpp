#include "book/forms/script/script_job_queue.h"

#include <js/CallAndConstruct.h>
#include <js/Exception.h>
#include <js/Realm.h>

#include <utility>

// What the debugger sets aside while it runs code of its own; the queue's jobs come back when it is done.
class ScriptJobQueue::Saved final : public JS::JobQueue::SavedJobQueue {
 public:
  Saved(JSContext* cx, ScriptJobQueue& queue)
      : queue_(queue), jobs_(cx, std::move(queue.jobs_.get())), next_(queue.next_), draining_(queue.draining_) {
    queue_.jobs_.get().clear();
    queue_.next_ = 0;
    queue_.draining_ = false;
  }
  ~Saved() override {
    queue_.jobs_.get() = std::move(jobs_.get());
    queue_.next_ = next_;
    queue_.draining_ = draining_;
  }
  Saved(const Saved&) = delete;
  Saved& operator=(const Saved&) = delete;

 private:
  ScriptJobQueue& queue_;
  JS::PersistentRooted<Jobs> jobs_;
  std::size_t next_;
  bool draining_;
};

ScriptJobQueue::ScriptJobQueue(JSContext* cx, MayRun mayRun, Failed failed)
    : jobs_(cx, Jobs()), mayRun_(std::move(mayRun)), failed_(std::move(failed)) {}

JSObject* ScriptJobQueue::getIncumbentGlobal(JSContext* cx) { return JS::CurrentGlobalOrNull(cx); }

bool ScriptJobQueue::enqueuePromiseJob(JSContext* cx, JS::HandleObject, JS::HandleObject job, JS::HandleObject,
                                       JS::HandleObject) {
  // A job that could never run is not kept.
  if (!mayRun_(JS::GetObjectRealmOrNull(job))) return true;
  if (jobs_.get().append(job.get())) return true;
  JS_ReportOutOfMemory(cx);
  return false;
}

void ScriptJobQueue::runJobs(JSContext* cx) {
  if (draining_) return;
  draining_ = true;
  next_ = 0;
  JS::RootedObject job(cx);
  JS::RootedValue ignored(cx);
  // Jobs queued meanwhile go to the end and run in this same pass.
  while (next_ < jobs_.get().length()) {
    job = jobs_.get()[next_++];
    // The realm may have been stopped since the job was queued: the job is dropped unrun.
    if (!mayRun_(JS::GetObjectRealmOrNull(job))) continue;
    JSAutoRealm in(cx, job);
    if (!JS::Call(cx, JS::UndefinedHandleValue, job, JS::HandleValueArray::empty(), &ignored) &&
        JS_IsExceptionPending(cx))
      failed_();
  }
  jobs_.get().clear();
  next_ = 0;
  draining_ = false;
}

bool ScriptJobQueue::empty() const { return waiting() == 0; }

std::size_t ScriptJobQueue::waiting() const { return jobs_.get().length() - next_; }

void ScriptJobQueue::dropJobsOf(JS::Realm* realm) {
  Jobs& jobs = jobs_.get();
  std::size_t kept = next_;
  for (std::size_t i = next_; i < jobs.length(); ++i)
    if (JS::GetObjectRealmOrNull(jobs[i]) != realm) jobs[kept++] = jobs[i];
  jobs.shrinkTo(kept);
}

void ScriptJobQueue::clear() {
  jobs_.get().clear();
  next_ = 0;
}

js::UniquePtr<JS::JobQueue::SavedJobQueue> ScriptJobQueue::saveJobQueue(JSContext* cx) {
  auto saved = js::MakeUnique<Saved>(cx, *this);
  if (!saved) JS_ReportOutOfMemory(cx);
  return saved;
}
