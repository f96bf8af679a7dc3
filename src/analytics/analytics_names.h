/*
 * Gathers the event, parameter and user-property names that the tracking code sends, so that a
 * call site refers to a member and not to a literal. The two base classes hold general names and
 * wrap the SDK's predefined ones, and the game's classes derive from them and add their own. The
 * classes have no instance state and serve as scopes. FirebaseTrackingBase pairs an event name
 * with parameter names and logs them. A changed text here starts a new series on the dashboards,
 * while a renamed member changes nothing on the wire.
 */
#pragma once
// The names that go on the wire to the analytics and attribution services, exactly as the services'
// dashboards know them (misspellings included: "update_resouce", "Intersititial"). Static text
// members are set before main() runs and never change; read them from functions, not from other
// static initialisers. Members declared constexpr are compile-time constants.
#include <cstdint>
#include <string>

#include "platform/sdk/analytics_sdk.h"

// General event names, the base of OstrelEventName. The constants are literals kept here, while
// the functions copy the SDK's own constant into a new string at each call, so those values follow
// the SDK.
class BaseEventNames {
 public:
  BaseEventNames() = default;
  static inline const std::string ID = "id";
  static inline const std::string CATEGORY = "category";
  static inline const std::string NAME = "name";

  // The analytics SDK's predefined event names.
  static std::string PostScore() { return engine::sdk::AnalyticsEventNames::PostScore; }
  // Being a function, this reads the SDK's constant when it is called and not while static members
  // are being set up, so it does not depend on their order.
  static std::string Login() { return engine::sdk::AnalyticsEventNames::Login; }
  static std::string LevelUp() { return engine::sdk::AnalyticsEventNames::LevelUp; }
  static std::string GenerateLead() { return engine::sdk::AnalyticsEventNames::GenerateLead; }
  static std::string EarnVirtualCurrency() { return engine::sdk::AnalyticsEventNames::EarnVirtualCurrency; }
  // EventCampaignDetails passes the SDK's constant directly and does not call this function, so a
  // change here would not alter that event.
  static std::string CampaignDetails() { return engine::sdk::AnalyticsEventNames::CampaignDetails; }
  static std::string BeginCheckout() { return engine::sdk::AnalyticsEventNames::BeginCheckout; }
  // As with CampaignDetails, EventAppOpen takes the name from the SDK's constant and not from
  // here.
  static std::string AppOpen() { return engine::sdk::AnalyticsEventNames::AppOpen; }
  static std::string AddToWishlist() { return engine::sdk::AnalyticsEventNames::AddToWishlist; }
  static std::string AddToCart() { return engine::sdk::AnalyticsEventNames::AddToCart; }
  static std::string AddPaymentInfo() { return engine::sdk::AnalyticsEventNames::AddPaymentInfo; }
  static std::string JoinGroup() { return engine::sdk::AnalyticsEventNames::JoinGroup; }
  static std::string Search() { return engine::sdk::AnalyticsEventNames::Search; }
  static std::string RemoveFromCart() { return engine::sdk::AnalyticsEventNames::RemoveFromCart; }
  // EventLevelCheck compares its argument with OstrelEventName::LEVEL_START, not with this value.
  // Pass that member to have a start counted.
  static std::string LevelStart() { return engine::sdk::AnalyticsEventNames::LevelStart; }
  static std::string ViewSearchResults() { return engine::sdk::AnalyticsEventNames::ViewSearchResults; }
  static std::string ViewItemList() { return engine::sdk::AnalyticsEventNames::ViewItemList; }
  static std::string ViewItem() { return engine::sdk::AnalyticsEventNames::ViewItem; }
  static std::string UnlockAchievement() { return engine::sdk::AnalyticsEventNames::UnlockAchievement; }
  static std::string LevelEnd() { return engine::sdk::AnalyticsEventNames::LevelEnd; }
  static std::string TutorialBegin() { return engine::sdk::AnalyticsEventNames::TutorialBegin; }
  static std::string SpendVirtualCurrency() { return engine::sdk::AnalyticsEventNames::SpendVirtualCurrency; }
  static std::string SignUp() { return engine::sdk::AnalyticsEventNames::SignUp; }
  static std::string Share() { return engine::sdk::AnalyticsEventNames::Share; }
  static std::string SelectContent() { return engine::sdk::AnalyticsEventNames::SelectContent; }
  static std::string TutorialComplete() { return engine::sdk::AnalyticsEventNames::TutorialComplete; }
};

