/*
 * Answers analytics and remote-configuration calls locally, with outcomes and delays taken from
 * the SDK script. Events, properties and user ids go into a bounded in-memory queue and, one JSON
 * line each, into a log file. Asynchronous calls read the script when called and post their answer
 * through the SDK callback queue. Remote values take two steps: a fetch only stages a set, and an
 * activation makes it visible to lookups, which fall back to the defaults. One mutex guards all
 * the shared state, and callers' callbacks run with it released, so they may call back in here.
 */
#include "platform/sdk/analytics_sdk.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "platform/sdk/sdk_log.h"
#include "platform/sdk/sdk_script.h"

namespace engine::sdk {
namespace {

constexpr const char* kService = "analytics";
constexpr const char* kLogFile = "analytics.jsonl";

using Clock = std::chrono::system_clock;

// All fields are read and written with the mutex held; it is not recursive, so a function holding
// it must not call another one that locks.
struct State {
  std::mutex mutex;
  bool collection = true;
  std::deque<AnalyticsRecord> received;
  int checks = 0;
  int tokenRequests = 0;
  std::vector<std::function<void()>> continuations;
  // Remote configuration.
  std::map<std::string, std::string> defaults;
  // Being optional, it tells "nothing fetched" apart from "an empty set was fetched"; activating
  // the latter removes all active values.
  std::optional<std::map<std::string, std::string>> fetched;  // fetched, not yet activated
  std::map<std::string, std::string> active;
  ConfigInfo info;
  // Set only by a fetch that succeeded outside the cache; the cache age is measured from here, so
  // cached answers do not prolong it.
  std::optional<Clock::time_point> lastServerFetch;
  int fetches = 0;

  // The caller holds the mutex. The mutex also keeps State from being assigned as a whole, so a
  // new field has to be reset here by hand.
  void Clear() {
    collection = true;
    received.clear();
    checks = tokenRequests = fetches = 0;
    continuations.clear();
    defaults.clear();
    fetched.reset();
    active.clear();
    info = ConfigInfo();
    lastServerFetch.reset();
  }
};

// Drains the main-thread continuations right after the SDK worker's answers of the frame
// (priority -1000), so a headless run handles an answer in the frame it arrives.
class AnalyticsModule : public Module {
 public:
  State state;
  void InputPoll() override {
    std::vector<std::function<void()>> run;
    {
      std::lock_guard lock(state.mutex);
      // Taking the whole list out under the lock lets a continuation queue another one without
      // deadlock or disturbing the loop; the new one runs at the next poll.
      run.swap(state.continuations);
    }
    for (auto& c : run) c();
  }
  // Continuations still waiting at a reset are dropped without being run.
  void OnReset() override {
    std::lock_guard lock(state.mutex);
    state.Clear();
  }
};

// The module is built and registered once, on first use, and is never deleted, so the state stays
// valid for threads that are still calling at exit.
AnalyticsModule& Module_() {
  static AnalyticsModule* m = [] {
    auto* r = new AnalyticsModule();
    Runtime::Get().AddModule(r, -990);
    return r;
  }();
  return *m;
}
State& S() { return Module_().state; }

const bool kRegistered = (Module_(), true);

// The caller holds the mutex. The limit is shared by all kinds, so a run of property records can
// push out older events.
void Keep(State& s, AnalyticsRecord r) {
  s.received.push_back(std::move(r));
  while (s.received.size() > AnalyticsSdk::kKeptRecords) s.received.pop_front();
}

// An array rather than an object keyed by name keeps the order of the parameters and any repeated
// names. The type tag tells a reader that a text such as a NaN was a double.
Json ParamsJson(const std::vector<Parameter>& params) {
  Json a = Json::array();
  for (const Parameter& p : params) {
    Json o = Json::object();
    o["name"] = p.name;
    if (auto* t = std::get_if<std::string>(&p.value)) {
      o["type"] = "string";
      o["value"] = *t;
    } else if (auto* i = std::get_if<int64_t>(&p.value)) {
      o["type"] = "int";
      o["value"] = *i;
    } else {
      double d = std::get<double>(p.value);
      o["type"] = "double";
      // JSON has no NaN or infinity: those go as text.
      if (std::isfinite(d)) o["value"] = d;
      else o["value"] = FormatDouble(d);
    }
    a.push_back(std::move(o));
  }
  return a;
}

// Reads a duration from the script: a missing or non-numeric entry gives the fallback, a negative
// or non-finite one gives 0, and large ones are capped. So -5 becomes 0 and 100000 becomes 86400,
// while the text "10" yields the fallback.
double Seconds(const Json& service, const char* key, double fallback) {
  auto it = service.find(key);
  if (it == service.end() || !it->is_number()) return fallback;
  double v = it->get<double>();
  return std::isfinite(v) && v > 0 ? std::min(v, 86400.0) : 0;
}

// Turns a scripted value into the text that ConfigValue parses later: true becomes "true", 3
// becomes "3", null becomes an empty text, and a string loses its JSON quotes. Arrays and objects
// become compact JSON.
std::string RemoteText(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_number_integer()) return v.dump();
  if (v.is_number_float()) return FormatDouble(v.get<double>());
  if (v.is_null()) return "";
  // The replace handler substitutes invalid UTF-8; the library's default handler would throw on
  // it.
  return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Spells flags and numbers as RemoteText does, so a value parses the same whether it is a default
// or was fetched.
std::string DefaultText(const ConfigDefault& d) {
  if (auto* i = std::get_if<int64_t>(&d)) return Str(*i);
  if (auto* b = std::get_if<bool>(&d)) return *b ? "true" : "false";
  if (auto* x = std::get_if<double>(&d)) return FormatDouble(*x);
  return std::get<std::string>(d);
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

}  // namespace

// Writes one star per byte, so the length is kept: "abc" becomes "***", and a UTF-8 letter of two
// bytes gives two stars.
std::string MaskSecret(const std::string& secret) { return std::string(secret.size(), '*'); }

const char* DependencyStatusName(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    default: return "UnavailableOther";
  }
}

// Inverts DependencyStatusName by trying each number from 0 up to UnavailableOther, so a status
// numbered above that one would not be found. The match is case-sensitive.
std::optional<DependencyStatus> DependencyStatusFromName(const std::string& name) {
  for (int i = 0; i <= static_cast<int>(DependencyStatus::UnavailableOther); i++) {
    auto s = static_cast<DependencyStatus>(i);
    if (name == DependencyStatusName(s)) return s;
  }
  return std::nullopt;
}

const char* ValueSourceName(ValueSource s) {
  switch (s) {
    case ValueSource::DefaultValue: return "default";
    case ValueSource::RemoteValue: return "fetched";
    default: return "static";
  }
}

const char* FetchTaskStateName(FetchTaskState s) {
  switch (s) {
    case FetchTaskState::Faulted: return "faulted";
    case FetchTaskState::Canceled: return "cancelled";
    default: return "completed";
  }
}

// ---- AnalyticsSdk ------------------------------------------------------------------------------

void AnalyticsSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  const Json& script = SdkScript::Service(kService);
  std::string name = SdkScript::Text(kService, "dependencyStatus", "Available");
  std::optional<DependencyStatus> status = DependencyStatusFromName(name);
  if (!status) {
    LogWarning("[Analytics stand-in] unknown \"dependencyStatus\" \"" + name + "\"; UnavailableOther is used");
    status = DependencyStatus::UnavailableOther;
  }
  {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // Counted before the callback is tested, so a call without a callback still shows up in
    // DependencyChecks.
    ++s.checks;
  }
  if (!done) return;
  SdkCallbacks::Post([done = std::move(done), st = *status] { done(st); }, kService,
                     Seconds(script, "dependencyLatency", 0));
}

