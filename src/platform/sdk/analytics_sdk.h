#pragma once
// Stand-in of the analytics SDK: dependency check, collection switch, events with typed
// parameters, user properties, user id, installations token, and the remote configuration
// (defaults, fetch, last-fetch info, activate, typed values). Scripted by the "analytics" service:
//   "callbacks"          where answers arrive (see sdk_script.h); the shipped script says "worker";
//   "dependencyStatus"   ("Available") the check's result, a DependencyStatus name;
//   "dependencyLatency"  (0) seconds until the check answers;
//   "remote"             ({}) the server's values: key -> text, number or flag;
//   "fetch"              ("success") how a fetch ends: "success", "failure" (an error), "throttled",
//                        "pending", "invalid" (a failure for another reason) or "cancelled";
//   "throttledSeconds"   (3600) with "throttled": the throttling ends this long after the fetch;
//   "fetchLatency"       (0) seconds until a fetch answers;
//   "installationsToken" ("") the token handed out; empty: one is made up.
// Every report is appended as one JSON line to analytics.jsonl in the data folder:
//   {"time":"2024-05-01T10:20:30.123Z","kind":"event","name":"level_start",
//    "params":[{"name":"level_id","type":"string","value":"01"},{"name":"n","type":"int","value":3}]}
//   {"time":...,"kind":"property","name":"game_count","value":"05"}
//   {"time":...,"kind":"user_id","value":"..."}
// ("type" is "string", "int" or "double", a NaN or infinite double as its text; parameters in the
// order sent). The installations token is never written. Calls are made on the main thread; answers
// arrive as SdkCallbacks says for "analytics".
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace engine::sdk {

// A masked form of a secret for logs and screens: its length in '*', nothing of its text.
std::string MaskSecret(const std::string& secret);

// ---- Events, properties, user id -------------------------------------------------------------

struct Parameter {
  std::string name;
  std::variant<std::string, int64_t, double> value;

  Parameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
  Parameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
  Parameter(std::string n, int32_t v) : name(std::move(n)), value(static_cast<int64_t>(v)) {}
  Parameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
  Parameter(std::string n, double v) : name(std::move(n)), value(v) {}
  bool operator==(const Parameter&) const = default;
};

// The SDK's predefined event and parameter names.
struct AnalyticsEventNames {
  static constexpr const char* PostScore = "post_score";
  static constexpr const char* Login = "login";
  static constexpr const char* LevelUp = "level_up";
  static constexpr const char* GenerateLead = "generate_lead";
  static constexpr const char* EarnVirtualCurrency = "earn_virtual_currency";
  static constexpr const char* CampaignDetails = "campaign_details";
  static constexpr const char* BeginCheckout = "begin_checkout";
  static constexpr const char* AppOpen = "app_open";
  static constexpr const char* AddToWishlist = "add_to_wishlist";
  static constexpr const char* AddToCart = "add_to_cart";
  static constexpr const char* AddPaymentInfo = "add_payment_info";
  static constexpr const char* JoinGroup = "join_group";
  static constexpr const char* Search = "search";
  static constexpr const char* RemoveFromCart = "remove_from_cart";
  static constexpr const char* LevelStart = "level_start";
  static constexpr const char* ViewSearchResults = "view_search_results";
  static constexpr const char* ViewItemList = "view_item_list";
  static constexpr const char* ViewItem = "view_item";
  static constexpr const char* UnlockAchievement = "unlock_achievement";
  static constexpr const char* LevelEnd = "level_end";
  static constexpr const char* TutorialBegin = "tutorial_begin";
  static constexpr const char* SpendVirtualCurrency = "spend_virtual_currency";
  static constexpr const char* SignUp = "sign_up";
  static constexpr const char* Share = "share";
  static constexpr const char* SelectContent = "select_content";
  static constexpr const char* TutorialComplete = "tutorial_complete";
};
struct AnalyticsParameterNames {
  static constexpr const char* Campaign = "campaign";
  static constexpr const char* ItemName = "item_name";
  static constexpr const char* ItemId = "item_id";
  static constexpr const char* ItemCategory = "item_category";
  static constexpr const char* ItemBrand = "item_brand";
  static constexpr const char* Index = "index";
  static constexpr const char* GroupId = "group_id";
  static constexpr const char* FlightNumber = "flight_number";
  static constexpr const char* EndDate = "end_date";
  static constexpr const char* Destination = "destination";
  static constexpr const char* Currency = "currency";
  static constexpr const char* CreativeSlot = "creative_slot";
  static constexpr const char* CreativeName = "creative_name";
  static constexpr const char* CP1 = "cp1";
  static constexpr const char* Coupon = "coupon";
  static constexpr const char* ContentType = "content_type";
  static constexpr const char* Content = "content";
  static constexpr const char* ItemVariant = "item_variant";
  static constexpr const char* Level = "level";
  static constexpr const char* Location = "location";
  static constexpr const char* LevelName = "level_name";
  static constexpr const char* VirtualCurrencyName = "virtual_currency_name";
  static constexpr const char* Value = "value";
  static constexpr const char* TravelClass = "travel_class";
  static constexpr const char* TransactionId = "transaction_id";
  static constexpr const char* Term = "term";
  static constexpr const char* Tax = "tax";
  static constexpr const char* StartDate = "start_date";
  static constexpr const char* Source = "source";
  static constexpr const char* Character = "character";
  static constexpr const char* SearchTerm = "search_term";
  static constexpr const char* Score = "score";
  static constexpr const char* Quantity = "quantity";
  static constexpr const char* Price = "price";
  static constexpr const char* Origin = "origin";
  static constexpr const char* NumberOfRooms = "number_of_rooms";
  static constexpr const char* NumberOfPassengers = "number_of_passengers";
  static constexpr const char* NumberOfNights = "number_of_nights";
  static constexpr const char* Medium = "medium";
  static constexpr const char* Shipping = "shipping";
  static constexpr const char* Success = "success";
  static constexpr const char* AchievementId = "achievement_id";
};

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus s);
std::optional<DependencyStatus> DependencyStatusFromName(const std::string& name);