// General parameter names, the base of OstrelParamNames. They are split like the event names:
// literals first, then functions that return the SDK's own names.
class BaseParamNames {
 public:
  BaseParamNames() = default;
  static inline const std::string ID = "id";
  // Sent together with NAME by the two-argument ButtonClick, the form that keeps the button's name
  // out of the event name.
  static inline const std::string CATEGORY = "category";
  static inline const std::string NAME = "name";
  static inline const std::string SOURCE_ID = "source_id";
  // OstrelParamNames declares its own RESULT with the same text, which hides this one there. The
  // types differ: std::string here, const char* in the derived class.
  static inline const std::string RESULT = "result";

  // The analytics SDK's predefined parameter names.
  static std::string ParameterCampaign() { return engine::sdk::AnalyticsParameterNames::Campaign; }
  static std::string ParameterItemName() { return engine::sdk::AnalyticsParameterNames::ItemName; }
  static std::string ParameterItemId() { return engine::sdk::AnalyticsParameterNames::ItemId; }
  static std::string ParameterItemCategory() { return engine::sdk::AnalyticsParameterNames::ItemCategory; }
  static std::string ParameterItemBrand() { return engine::sdk::AnalyticsParameterNames::ItemBrand; }
  static std::string ParameterIndex() { return engine::sdk::AnalyticsParameterNames::Index; }
  // EventAttribution sends the attribution record's adgroup under this name.
  static std::string ParameterGroupId() { return engine::sdk::AnalyticsParameterNames::GroupId; }
  static std::string ParameterFlightNumber() { return engine::sdk::AnalyticsParameterNames::FlightNumber; }
  static std::string ParameterEndDate() { return engine::sdk::AnalyticsParameterNames::EndDate; }
  static std::string ParameterDestination() { return engine::sdk::AnalyticsParameterNames::Destination; }
  static std::string ParameterCurrency() { return engine::sdk::AnalyticsParameterNames::Currency; }
  static std::string ParameterCreativeSlot() { return engine::sdk::AnalyticsParameterNames::CreativeSlot; }
  // EventAttribution sends the record's creative under this name.
  static std::string ParameterCreativeName() { return engine::sdk::AnalyticsParameterNames::CreativeName; }
  static std::string ParameterCP1() { return engine::sdk::AnalyticsParameterNames::CP1; }
  static std::string ParameterCoupon() { return engine::sdk::AnalyticsParameterNames::Coupon; }
  static std::string ParameterContentType() { return engine::sdk::AnalyticsParameterNames::ContentType; }
  static std::string ParameterContent() { return engine::sdk::AnalyticsParameterNames::Content; }
  static std::string ParameterItemVariant() { return engine::sdk::AnalyticsParameterNames::ItemVariant; }
  static std::string ParameterLevel() { return engine::sdk::AnalyticsParameterNames::Level; }
  static std::string ParameterLocation() { return engine::sdk::AnalyticsParameterNames::Location; }
  static std::string ParameterLevelName() { return engine::sdk::AnalyticsParameterNames::LevelName; }
  static std::string ParameterVirtualCurrencyName() { return engine::sdk::AnalyticsParameterNames::VirtualCurrencyName; }
  static std::string ParameterValue() { return engine::sdk::AnalyticsParameterNames::Value; }
  static std::string ParameterTravelClass() { return engine::sdk::AnalyticsParameterNames::TravelClass; }
  static std::string ParameterTransactionId() { return engine::sdk::AnalyticsParameterNames::TransactionId; }
  static std::string ParameterTerm() { return engine::sdk::AnalyticsParameterNames::Term; }
  static std::string ParameterTax() { return engine::sdk::AnalyticsParameterNames::Tax; }
  static std::string ParameterStartDate() { return engine::sdk::AnalyticsParameterNames::StartDate; }
  // EventAttribution sends the record's network under this name.
  static std::string ParameterSource() { return engine::sdk::AnalyticsParameterNames::Source; }
  static std::string ParameterCharacter() { return engine::sdk::AnalyticsParameterNames::Character; }
  static std::string ParameterSearchTerm() { return engine::sdk::AnalyticsParameterNames::SearchTerm; }
  static std::string ParameterScore() { return engine::sdk::AnalyticsParameterNames::Score; }
  static std::string ParameterQuantity() { return engine::sdk::AnalyticsParameterNames::Quantity; }
  static std::string ParameterPrice() { return engine::sdk::AnalyticsParameterNames::Price; }
  static std::string ParameterOrigin() { return engine::sdk::AnalyticsParameterNames::Origin; }
  static std::string ParameterNumberOfRooms() { return engine::sdk::AnalyticsParameterNames::NumberOfRooms; }
  static std::string ParameterNumberOfPassengers() { return engine::sdk::AnalyticsParameterNames::NumberOfPassengers; }
  static std::string ParameterNumberOfNights() { return engine::sdk::AnalyticsParameterNames::NumberOfNights; }
  // EventAttribution sends the record's tracker name under this name, so a report by medium shows
  // trackers.
  static std::string ParameterMedium() { return engine::sdk::AnalyticsParameterNames::Medium; }
  static std::string ParameterShipping() { return engine::sdk::AnalyticsParameterNames::Shipping; }
  static std::string ParameterSuccess() { return engine::sdk::AnalyticsParameterNames::Success; }
  static std::string ParameterAchievementId() { return engine::sdk::AnalyticsParameterNames::AchievementId; }
};

