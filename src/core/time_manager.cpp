/*
 * Learns the current time from the Date header of a web server's reply. Awake and UpdateTime start
 * the GetTime coroutine, which sends a request through Send, waits on the shared Pending record
 * and may try a second address. The outcome is left in currentTime and check; currentTime is fresh
 * from the latest probe only while check is true.
 */
#include "core/time_manager.h"

#include <cstdio>
#include <memory>

#include "core/http_date.h"
#include "platform/net/http.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/content.h"
#include "platform/runtime/log.h"

ENGINE_DEFINE_RECORD(NetworkTimeSettings, firstUrl, fallbackUrl)
ENGINE_DEFINE_COMPONENT(TimeManager, engine::Component, check)

namespace {

// One request in flight; shared with the HTTP callback, which may outlive the probe.
struct Pending {
  bool done = false;
  engine::HttpResponse response;
};

std::shared_ptr<Pending> Send(const std::string& url) {
  auto p = std::make_shared<Pending>();
  engine::HttpClient::Get(url, TimeManager::kRequestTimeoutSeconds, [p](const engine::HttpResponse& r) {
    // The response is stored before done is set, since done is what the waiting coroutine tests.
    p->response = r;
    p->done = true;
  });
  return p;
}

std::string InvariantText(const DateTime& t) {
  char buf[32];
  // Month comes first: 5 March 2024 prints as "03/05/2024 14:07:09".
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", t.month, t.day, t.year, t.hour, t.minute, t.second);
  return buf;
}

}  // namespace

void TimeManager::Awake() {
  check = false;
  UpdateTime();
}

void TimeManager::UpdateTime() {
  engine::Ref<TimeManager> self(this);
  // The callback holds a Ref, so it logs nothing if the manager is gone by then.
  StartCoroutine(GetTime([self](bool ok) {
    if (ok && self) engine::LogInfo("Current time " + InvariantText(self->currentTime));
  }));
}

engine::Routine TimeManager::GetTime(std::function<void(bool)> callBack) {
  // A failed probe must never report an earlier success.
  check = false;
  auto settings = engine::Resources::Load<NetworkTimeSettings>("Configuration/NetworkTime");
  if (!settings || settings->firstUrl.empty()) {
    engine::LogError("[TimeManager] no server address in Configuration/NetworkTime");
    if (callBack) callBack(check);
    co_return;
  }
  auto first = Send(settings->firstUrl);
  // Waits are built as named values: this compiler mishandles temporaries with captures in co_await.
  engine::WaitUntil firstDone{[first] { return first->done; }};
  co_await firstDone;
  // Points into first or second, whose shared pointers keep the response alive across the waits
  // below; null means no usable reply.
  const engine::HttpResponse* answer = nullptr;
  std::shared_ptr<Pending> second;
  // The fallback is tried only when the first server replied with an error status. A network error
  // ends the probe without a second request.
  if (!first->response.networkError) {
    if (first->response.isHttpError()) {
      if (!settings->fallbackUrl.empty()) {
        second = Send(settings->fallbackUrl);
        engine::WaitUntil secondDone{[second] { return second->done; }};
        co_await secondDone;
        if (!second->response.networkError && !second->response.isHttpError()) answer = &second->response;
      }
    } else {
      answer = &first->response;
    }
  }
  if (answer) {
    auto header = answer->headers.find("date");  // header names are stored lower-case
    // A missing header is passed on as empty text.
    std::string text = header == answer->headers.end() ? std::string() : header->second;
    co_await engine::WaitForSecondsRealtime{0.1f};
    if (auto utc = ParseHttpDate(text)) {
      // The header gives UTC while currentTime is kept in local time. It is written before check
      // is set, so a true check vouches for it.
      currentTime = utc->ToLocalTime();
      check = true;
    } else {
      engine::LogWarning("[TimeManager] the server's date header \"" + text + "\" cannot be read");
    }
  }
  // Runs on failure too, as on the early exit above, so the caller hears of either outcome.
  if (callBack) callBack(check);
}
