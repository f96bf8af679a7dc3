#pragma once
// Reads the current time from the "date" header of a well-known web server instead of the device
// clock. The two addresses are settings (Configuration/NetworkTime); the result is only logged.
#include <functional>
#include <string>

#include "core/date_time.h"
#include "core/singleton.h"

struct NetworkTimeSettings {
  std::string firstUrl;
  std::string fallbackUrl;  // asked only when the first answers with an HTTP error status
  ENGINE_REFLECT(NetworkTimeSettings)
};

class TimeManager : public SingletonMono<TimeManager> {
  ENGINE_COMPONENT(TimeManager)
 public:
  static constexpr double kRequestTimeoutSeconds = 10.0;

  DateTime currentTime;  // local; set by the last successful probe
  bool check = false;    // the last probe succeeded
  engine::Coroutine startTime;

  // Its own creation step: no duplicate check; starts one probe.
  void Awake() override;
  // Starts a probe that logs "Current time ..." when it succeeds.
  void UpdateTime();
  // The probe; calls `callBack` with `check` when it ends, on every path.
  engine::Routine GetTime(std::function<void(bool)> callBack);
};