// User-property names.
class BasePropertyNames {
 public:
  // SetUserProperty turns both name and value to lower case before sending. The names below are
  // already lower case, so they arrive as written; a capital letter added here would not.
  BasePropertyNames() = default;
  // Sent as a plain number, so level 5 is "5", while BEST_LEVEL and the other counts go through
  // FormatText00 and give "05".
  static inline const std::string LEVEL = "level";
  static inline const std::string SESSION_PLAY = "session_play";
  // The same text as CUSTOM_MONEY_ACHIEVE with "gem" appended, so a custom currency of that name
  // would write to this same property.
  static inline const std::string VIRTURAL_MONEY_ACHIEVE = "money_achieve_gem";
  static inline const std::string VIRTURAL_MONEY_SPEND = "money_spend_gem";
  // A prefix for a currency's name: with "coin" appended it gives "money_achieve_coin". Sent
  // alone, it would put every currency under one property.
  static inline const std::string CUSTOM_MONEY_ACHIEVE = "money_achieve_";
  static inline const std::string CUSTOM_MONEY_SPEND = "money_spend_";
  static inline const std::string VIP = "vip";
  static inline const std::string IAP_COUNT = "iap_count";
  static inline const std::string REVENUE = "revenue";
  static inline const std::string STAGE_MAX = "stage_max";
  static inline const std::string STAGE_MAX_NORMAL = "stage_max_normal";
  static inline const std::string STAGE_LAST = "stage_last";
  static inline const std::string APPSFLYER_ID = "appsflyer_id";
  static inline const std::string HERO_ID = "hero_id";
  // OstrelEventName::online_time has the same text. One names a property of the user and the other
  // an event, so the two are reported apart.
  static inline const std::string ONLINE_TIME = "online_time";
  // The value is sent as a plain decimal number, without padding.
  static inline const std::string CREATED_TIMESTAMP = "created_timestamp";
  static inline const std::string NUMBER_ADS = "number_ads";
  static inline const std::string INTERSTITIAL_ADS = "interstitial_ads";
  static inline const std::string COIN = "coin";
  static inline const std::string COIN_CONSUMED = "coin_consumed";
  // Holds a running total given by the caller, as INTER_WATCHED does; the tracking class keeps no
  // ad counts of its own.
  static inline const std::string RV_WATCHED = "rv_watched";
  static inline const std::string INTER_WATCHED = "inter_watched";
  // EventLevelCheck sets this when a level is passed with exactly one start on record. A pass
  // after a retry leaves the property as it was.
  static inline const std::string BEST_LEVEL = "best_level";
  // The time from the latest level start to the level's end in seconds, set by EventLevelEnd just
  // before it logs its event.
  static inline const std::string CURRENT_LEVEL_TIME = "current_level_time";
  // Counts level starts over all levels, retries included: two starts of level 1 and one of level
  // 2 give "03".
  static inline const std::string GAME_COUNT = "game_count";
  static inline const std::string LOGIN_DAY_COUNT = "login_day_count";
  // Also used as an event name by EventTestSegment, so a new text here changes both the user
  // property and the event.
  static inline const std::string TEST_SEGMENT = "test_segment";
  static inline const std::string PLAY_TIME = "play_time";
  static inline const std::string LEVEL_ID_ORIGIN = "level_id_origin";
};