void AnalyticsSdk::SetAnalyticsCollectionEnabled(bool enabled) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.collection = enabled;
}

void AnalyticsSdk::LogEvent(const std::string& name, const std::vector<Parameter>& params) {
  {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // With collection off the event is neither kept nor written to the file, and turning it on
    // later does not bring it back.
    if (!s.collection) return;
    Keep(s, AnalyticsRecord{AnalyticsRecord::Kind::Event, name, params, {}});
  }
  // The line is built and written after the lock is released, so file work does not hold up other
  // threads. Two threads logging at once may therefore appear in the file in another order than in
  // the queue.
  Json line = Json::object();
  line["kind"] = "event";
  line["name"] = name;
  line["params"] = ParamsJson(params);
  detail::AppendJsonLine(kLogFile, line);
}

void AnalyticsSdk::SetUserProperty(const std::string& name, const std::string& value) {
  {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.collection) return;
    Keep(s, AnalyticsRecord{AnalyticsRecord::Kind::Property, name, {}, value});
  }
  Json line = Json::object();
  line["kind"] = "property";
  line["name"] = name;
  line["value"] = value;
  detail::AppendJsonLine(kLogFile, line);
}

void AnalyticsSdk::SetUserId(const std::string& userId) {
  {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.collection) return;
    // A user id has no name of its own, so it travels in the record's value field.
    Keep(s, AnalyticsRecord{AnalyticsRecord::Kind::UserId, {}, {}, userId});
  }
  Json line = Json::object();
  line["kind"] = "user_id";
  line["value"] = userId;
  detail::AppendJsonLine(kLogFile, line);
}