// One report as the stand-in received it.
struct AnalyticsRecord {
  enum class Kind { Event, Property, UserId };
  Kind kind = Kind::Event;
  std::string name;                // event or property name
  std::vector<Parameter> params;   // events
  std::string value;               // property value or user id
};

class AnalyticsSdk {
 public:
  // Answers once with the scripted status, after the scripted latency.
  static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
  static void SetAnalyticsCollectionEnabled(bool enabled);
  static void LogEvent(const std::string& name, const std::vector<Parameter>& params);
  static void SetUserProperty(const std::string& name, const std::string& value);
  static void SetUserId(const std::string& userId);
  // Answers with the installations token.
  static void GetInstallationsTokenAsync(bool forceRefresh, std::function<void(std::string token)> done);

  // Runs `continuation` on the main thread at the start of a later frame (right after the SDK
  // worker's answers of that frame), whatever thread calls it. What the game uses to bring an
  // answer that arrived on the SDK's thread back to its own.
  static void ContinueOnMainThread(std::function<void()> continuation);

  // What arrived since the last runtime reset, oldest first (tests, the panel): the last
  // kKeptRecords reports. Reports are dropped while collection is off.
  static constexpr size_t kKeptRecords = 1000;
  static std::vector<AnalyticsRecord> Received();
  // The last `n` reports of one kind, oldest first.
  static std::vector<AnalyticsRecord> Recent(AnalyticsRecord::Kind kind, size_t n);
  static bool CollectionEnabled();
  static int DependencyChecks();
  static int TokenRequests();
};

// ---- Remote configuration --------------------------------------------------------------------

// A typed read of a text that is not of the asked type.
class ConfigFormatError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

enum class ValueSource { StaticValue, DefaultValue, RemoteValue };
const char* ValueSourceName(ValueSource s);

class ConfigValue {
 public:
  ConfigValue() = default;
  ConfigValue(std::string data, ValueSource source) : data_(std::move(data)), source_(source) {}
  // The value's bytes as text.
  const std::string& StringValue() const { return data_; }
  // True for 1, true, t, yes, y, on; false for 0, false, f, no, n, off and the empty text; letter
  // case ignored. Anything else throws ConfigFormatError.
  bool BooleanValue() const;
  // Decimal text of a 64-bit signed integer (an optional sign, then digits), else ConfigFormatError.
  int64_t LongValue() const;
  // Decimal floating-point text, else ConfigFormatError.
  double DoubleValue() const;
  ValueSource Source() const { return source_; }

 private:
  std::string data_;
  ValueSource source_ = ValueSource::StaticValue;
};

// An in-app default: stored as its text (integers in decimal, flags as "true"/"false").
using ConfigDefault = std::variant<int64_t, bool, double, std::string>;

enum class FetchTaskState { Completed, Faulted, Canceled };
const char* FetchTaskStateName(FetchTaskState s);
enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct ConfigInfo {
  // Before any fetch: a failure for no particular reason.
  LastFetchStatus lastFetchStatus = LastFetchStatus::Failure;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
  std::chrono::system_clock::time_point throttledEndTime{};
  std::chrono::system_clock::time_point fetchTime{};
};

class RemoteConfig {
 public:
  // Replaces the in-app defaults; answers when done.
  static void SetDefaultsAsync(const std::vector<std::pair<std::string, ConfigDefault>>& defaults,
                               std::function<void()> done);
  // Asks the server, unless values younger than `cacheExpirationSeconds` are held (0: always asks).
  // Answers with how the task ended; Info() then tells the status of this fetch.
  static void FetchAsync(double cacheExpirationSeconds, std::function<void(FetchTaskState)> done);
  static ConfigInfo Info();
  // Makes the fetched values current; answers whether anything changed.
  static void ActivateAsync(std::function<void(bool changed)> done);
  // The activated remote value, else the default, else the empty static value.
  static ConfigValue GetValue(const std::string& key);

  struct Entry {
    std::string key;
    ConfigValue value;
  };
  // Every key with a default or an activated value, in key order (the panel).
  static std::vector<Entry> AllValues();
  static int Fetches();
};

}  // namespace engine::sdk