// The game's event names. A trailing underscore marks a prefix that a name is appended to.
class OstrelEventName : public BaseEventNames {
 public:
  OstrelEventName() = default;
  static inline const std::string TAB_TO_PLAY = "tab_to_play";
  // Used in two ways: ButtonClick with one argument appends the button's name, while the form with
  // two sends this text as it stands and puts the name in a parameter.
  static inline const std::string BUTTON_CLICK = "button_click_";
  static inline const std::string STAGE_START = "stage_start";
  static inline const std::string STAGE_END = "stage_end";
  static inline const std::string UPDATE_RESOURCE = "update_resouce";
  static inline const std::string online_time = "online_time";
  // Members of this kind are plain character pointers. Comparing two of them with == compares
  // addresses, and joining them with + needs a std::string on one side.
  static constexpr const char* AdLocSceneLoadData = "scene_load_data";
  static constexpr const char* ShowAdsFailed = "show_ads_failed";
  static constexpr const char* AdsSkipped = "ads_skipped";
  static constexpr const char* NoAds = "no_ads";
  static inline const std::string ADS_IMPRESSION = "ads_impression";
  static inline const std::string SKILL_PICK = "skill_pick";
  // This and ADS_COMPLETE_20 are sent without parameters. The caller decides when the count is
  // reached; nothing here counts.
  static inline const std::string ADS_COMPLETE_10 = "ads_complete_10";
  static inline const std::string ADS_COMPLETE_20 = "ads_complete_20";
  // The text on the wire differs from the member's name: look for "splash_to_home" on the
  // dashboard. It carries LOADING_TIME.
  static inline const std::string SPLASH_LOADING = "splash_to_home";
  static inline const std::string PREPARE_LEVEL = "prepare_level";
  static inline const std::string POPUP_SHOW = "popup_show_";
  static inline const std::string POPUP_CLOSE = "popup_close_";
  // More than a label: EventLevelCheck compares its argument with this text, and a match raises
  // the stored counters, restarts the level clock and reports to the attribution service.
  static inline const std::string LEVEL_START = "level_start";
  // Logged by EventLevelEnd with a RESULT parameter, apart from LEVEL_PASSED and LEVEL_FAILED,
  // which carry the outcome in the event name.
  static constexpr const char* LEVEL_END = "level_end";
  // Passed to EventLevelCheck, where a match can set the best level. It does not raise the start
  // counter.
  static inline const std::string LEVEL_PASSED = "level_passed";
  // Logged by LevelFailedTrackKingAdjust. Given to EventLevelCheck instead, it would be logged
  // without the attribution event.
  static inline const std::string LEVEL_FAILED = "level_failed";
  static inline const std::string IN_GAME_ACTION = "ingame_action";
  static inline const std::string IN_GAME_DIE = "ingame_die";
  static inline const std::string AD_RV_CLICK = "ad_rv_click";
  static inline const std::string AD_RV_SUCCESS = "ad_rv_success";
  static inline const std::string AD_RV_FAIL = "ad_rv_fail";
  static inline const std::string AD_RV_SKIP = "ad_rv_skip";
  static inline const std::string AD_INTERSTITIAL_SHOW = "ad_interstitial_show";
  static inline const std::string AD_INTERSTITIAL_SUCCESS = "ad_interstitial_success";
  static inline const std::string AD_INTERSTITIAL_FAIL = "ad_interstitial_fail";
  // The steps of an ad's life share one pattern: eligible, request, fill, impress, closed.
  // Interstitial, "rv", banner and "oaa" each have all five, so the same funnel can be built for
  // each; a further format needs the same set.
  static inline const std::string AD_INTERSTITIAL_ELIGIBLE = "ad_interstitial_eligible";
  static inline const std::string AD_INTERSTITIAL_REQUEST = "ad_interstitial_request";
  static inline const std::string AD_INTERSTITIAL_FILL = "ad_interstitial_fill";
  static inline const std::string AD_INTERSTITIAL_IMPRESS = "ad_interstitial_impress";
  static inline const std::string AD_INTERSTITIAL_CLOSED = "ad_interstitial_closed";
  static inline const std::string AD_RV_ELIGIBLE = "ad_rv_eligible";
  static inline const std::string AD_RV_REQUEST = "ad_rv_request";
  static inline const std::string AD_RV_FILL = "ad_rv_fill";
  static inline const std::string AD_RV_IMPRESS = "ad_rv_impress";
  static inline const std::string AD_RV_CLOSED = "ad_rv_closed";
  static inline const std::string AD_RETRY = "ad_retry";
  static inline const std::string PURCHASE_ITEM = "purchase_item";
  static inline const std::string COMPLETE_LV = "complete_lv_";
  static inline const std::string AD_BANNER_CLOSED = "ad_banner_closed";
  static inline const std::string AD_BANNER_IMPRESS = "ad_banner_impress";
  static inline const std::string AD_BANNER_FILL = "ad_banner_fill";
  static inline const std::string AD_BANNER_REQUEST = "ad_banner_request";
  static inline const std::string AD_BANNER_ELIGIBLE = "ad_banner_eligible";
  static inline const std::string AD_OAA_CLOSED = "ad_oaa_closed";
  static inline const std::string AD_OAA_IMPRESS = "ad_oaa_impress";
  static inline const std::string AD_OAA_FILL = "ad_oaa_fill";
  static inline const std::string AD_OAA_REQUEST = "ad_oaa_request";
  static inline const std::string AD_OAA_ELIGIBLE = "ad_oaa_eligible";
};