// The flag is ignored: the answer depends only on the script, with a fixed local token when the
// script gives none.
void AnalyticsSdk::GetInstallationsTokenAsync(bool, std::function<void(std::string)> done) {
  std::string token = SdkScript::Text(kService, "installationsToken", "");
  if (token.empty()) token = "local-installation-token";
  {
    State& s = S();
    std::lock_guard lock(s.mutex);
    ++s.tokenRequests;
  }
  if (!done) return;
  SdkCallbacks::Post([done = std::move(done), token] { done(token); }, kService);
}

void AnalyticsSdk::ContinueOnMainThread(std::function<void()> continuation) {
  // An empty function must not reach the queue, since calling it in InputPoll would throw and lose
  // the continuations after it.
  if (!continuation) return;
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.continuations.push_back(std::move(continuation));
}

std::vector<AnalyticsRecord> AnalyticsSdk::Received() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return {s.received.begin(), s.received.end()};
}

// Walks from the newest record back until n of the kind are found, then restores the order of
// arrival: for events A, B, C, D and n = 2 it collects D, C and returns C, D. Fewer come back when
// fewer are kept.
std::vector<AnalyticsRecord> AnalyticsSdk::Recent(AnalyticsRecord::Kind kind, size_t n) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  std::vector<AnalyticsRecord> out;
  for (auto it = s.received.rbegin(); it != s.received.rend() && out.size() < n; ++it)
    if (it->kind == kind) out.push_back(*it);
  std::reverse(out.begin(), out.end());
  return out;
}

bool AnalyticsSdk::CollectionEnabled() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.collection;
}

int AnalyticsSdk::DependencyChecks() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.checks;
}

int AnalyticsSdk::TokenRequests() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.tokenRequests;
}

// ---- ConfigValue -------------------------------------------------------------------------------

bool ConfigValue::BooleanValue() const {
  static const std::set<std::string> yes = {"1", "true", "t", "yes", "y", "on"};
  static const std::set<std::string> no = {"0", "false", "f", "no", "n", "off", ""};
  // Matching ignores case but not spaces: "ON" is true and an empty text is false, while "2" and "
  // true" throw.
  std::string l = Lower(data_);
  if (yes.count(l)) return true;
  if (no.count(l)) return false;
  throw ConfigFormatError("remote value \"" + data_ + "\" is not a flag");
}

int64_t ConfigValue::LongValue() const {
  std::string_view s = data_;
  std::string_view digits = s;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  // Checking the digits first rejects "+-5", which would otherwise pass as -5 once the plus is
  // skipped below.
  bool ok = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  int64_t v = 0;
  if (ok) {
    // std::from_chars accepts a leading minus but no plus, so only the plus is stepped over. "+42"
    // gives 42, and 9223372036854775808, one above the largest int64_t, throws.
    const char* first = s.data() + (s.front() == '+' ? 1 : 0);
    const char* last = s.data() + s.size();
    auto r = std::from_chars(first, last, v);
    ok = r.ec == std::errc() && r.ptr == last;  // out of range fails here
  }
  if (!ok) throw ConfigFormatError("remote value \"" + data_ + "\" is not a whole number");
  return v;
}

double ConfigValue::DoubleValue() const {
  // Text that trimming would shorten is refused, so " 1.5" throws although "1.5" parses.
  std::optional<double> v = data_.empty() || Trim(data_).size() != data_.size() ? std::nullopt : ParseDouble(data_);
  if (!v) throw ConfigFormatError("remote value \"" + data_ + "\" is not a number");
  return *v;
}

// ---- RemoteConfig ------------------------------------------------------------------------------

void RemoteConfig::SetDefaultsAsync(const std::vector<std::pair<std::string, ConfigDefault>>& defaults,
                                    std::function<void()> done) {
  std::map<std::string, std::string> texts;
  // When a key is given twice, the later entry wins.
  for (const auto& [key, value] : defaults) texts[key] = DefaultText(value);
  SdkCallbacks::Post(
      [texts = std::move(texts), done = std::move(done)]() mutable {
        {
          State& s = S();
          std::lock_guard lock(s.mutex);
          // Replaces the earlier defaults as a whole instead of merging, and only when the posted
          // job runs; until then lookups see the old ones.
          s.defaults = std::move(texts);
        }
        if (done) done();
      },
      kService);
}

