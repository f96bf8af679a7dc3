/*
 * Runs HTTP GET requests on worker threads and hands the answers back through callbacks on the
 * thread that polls the runtime's frame. Submit records a job, a worker fills in its response, and
 * Deliver removes finished jobs and calls their callbacks, at the earliest in the frame after the
 * request. A watchdog thread stops requests that pass their overall deadline. One mutex guards the
 * job lists, the active clients and the flags; it is released while a request runs and while
 * callbacks run.
 */
#include "platform/net/http.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/runtime/app_options.h"
#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "platform/runtime/time.h"

namespace engine {

using Clock = std::chrono::steady_clock;

namespace {

// Outside input: a body past this size is refused rather than held in memory.
constexpr uint64_t kMaxBody = 64ull << 20;
constexpr int kWorkers = 4;

// Shared by the job list, the queue and the worker. The worker writes response and finished under
// the module's mutex, and Deliver reads the response only after seeing finished.
struct Job {
  int64_t frame = 0;
  std::string url;
  double timeout = 0;
  std::function<void(const HttpResponse&)> done;
  HttpResponse response;
  bool finished = false;
  bool discarded = false;  // started before a runtime reset: finishes, but is never delivered
};

// The client lives on the stack of Perform, so the pointer is good only while the entry is in
// active_ and the mutex is held.
struct Active {
  httplib::Client* client;
  Clock::time_point deadline;
  bool expired = false;
};

std::string Authority(const ParsedUrl& u) {
  bool v6 = u.host.find(':') != std::string::npos;
  return u.scheme + "://" + (v6 ? "[" + u.host + "]" : u.host) + ":" + std::to_string(u.port);
}

class HttpModule;
// Lets the exit handler find the module without creating one when no request was ever made.
std::atomic<HttpModule*> g_module{nullptr};

class HttpModule : public Module {
 public:
  static HttpModule& Get() {
    static HttpModule* m = new HttpModule();  // the runtime keeps a pointer to it for the process
    g_module = m;
    return *m;
  }

  void Submit(const std::string& url, double timeout, std::function<void(const HttpResponse&)> done) {
    auto job = std::make_shared<Job>();
    job->frame = Time::frameCount();
    job->url = url;
    // NaN and non-positive values take the default; a day bounds the rest (and the clock arithmetic).
    job->timeout = timeout > 0 ? std::min(timeout, 86400.0) : HttpClient::kDefaultTimeout;
    job->done = std::move(done);
    std::lock_guard lock(mutex_);
    // After shutdown the request is dropped and its callback is never called.
    if (stop_) return;
    if (Options().offline) {
      // A run told it has no network sends nothing; the answer comes as the same frame rule gives it.
      job->response.networkError = true;
      job->response.error = "no network (--offline)";
      job->finished = true;
      // Goes into jobs_ but not into queue_, so no worker or thread is involved and Deliver finds
      // it already finished.
      jobs_.push_back(job);
      return;
    }
    // Threads start with the first request that needs them; a run without requests has none.
    if (workers_.empty()) {
      for (int i = 0; i < kWorkers; ++i) workers_.emplace_back([this] { WorkerLoop(); });
      watchdog_ = std::thread([this] { WatchdogLoop(); });
    }
    jobs_.push_back(job);
    queue_.push_back(job);
    workCv_.notify_one();
  }

  void InputPoll() override { Deliver(false); }

  // Requests in flight are not interrupted. Their jobs stay listed until the worker is done, then
  // Deliver removes them without a callback.
  void OnReset() override {
    std::lock_guard lock(mutex_);
    for (auto& j : jobs_) j->discarded = true;
  }

  // Without `all`, only jobs from earlier frames qualify: one submitted in frame 7 is answered in
  // the poll of frame 8 or later. With `all`, jobs of the current frame qualify too, and the call
  // waits for them.
  void Deliver(bool all) {
    int64_t frame = Time::frameCount();
    auto eligible = [&](const Job& j) { return all || j.frame < frame; };
    std::vector<std::shared_ptr<Job>> ready;
    {
      std::unique_lock lock(mutex_);
      bool deterministic = deterministic_.value_or(Options().headless);
      if (deterministic || all) {
        // In deterministic mode the frame stops here until every eligible job is finished, so the
        // frame of an answer doesn't depend on network speed. The wait releases the mutex, which
        // the workers need to publish results. Discarded jobs are not waited for.
        doneCv_.wait(lock, [&] {
          for (auto& j : jobs_)
            if (!j->discarded && eligible(*j) && !j->finished) return false;
          return true;
        });
      }
      std::erase_if(jobs_, [&](const std::shared_ptr<Job>& j) {
        if (!j->finished || !(j->discarded || eligible(*j))) return false;
        if (!j->discarded) ready.push_back(j);
        return true;
      });
    }
    // Callbacks run after the mutex is released, since they may call HttpClient::Get or Pending,
    // which lock it. The jobs have already left the list, so a nested WaitAll can't deliver them
    // twice.
    for (auto& j : ready) {
      if (!j->done) continue;
      try {
        j->done(j->response);
      } catch (const std::exception& e) {
        LogError(Str("HTTP: a response callback failed: ", e.what()));
      } catch (...) {
        LogError("HTTP: a response callback failed");
      }
    }
  }

