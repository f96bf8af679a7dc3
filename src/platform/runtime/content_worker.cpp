/*
 * Runs queued jobs one at a time on a background thread and hands their completions to the thread
 * that polls. A job's first function runs on the worker with the mutex released; its second is
 * parked until a poll swaps the list out and calls it. The queue, the parked list and the
 * in-flight count share one mutex, and one condition variable signals both new and finished work.
 */
#include "platform/runtime/content_worker.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/runtime/content.h"

// The worker thread of asynchronous content loads, and the frame's completion of them.
namespace engine {

namespace {

struct Worker {
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<std::pair<std::function<void()>, std::function<void()>>> queue;
  std::vector<std::function<void()>> finished;  // completions for the main thread
  // Counts jobs from queueing until a poll takes their completion, so it covers waiting, executing
  // and parked ones.
  int inFlight = 0;
  std::thread thread;
  bool stop = false;

  Worker() {
    // Started in the body because stop is declared after thread and must be initialised before Run
    // reads it.
    thread = std::thread([this] { Run(); });
  }
  ~Worker() {
    {
      std::lock_guard l(mutex);
      stop = true;
    }
    cv.notify_all();
    thread.join();
  }
  void Run() {
    for (;;) {
      std::pair<std::function<void()>, std::function<void()>> job;
      {
        std::unique_lock l(mutex);
        cv.wait(l, [this] { return stop || !queue.empty(); });
        // Stop wins over a non-empty queue: jobs still waiting at shutdown are dropped, without
        // work or completion.
        if (stop) return;
        job = std::move(queue.front());
        queue.pop_front();
      }
      job.first();
      {
        std::lock_guard l(mutex);
        finished.push_back(std::move(job.second));
      }
      cv.notify_all();
    }
  }
};

Worker& TheWorker() {
  static Worker w;
  return w;
}

}  // namespace

namespace detail {

void QueueContentWork(std::function<void()> work, std::function<void()> done) {
  Worker& w = TheWorker();
  {
    std::lock_guard l(w.mutex);
    w.queue.emplace_back(std::move(work), std::move(done));
    w.inFlight++;
  }
  w.cv.notify_all();
}

}  // namespace detail

void Resources::QueueAsync(std::function<void()> work, std::function<void()> done) {
  detail::QueueContentWork(std::move(work), std::move(done));
}

namespace {
std::atomic<bool> g_deterministicAsync{true};
}

void Resources::SetDeterministicAsync(bool on) { g_deterministicAsync = on; }

void Resources::PollAsync() {
  Worker& w = TheWorker();
  std::vector<std::function<void()>> done;
  {
    std::unique_lock l(w.mutex);
    // An empty queue is not enough, since an executing job has already left it: with one executing
    // and two parked, 2 != 3 keeps waiting.
    if (g_deterministicAsync)
      w.cv.wait(l, [&w] { return w.queue.empty() && static_cast<int>(w.finished.size()) == w.inFlight; });
    done.swap(w.finished);
    w.inFlight -= static_cast<int>(done.size());
  }
  // Runs unlocked, so a completion may queue another load without deadlocking.
  for (auto& d : done) d();
}

void Resources::WaitAllAsync() {
  Worker& w = TheWorker();
  for (;;) {
    {
      std::unique_lock l(w.mutex);
      w.cv.wait(l, [&w] { return w.queue.empty() && static_cast<int>(w.finished.size()) == w.inFlight; });
    }
    PollAsync();
    std::lock_guard l(w.mutex);
    if (w.inFlight == 0) return;
  }
}

int Resources::PendingAsync() {
  Worker& w = TheWorker();
  std::lock_guard l(w.mutex);
  return w.inFlight;
}

}  // namespace engine