// The game's parameter names.
class OstrelParamNames : public BaseParamNames {
 public:
  OstrelParamNames() = default;
  static inline const std::string AD_TYPE = "ad_type";
  // EventAdsImpression fills this from its source argument. EventAdsCheck uses LOCATION instead,
  // so a query over both kinds of event must read both names.
  static inline const std::string AD_LOCATION = "ad_location";
  // Sent as an integer, unlike LEVEL_ID, which is sent as text. Changing the kind of value under
  // an existing name would split its data.
  static constexpr const char* STAGE = "stage";
  // This and the stats down to CRIT_DAMAGE are sent as floating-point numbers, at both the start
  // and the end of a stage.
  static constexpr const char* ATTACK = "attack";
  static constexpr const char* HP = "hp";
  static constexpr const char* MOVE_SPEED = "move_speed";
  static constexpr const char* ATTACK_SPEED = "attack_speed";
  static constexpr const char* CRIT_CHANCE = "crit_chance";
  static constexpr const char* CRIT_DAMAGE = "crit_damage";
  // The number is the slot: ARTIFACT_1 goes with LEVEL_ARTIFACT_1, and so on to 4. StageStart
  // sends all eight, while StageEnd sends none.
  static constexpr const char* ARTIFACT_1 = "artifact_1";
  static constexpr const char* ARTIFACT_2 = "artifact_2";
  static constexpr const char* ARTIFACT_3 = "artifact_3";
  static constexpr const char* ARTIFACT_4 = "artifact_4";
  static constexpr const char* LEVEL_ARTIFACT_1 = "level_artifact_1";
  static constexpr const char* LEVEL_ARTIFACT_2 = "level_artifact_2";
  static constexpr const char* LEVEL_ARTIFACT_3 = "level_artifact_3";
  static constexpr const char* LEVEL_ARTIFACT_4 = "level_artifact_4";
  // Sent as the integer 1 or 0, like REVIVE, so the sum of the values is the number of wins.
  static constexpr const char* WIN = "win";
  static constexpr const char* REVIVE = "revive";
  static constexpr const char* SKILL = "skill";
  static constexpr const char* ITEM_CATEGORY = "item_category";
  static constexpr const char* ITEM_NAME = "item_name";
  static constexpr const char* SOURCE = "source";
  // An integer in UpdateResource but padded text such as "03" in EventTestSegment.
  static constexpr const char* VALUE = "value";
  // The resource change as a word, "Earn", "Spend" or "Buy", or a number in decimal when the
  // action has no name.
  static constexpr const char* TYPE = "type";
  static constexpr const char* LOADING_TIME = "loading_time";
  // Sent as text with at least two digits: level 7 is "07" and level 120 is "120". Text order
  // matches number order only up to 99.
  static constexpr const char* LEVEL_ID = "level_id";
  // Text padded like LEVEL_ID. Level starts and passes send the stored start count less one, while
  // level failures and ends send the count itself: "00" and "01" for a first attempt.
  static constexpr const char* LEVEL_RETRY = "level_retry";
  // Free text from the caller of EventLevelEnd, which does not check it against a list.
  static constexpr const char* RESULT = "result";
  static constexpr const char* IN_GAME_ACTION_COUNT = "ingame_action_count";
  // Sent as a floating-point number, whereas ACTION_INDEX beside it is padded text.
  static constexpr const char* IN_GAME_DURATION = "ingame_duration";
  static constexpr const char* ACTION_INDEX = "action_index";
  static constexpr const char* LOCATION = "location";
  static constexpr const char* BUTTON_NAME = "button_name";
  static constexpr const char* PURCHASE_ITEM_ID = "purchase_item_id";
  // Sent as a floating-point number, although EventPurchaseItem takes a whole number.
  static constexpr const char* PRICE = "price";
};

