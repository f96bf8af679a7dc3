#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>

#include "ads/advertisement_service.h"
#include "analytics/base_tracking.h"
#include "core/game_manager.h"
#include "startup/scene_load_data.h"
#include "core/utility_game.h"
#include "core/core_fixture.h"
#include "model/resources_util.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/scene.h"
#include "platform/sdk/consent_platform.h"
#include "platform/sdk/social_sdk.h"
#include "platform/store/json_utility.h"

using namespace engine;
using engine::sdk::ConsentPlatform;
using engine::sdk::MediationConsent;
using engine::sdk::SdkCallbacks;
using engine::sdk::SdkScript;
using engine::sdk::SocialSdk;

namespace {

// The start-up's service steps as the persistent managers see them, in the order they came, each
// with what the start-up had done by then.
struct Step {
  std::string what;
  bool recordLoaded;
  int socialInits;
  bool operator==(const Step&) const = default;
};
std::vector<Step> g_steps;

void Note(const std::string& what) {
  GameManager* gm = GameManager::Instance();
  g_steps.push_back({what, gm && gm->dataCreatePlayer != nullptr, SocialSdk::InitCount()});
}

std::ostream& operator<<(std::ostream& o, const Step& s) {
  return o << "{" << s.what << ", record " << (s.recordLoaded ? "loaded" : "not loaded") << ", social inits "
           << s.socialInits << "}";
}

// Put on a manager's template: notes the moment the start-up makes that manager.
class StartupProbe : public Component {
  ENGINE_COMPONENT(StartupProbe)
 public:
  std::string label;
  void Awake() override { Note(label + " made"); }
};
ENGINE_DEFINE_COMPONENT(StartupProbe, engine::Component, label)

class ProbeTracking : public OstrelTracking {
  ENGINE_COMPONENT(ProbeTracking)
 public:
  void Init() override {
    Note("tracking host Init");
    OstrelTracking::Init();
  }
};
ENGINE_DEFINE_COMPONENT(ProbeTracking, OstrelTracking)

class ProbeAdService : public AdvertisementService {
  ENGINE_COMPONENT(ProbeAdService)
 public:
  void Init() override {
    Note("ad service Init");
    AdvertisementService::Init();
  }
  void LoadAds() override {
    Note("ad service LoadAds");
    AdvertisementService::LoadAds();
  }
};
ENGINE_DEFINE_COMPONENT(ProbeAdService, AdvertisementService)

class StartupTest : public coretest::CoreTest {
 protected:
  struct Run {
    int stepsToRequest = 0;     // loading steps up to and including the app-open request
    float counterBefore = 0;    // the counter after the step before the request
    int requests = 0;
    bool reachedGamePlay = false;
  };
  // Opens the loading scene and steps frames until "GamePlay" is active (or the budget ends). The
  // request's step activates the game scene in the same frame, so it is seen as the step after the
  // last counter value read from the loading scene.
  Run StartApp(int maxFrames = 400) {
    Run run;
    LogCapture log;
    EXPECT_TRUE(SceneManager::LoadScene("Loading"));
    for (int f = 0; f < maxFrames; ++f) {
      Frames(1);
      int requests = log.Count(LogLevel::Info, "OnAdFinished");
      if (requests > 0 && run.requests == 0) run.stepsToRequest++;
      run.requests = requests;
      if (requests == 0)
        if (auto* s = FindObjectOfType<SceneLoadData>(); s && s->currentTime() != run.counterBefore) {
          run.counterBefore = s->currentTime();
          run.stepsToRequest++;
        }
      if (SceneManager::GetActiveScene().name() == "GamePlay") {
        run.reachedGamePlay = true;
        break;
      }
    }
    return run;
  }
  static DataCreatePlayer& Record() { return *GameManager::Instance()->dataCreatePlayer; }
  static DataCreatePlayer Stored() {
    return JsonUtility::FromJson<DataCreatePlayer>(ObscuredPrefs::GetString(UtilityGame::DataCreatePlayerObscured));
  }
};

TEST_F(StartupTest, FirstStartAsksConsentAppliesDefaultsAndOpensGamePlayOn101stStep) {
  Run run = StartApp();
  ASSERT_TRUE(run.reachedGamePlay);
  EXPECT_EQ(run.requests, 1);
  EXPECT_EQ(run.stepsToRequest, 101);
  // One hundred single-precision additions of 0.01 stay just below 1; the 101st reaches it.
  EXPECT_EQ(run.counterBefore, 0.99999934f);
  EXPECT_EQ(run.counterBefore + 0.01f, 1.0099994f);
  EXPECT_TRUE(AdvertisementService::IsSubscribedToStateChanges());

  EXPECT_EQ(ConsentPlatform::UpdateCount(), 1);
  EXPECT_TRUE(ObscuredPrefs::HasKey("user_consent"));
  EXPECT_TRUE(ObscuredPrefs::GetBool("user_consent"));
  EXPECT_EQ(MediationConsent::Value(), 1);

  DataCreatePlayer& r = Record();
  EXPECT_GT(r.createdTimestamp, 1700000000);
  EXPECT_EQ(r.inventoryNew.skinBought, (std::vector<int32_t>{0}));
  EXPECT_EQ(r.inventoryNew.trailBought, (std::vector<int32_t>{11}));
  EXPECT_EQ(r.currentSkinSelected, 0);
  EXPECT_EQ(r.currentTrailSelected, 11);
  // The resource registry was bound to the loaded record's lists, not to copies.
  ResourcesUtil* registry = ResourcesUtil::Instance();
  ASSERT_NE(registry, nullptr);
  EXPECT_EQ(registry->GetResourceArtifact(), &r.inventoryNew.artifacts);
  EXPECT_EQ(registry->GetResourceArtifactFragment(), &r.inventoryNew.fragments);
  // Start-up saves nothing itself: the store has the segment step's save, without the defaults.
  DataCreatePlayer stored = Stored();
  EXPECT_EQ(stored.Segment, r.Segment);
  EXPECT_EQ(stored.createdTimestamp, 0);
  EXPECT_TRUE(stored.inventoryNew.skinBought.empty());

  EXPECT_EQ(SocialSdk::InitCount(), 1);
  EXPECT_EQ(SocialSdk::ActivateAppCount(), 1);
  // The persistent managers came along; the loading scene did not.
  EXPECT_EQ(FindObjectOfType<SceneLoadData>(), nullptr);
  EXPECT_NE(FindGameObject("(singleton) GameManager"), nullptr);
  EXPECT_NE(FindGameObject("(singleton) AdvertisementManager"), nullptr);
}

TEST_F(StartupTest, LaterStartUsesStoredConsentAndKeepsAnExistingRecord) {
  ObscuredPrefs::SetBool("user_consent", false);
  DataCreatePlayer r;
  r.createdTimestamp = 1600000000;
  r.inventoryNew.skinBought = {4, 2};
  r.currentSkinSelected = 2;
  r.inventoryNew.trailBought = {13};
  r.currentTrailSelected = 13;
  UtilityGame::SaveUserData(r);
  SdkScript::Set(Json::parse(R"({"social":{"initialized":true}})"));

  ASSERT_TRUE(StartApp().reachedGamePlay);
  EXPECT_EQ(ConsentPlatform::UpdateCount(), 0);
  EXPECT_EQ(MediationConsent::Value(), 0);
  EXPECT_EQ(Record().createdTimestamp, 1600000000);
  EXPECT_EQ(Record().inventoryNew.skinBought, (std::vector<int32_t>{4, 2}));
  EXPECT_EQ(Record().currentSkinSelected, 2);
  EXPECT_EQ(Record().currentTrailSelected, 13);
  EXPECT_EQ(SocialSdk::InitCount(), 0);
  EXPECT_EQ(SocialSdk::ActivateAppCount(), 1);
}

TEST_F(StartupTest, RecordWhoseDefaultsWereNeverSavedGetsThemAgain) {
  DataCreatePlayer r;  // stored by an earlier run that ended before its next save
  r.Segment = GameManager::GetSegmentId(2);
  UtilityGame::SaveUserData(r);
  ASSERT_TRUE(StartApp().reachedGamePlay);
  EXPECT_EQ(Record().inventoryNew.skinBought, (std::vector<int32_t>{0}));
  EXPECT_EQ(Record().inventoryNew.trailBought, (std::vector<int32_t>{11}));
  EXPECT_EQ(Record().Segment, GameManager::GetSegmentId(2));
}

TEST_F(StartupTest, ConsentAndSocialFailuresAreLoggedAndStartUpGoesOn) {
  struct Case {
    const char* script;
    std::optional<bool> stored;  // nothing after an error: consent is asked again next time
    int mediation;
    const char* logged;
  } cases[] = {
      {R"({"consent":{"updateError":"offline"}})", std::nullopt, 0, "OnConsentInfoUpdated === Error: offline"},
      {R"({"consent":{"status":"Required","formError":"no form"}})", std::nullopt, 0,
       "OnConsentInfoUpdated === ConsentForm load error: no form"},
      {R"({"consent":{"status":"Required"}})", true, 1, ""},
      {R"({"consent":{"status":"Required","answer":"decline"}})", false, 0, ""},
      {R"({"social":{"initSucceeds":false}})", true, 1, "Failed to initialise the social network SDK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Restart();
    ObscuredPrefs::DeleteAll();
    SdkScript::Set(Json::parse(c.script));
    LogCapture log;
    ASSERT_TRUE(StartApp().reachedGamePlay);
    EXPECT_EQ(ObscuredPrefs::HasKey("user_consent"), c.stored.has_value());
    if (c.stored) {
      EXPECT_EQ(ObscuredPrefs::GetBool("user_consent"), *c.stored);
    }
    EXPECT_EQ(MediationConsent::Value(), c.mediation);
    if (*c.logged) {
      EXPECT_TRUE(log.Contains(c.logged));
    }
  }

  // After an error the next start asks again.
  Restart();
  ObscuredPrefs::DeleteAll();
  SdkScript::Set(Json::parse(R"({"consent":{"updateError":"offline"}})"));
  ASSERT_TRUE(StartApp().reachedGamePlay);
  Restart();
  SdkScript::Set(Json::parse(R"({"consent":{"status":"Required","answer":"decline"}})"));
  ASSERT_TRUE(StartApp().reachedGamePlay);
  EXPECT_EQ(ConsentPlatform::UpdateCount(), 1);
  EXPECT_TRUE(ObscuredPrefs::HasKey("user_consent"));
  EXPECT_FALSE(ObscuredPrefs::GetBool("user_consent", true));
}

TEST_F(StartupTest, UnreadableStoredRecordDoesNotStopStartUp) {
  ObscuredPrefs::SetString(UtilityGame::DataCreatePlayerObscured, "{\"Segment\": [}");
  ASSERT_TRUE(StartApp().reachedGamePlay);
  EXPECT_EQ(ObscuredPrefs::GetString(UtilityGame::DataCreatePlayerUnreadable), "{\"Segment\": [}");
  EXPECT_EQ(Record().inventoryNew.skinBought, (std::vector<int32_t>{0}));
}

// The game's content, behind persistent managers' templates that carry probes.
class StartupOrderTest : public StartupTest {
 protected:
  std::filesystem::path root;
  void SetUp() override {
    StartupTest::SetUp();
    engine::RegisterTypes<StartupProbe, ProbeTracking, ProbeAdService>();  // named by the templates below
    g_steps.clear();
    root = dataDir.parent_path() / (dataDir.filename().string() + "_content");
    std::filesystem::create_directories(root / "Managers");
    auto probe = [](const char* label) {
      return std::string(R"({"type":"StartupProbe","fields":{"label":")") + label + R"("}})";
    };
    Override("GameManager", R"({"type":"GameManager","fields":{"isTest":false}},)" + probe("game manager"));
    Override("BaseTracking", R"({"type":"ProbeTracking"})");
    Override("ResourcesUtil", R"({"type":"ResourcesUtil"},)" + probe("resource registry"));
    Override("AdvertisementManager", R"({"type":"ProbeAdService"})");
    Override("AdsManager", R"({"type":"AdsManager"},)" + probe("ad API"));
    // The probes' templates first, the game's content behind them.
    Resources::SetContentRoot(root);
    Resources::AddContentRoot(INKBIKE_CONTENT_DIR);
    Resources::AddContentRoot(INKBIKE_TEST_CONTENT_DIR);
  }
  void TearDown() override {
    StartupTest::TearDown();
    std::filesystem::remove_all(root);
  }
  void Override(const std::string& name, const std::string& components) {
    std::ofstream(root / "Managers" / (name + ".json"))
        << R"({"name":")" << name << R"(","components":[)" << components << "]}";
  }
};

TEST_F(StartupOrderTest, ServicesStartInTheirOrderBeforeTheSocialSdk) {
  ObscuredPrefs::SetBool("user_consent", true);
  ASSERT_TRUE(SceneManager::LoadScene("Loading"));
  // The stored consent is known at once; the services follow when the wait for it is polled.
  for (int f = 0; f < 5 && g_steps.empty(); ++f) Frames(1);
  const std::vector<Step> expected = {
      {"game manager made", false, 0},
      {"tracking host Init", false, 0},
      {"resource registry made", true, 0},  // bound to the record, which is loaded first
      {"ad service Init", true, 0},
      {"ad service LoadAds", true, 0},
      {"ad API made", true, 0},
  };
  EXPECT_EQ(g_steps, expected);
  EXPECT_EQ(SocialSdk::InitCount(), 1) << "the social SDK comes last";
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Loading");
  // The game manager's own start-up step runs in the frame the start-up waits.
  EXPECT_EQ(Record().Segment, 0);
  Frames(1);
  EXPECT_GT(Record().Segment, 0);
  for (int f = 0; f < 300 && SceneManager::GetActiveScene().name() != "GamePlay"; ++f) Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "GamePlay");
  EXPECT_EQ(g_steps, expected) << "every service is started once";
}

TEST_F(StartupOrderTest, StartUpHoldsWhileTheConsentAnswerIsPending) {
  // Every SDK answer waits until the test releases it; the consent platform asks for its form.
  SdkScript::Set(Json::parse(R"({"callbacks":"manual","consent":{"status":"Required"}})"));
  ASSERT_TRUE(SceneManager::LoadScene("Loading"));
  Frames(120);
  auto* loading = FindObjectOfType<SceneLoadData>();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(ConsentPlatform::UpdateCount(), 1);
  EXPECT_FALSE(ObscuredPrefs::HasKey("user_consent"));
  EXPECT_TRUE(g_steps.empty()) << g_steps.front();
  EXPECT_EQ(SocialSdk::InitCount(), 0);
  EXPECT_EQ(loading->currentTime(), 0) << "the scene load has not begun";

  // Answers one by one: no service starts in any frame before the consent flag is stored.
  int released = 0;
  while (!ObscuredPrefs::HasKey("user_consent") && released < 10) {
    released += SdkCallbacks::ReleaseManual();
    EXPECT_TRUE(g_steps.empty());
    Frames(1);
  }
  ASSERT_TRUE(ObscuredPrefs::HasKey("user_consent"));
  EXPECT_TRUE(ObscuredPrefs::GetBool("user_consent"));
  EXPECT_EQ(ConsentPlatform::FormsShown(), 1);
  Frames(1);
  ASSERT_FALSE(g_steps.empty());
  EXPECT_EQ(g_steps.front().what, "game manager made");
  // From here the start-up waits for no SDK answer but the app-open attempt's.
  bool reached = false;
  for (int f = 0; f < 400 && !reached; ++f) {
    SdkCallbacks::ReleaseManual();
    Frames(1);
    reached = SceneManager::GetActiveScene().name() == "GamePlay";
  }
  EXPECT_TRUE(reached);
}

TEST_F(StartupTest, HiddenGameHoldsTheLoadingCounter) {
  ASSERT_TRUE(SceneManager::LoadScene("Loading"));
  Frames(30);
  auto* s = FindObjectOfType<SceneLoadData>();
  ASSERT_NE(s, nullptr);
  ASSERT_GT(s->currentTime(), 0.1f);
  // The bar follows the load, which waits short of done while its activation is held.
  ASSERT_TRUE(s->loadingSlider);
  EXPECT_FLOAT_EQ(s->loadingSlider->fillAmount, 0.9f);
  SocialSdk::HideGame(false);
  EXPECT_EQ(Time::timeScale(), 0);
  float held = s->currentTime();
  Frames(200);
  EXPECT_EQ(s->currentTime(), held);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Loading");
  SocialSdk::HideGame(true);
  Frames(150);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "GamePlay");
}

}  // namespace