  void SetDeterministic(bool on) {
    std::lock_guard lock(mutex_);
    deterministic_ = on;
  }

  // Includes jobs that are finished but not yet delivered.
  int Pending() {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& j : jobs_) n += !j->discarded;
    return n;
  }

  // Stops the running clients so that workers blocked on the network return, and wakes the idle
  // threads. The joins come after the lock is released, because each worker needs the mutex to end
  // its job. Queued jobs are not started.
  void Shutdown() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      for (auto& [id, a] : active_) a.client->stop();
      workCv_.notify_all();
      watchCv_.notify_all();
    }
    for (auto& t : workers_) t.join();
    if (watchdog_.joinable()) watchdog_.join();
  }

 private:
  HttpModule() { Runtime::Get().AddModule(this, -50); }

  void WorkerLoop() {
    for (;;) {
      std::shared_ptr<Job> job;
      {
        std::unique_lock lock(mutex_);
        workCv_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        job = queue_.front();
        queue_.pop_front();
      }
      // Runs without the mutex, so a slow request holds up neither the other workers nor the game
      // thread.
      HttpResponse r = Perform(*job);
      std::lock_guard lock(mutex_);
      job->response = std::move(r);
      job->finished = true;
      doneCv_.notify_all();
    }
  }

  // Stops requests that ran past their deadline; the per-operation time-outs of the library alone
  // would let a slow server stretch one request much longer.
  void WatchdogLoop() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      // Sleeps until the nearest deadline, but for one second at most. With deadlines 0.3 s and 5
      // s away it wakes after 0.3 s; a newly registered request wakes it early through watchCv_.
      Clock::time_point next = Clock::now() + std::chrono::seconds(1);
      Clock::time_point now = Clock::now();
      for (auto& [id, a] : active_) {
        if (a.expired) continue;
        if (a.deadline <= now) {
          // Set before the stop, so that Perform can tell a timeout from another broken
          // connection.
          a.expired = true;
          a.client->stop();
        } else if (a.deadline < next) {
          next = a.deadline;
        }
      }
      watchCv_.wait_until(lock, next);
    }
  }

  // Makes one request from start to end on a worker thread. Failures come back in the response:
  // networkError when there was no HTTP answer, plus timedOut when the deadline was the cause.
  HttpResponse Perform(const Job& job) {
    HttpResponse r;
    ParsedUrl u;
    std::string error;
    if (!ParseHttpUrl(job.url, u, error)) {
      r.networkError = true;
      r.error = error;
      return r;
    }
    httplib::Client client(Authority(u));
    if (u.scheme == "https") {
      client.set_ca_cert_path(HttpClient::kCaBundle);
      client.enable_server_certificate_verification(true);
    }
    auto limit = std::chrono::duration<double>(job.timeout);
    auto sec = static_cast<time_t>(job.timeout);
    // The fraction of the time-out in microseconds: 2.5 s becomes 2 and 500000.
    auto usec = static_cast<time_t>((job.timeout - static_cast<double>(sec)) * 1e6);
    client.set_connection_timeout(sec, usec);
    client.set_read_timeout(sec, usec);
    client.set_write_timeout(sec, usec);
    client.set_follow_location(true);
    // Fixed once before the request, so connecting, redirects and the body all share the same
    // time.
    Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(limit);
    uint64_t id;
    {
      std::lock_guard lock(mutex_);
      id = nextActive_++;
      active_[id] = Active{&client, deadline};
      watchCv_.notify_all();
    }
    bool tooLarge = false;
    // Called as the body arrives; returning false cancels the transfer. A body of exactly kMaxBody
    // bytes, 67108864, still passes.
    auto result = client.Get(u.target, [&](uint64_t current, uint64_t) {
      if (current > kMaxBody) {
        tooLarge = true;
        return false;
      }
      return Clock::now() < deadline;
    });
    bool expired;
    {
      std::lock_guard lock(mutex_);
      // Reading the flag and removing the entry under one lock means the watchdog can't reach the
      // client after this block, when it is about to be destroyed.
      expired = active_[id].expired;
      active_.erase(id);
    }
    // Any HTTP answer counts as a result, so a 404 keeps its status, headers and body, with
    // networkError false and error set.
    if (result) {
      r.status = result->status;
      r.body = std::move(result->body);
      for (const auto& [k, v] : result->headers) {
        std::string key = ToLower(k);
        auto it = r.headers.find(key);
        // Names are lower-cased, so lookups need lower case. A header sent twice, with values a
        // and b, becomes "a, b".
        if (it == r.headers.end()) r.headers.emplace(key, v);
        else it->second += ", " + v;
      }
      if (r.status >= 400) r.error = Str("HTTP status ", r.status);
      return r;
    }
    r.networkError = true;
    httplib::Error e = result.error();
    std::string where = u.scheme + "://" + u.host;  // never the query: it may carry keys
    // Checked first, because a transfer cancelled for its size may also have passed the deadline
    // by now.
    if (tooLarge) {
      r.error = Str("GET ", where, ": response larger than ", kMaxBody, " bytes");
    } else if (expired || Clock::now() >= deadline || e == httplib::Error::ConnectionTimeout) {
      r.timedOut = true;
      r.error = Str("GET ", where, ": timed out after ", FormatDouble(job.timeout), " s");
    } else if (e == httplib::Error::SSLServerVerification) {
      r.error = Str("GET ", where, ": server certificate not trusted");
    } else {
      r.error = Str("GET ", where, ": ", httplib::to_string(e));
    }
    return r;
  }

  std::mutex mutex_;
  std::condition_variable workCv_, doneCv_, watchCv_;
  std::deque<std::shared_ptr<Job>> queue_;
  std::vector<std::shared_ptr<Job>> jobs_;  // started, not yet delivered, in starting order
  std::map<uint64_t, Active> active_;
  uint64_t nextActive_ = 0;
  std::vector<std::thread> workers_;
  std::thread watchdog_;
  bool stop_ = false;
  std::optional<bool> deterministic_;  // unset: follows Options().headless
};