// Button names of the ad placements' older naming; the screens pass their own placements.
class OstrelButtonName {
 public:
  OstrelButtonName() = default;
  static inline const std::string GAMEPLAY_RETRY_BUTTON = "gameplay_retry_button";
  static inline const std::string GAMEPLAY_SKIP_BUTTON = "gameplay_skip_button";
  static inline const std::string GAMEPLAY_HINT_BUTTON = "gameplay_hint_button";
  static inline const std::string GAMEPLAY_COMPLETE_BUTTON = "gameplay_complete_button";
  static inline const std::string SHOP_WATCH_ADS_BUTTON = "shop_watch_ads_button";
  static inline const std::string ENDGAME_WATCH_ADS_BUTTON = "endgame_watch_ads_button";
};

// Popup names that can follow the POPUP_SHOW and POPUP_CLOSE prefixes: SHOP gives
// "popup_show_shop" and "popup_close_shop".
class OstrelPopupName {
 public:
  OstrelPopupName() = default;
  static inline const std::string GAME_PLAY = "gameplay";
  static inline const std::string SHOP = "shop";
  static inline const std::string END_GAME = "endgame";
};

// Event and parameter names of the install-attribution service.
class AppsflyerConstants {
 public:
  AppsflyerConstants() = default;
  // Event names and parameter names stand side by side in this class and share a type, so the
  // compiler cannot catch one used in place of the other.
  static constexpr const char* FirstOpenEvent = "af_firstopen";
  static constexpr const char* SessionEvent = "af_session_start";
  static constexpr const char* TutorialCompleteEvent = "af_tutorial_completion";
  static constexpr const char* TutorialSkipEvent = "af_tutorial_skip";
  static constexpr const char* Purchase = "af_purchase";
  // The member speaks of a map but the event on the wire of a stage. MapParam and StageParam are
  // likewise two separate parameters, "map" and "stage_id".
  static constexpr const char* MapUnlock = "af_stage_unlock";
  static constexpr const char* VipReachEvent = "af_vip";
  static constexpr const char* FacebookLoginEvent = "af_fb_login";
  static constexpr const char* LevelAchieved = "af_level_achieved";
  static constexpr const char* AdsComplete = "af_ad_complete";
  static constexpr const char* CountParam = "ads_count";
  static constexpr const char* MapParam = "map";
  static constexpr const char* StageParam = "stage_id";
  static constexpr const char* Vip = "vip";
  // A parameter name, not to be confused with the event LevelAchieved, "af_level_achieved".
  static constexpr const char* Level = "af_level";
  // Inside this class the name hides the enum AdsType declared below, and elsewhere it needs the
  // class name in front.
  static constexpr const char* AdsType = "af_adrev_ad_type";
  static constexpr const char* HeroID = "af_hero_id";
  static constexpr const char* Source = "af_source";
};

// The "ad_type" of "ads_impression": the member's name goes on the wire.
enum class AdsType : int32_t { Rewarded = 0, Intersititial = 1 };
// "Rewarded", "Intersititial"; the number in decimal for any other value.
std::string AdsTypeName(AdsType type);

// The numbers are written out, so reordering the members does not change their values.
enum class SourceLogFacebook : int32_t { AppsflyerPostback = 0, FacebookClientSDK = 1 };