void RemoteConfig::FetchAsync(double cacheExpirationSeconds, std::function<void(FetchTaskState)> done) {
  const Json& script = SdkScript::Service(kService);
  std::string outcome = SdkScript::Text(kService, "fetch", "success");
  static const std::set<std::string> known = {"success", "failure", "throttled", "pending", "invalid", "cancelled"};
  if (!known.count(outcome)) {
    LogWarning("[Analytics stand-in] unknown \"fetch\" outcome \"" + outcome + "\"; failure is used");
    outcome = "failure";
  }
  std::map<std::string, std::string> values;
  // With no "remote" object the set stays empty, and a successful fetch then stages that empty
  // set.
  if (auto it = script.find("remote"); it != script.end() && it->is_object())
    for (auto v = it->begin(); v != it->end(); ++v) values[v.key()] = RemoteText(v.value());
  double throttle = Seconds(script, "throttledSeconds", 3600);
  double latency = Seconds(script, "fetchLatency", 0);
  {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // Counts calls, including those later answered from the cache or ending in failure.
    ++s.fetches;
  }
  // The locals are gone when this runs, so everything is captured by value; mutable allows the
  // values to be moved out.
  SdkCallbacks::Post(
      [=, values = std::move(values), done = std::move(done)]() mutable {
        FetchTaskState task = FetchTaskState::Completed;
        {
          State& s = S();
          std::lock_guard lock(s.mutex);
          Clock::time_point now = Clock::now();
          // Decided when the answer runs, and ahead of the scripted outcome: with an expiration of
          // 600 and a success 100 seconds ago, the task completes even if the script says
          // "failure". An expiration of 0 never uses the cache.
          bool cached = cacheExpirationSeconds > 0 && s.lastServerFetch &&
                        now - *s.lastServerFetch < std::chrono::duration<double>(cacheExpirationSeconds);
          if (cached) {
            s.info.lastFetchStatus = LastFetchStatus::Success;
          } else if (outcome == "success") {
            // Overwrites a staged set that was never activated; lookups keep using the active one
            // until ActivateAsync.
            s.fetched = std::move(values);
            s.lastServerFetch = now;
            // An earlier failure reason and throttle end stay in the info, so they mean something
            // only alongside the status.
            s.info.lastFetchStatus = LastFetchStatus::Success;
            s.info.fetchTime = now;
          } else if (outcome == "pending") {
            // The task still ends as Completed here, so a caller has to look at Info() to learn
            // that the fetch is pending.
            s.info.lastFetchStatus = LastFetchStatus::Pending;
          } else if (outcome == "cancelled") {
            task = FetchTaskState::Canceled;  // the last fetch's info stays as it was
          } else {
            // A failed fetch leaves the staged set and the time of the last success alone, so
            // older values can still be activated.
            task = FetchTaskState::Faulted;
            s.info.lastFetchStatus = LastFetchStatus::Failure;
            s.info.lastFetchFailureReason = outcome == "throttled" ? FetchFailureReason::Throttled
                                            : outcome == "invalid"  ? FetchFailureReason::Invalid
                                                                    : FetchFailureReason::Error;
            if (outcome == "throttled")
              s.info.throttledEndTime =
                  now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(throttle));
          }
        }
        if (done) done(task);
      },
      kService, latency);
}

ConfigInfo RemoteConfig::Info() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.info;
}

void RemoteConfig::ActivateAsync(std::function<void(bool)> done) {
  SdkCallbacks::Post(
      [done = std::move(done)] {
        bool changed = false;
        {
          State& s = S();
          std::lock_guard lock(s.mutex);
          if (s.fetched) {
            // Compared before the move empties the staged set. The callback gets false both when
            // nothing was staged and when the staged set equals the active one.
            changed = *s.fetched != s.active;
            s.active = std::move(*s.fetched);
            // Moving the map out does not empty the optional; without the reset the next
            // activation would install the moved-from map.
            s.fetched.reset();
          }
        }
        if (done) done(changed);
      },
      kService);
}

// An active value hides the default even when its text is empty; a key found in neither map gives
// a default-constructed ConfigValue. Fetched values that were not activated are not considered.
ConfigValue RemoteConfig::GetValue(const std::string& key) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  if (auto it = s.active.find(key); it != s.active.end()) return ConfigValue(it->second, ValueSource::RemoteValue);
  if (auto it = s.defaults.find(key); it != s.defaults.end()) return ConfigValue(it->second, ValueSource::DefaultValue);
  return ConfigValue();
}

std::vector<RemoteConfig::Entry> RemoteConfig::AllValues() {
  // The set merges keys present in both maps and sorts them by name.
  std::set<std::string> keys;
  {
    State& s = S();
    std::lock_guard lock(s.mutex);
    for (auto& [k, v] : s.defaults) keys.insert(k);
    for (auto& [k, v] : s.active) keys.insert(k);
  }
  std::vector<Entry> out;
  // GetValue locks the mutex itself, so the lock above must be released first. Each key is looked
  // up separately, and a change on another thread may fall between two of them.
  for (const std::string& k : keys) out.push_back(Entry{k, GetValue(k)});
  return out;
}

int RemoteConfig::Fetches() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.fetches;
}

}  // namespace engine::sdk