// Joins the workers before the process tears down the libraries they use.
struct ShutdownAtExit {
  // Runs during static destruction; the pointer is null if the module was never used.
  ~ShutdownAtExit() {
    if (HttpModule* m = g_module.load()) m->Shutdown();
  }
} g_shutdown;

bool Bad(std::string& error, const std::string& why) {
  error = why;
  return false;
}

}  // namespace

bool ParseHttpUrl(const std::string& url, ParsedUrl& out, std::string& error) {
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7f) return Bad(error, "URL holds a space, control character or non-ASCII byte");
  size_t colon = url.find("://");
  if (colon == std::string::npos) return Bad(error, "not an absolute URL");
  ParsedUrl u;
  u.scheme = ToLower(url.substr(0, colon));
  if (u.scheme != "http" && u.scheme != "https") return Bad(error, "unsupported scheme \"" + u.scheme + "\"");
  size_t start = colon + 3;
  // The host part ends at the first of these, so a query may follow it with no slash between.
  size_t end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (authority.find('@') != std::string::npos) return Bad(error, "credentials in URLs are not accepted");
  std::string portText;
  if (!authority.empty() && authority[0] == '[') {
    size_t close = authority.find(']');
    if (close == std::string::npos) return Bad(error, "unclosed IPv6 address");
    u.host = authority.substr(1, close - 1);
    std::string rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') return Bad(error, "junk after IPv6 address");
      portText = rest.substr(1);
    }
  } else {
    size_t p = authority.rfind(':');
    u.host = authority.substr(0, p);
    if (p != std::string::npos) portText = authority.substr(p + 1);
  }
  if (u.host.empty()) return Bad(error, "no host");
  u.port = u.scheme == "https" ? 443 : 80;
  // An empty port, as in "host:", keeps the scheme's default.
  if (!portText.empty()) {
    auto port = ParseInt(portText);
    // The digit check also refuses forms such as "+80", whatever ParseInt makes of them.
    if (!port || *port < 1 || *port > 65535 || portText.find_first_not_of("0123456789") != std::string::npos)
      return Bad(error, "bad port \"" + portText + "\"");
    u.port = *port;
  }
  std::string target = end == std::string::npos ? "" : url.substr(end);
  // The fragment is for the client alone and is not sent.
  if (size_t hash = target.find('#'); hash != std::string::npos) target.resize(hash);
  // A request target must begin with a slash: "?a=1" becomes "/?a=1".
  if (target.empty() || target[0] != '/') target = "/" + target;
  u.target = target;
  out = std::move(u);
  return true;
}

void HttpClient::Get(const std::string& url, double timeoutSeconds, std::function<void(const HttpResponse&)> done) {
  HttpModule::Get().Submit(url, timeoutSeconds, std::move(done));
}
void HttpClient::SetDeterministic(bool on) { HttpModule::Get().SetDeterministic(on); }
int HttpClient::Pending() { return HttpModule::Get().Pending(); }
// Blocks the caller until the listed requests are finished, then runs their callbacks. Requests
// that those callbacks start are left for a later delivery.
void HttpClient::WaitAll() { HttpModule::Get().Deliver(true); }

}  // namespace engine
