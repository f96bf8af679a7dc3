#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/app_options.h"
#include "platform/runtime/log.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/consent_platform.h"
#include "platform/sdk/sdk_script.h"
#include "platform/sdk/social_sdk.h"
#include "support/deep_json.h"
#include "support/runtime_fixture.h"

using namespace engine;
using namespace engine::sdk;

namespace {

class SdkTest : public testsupport::RuntimeTest {
 protected:
  // The process id in the name keeps test processes that run side by side from overwriting each
  // other's script.
  std::filesystem::path file = std::filesystem::temp_directory_path() / ("sdk_" + std::to_string(::getpid()) + ".json");
  // The option is cleared before the reload, since the reload would otherwise go back to the
  // override file and leave it in force for the next test.
  void TearDown() override {
    Options().sdkFile.clear();
    SdkScript::Reload();
    std::filesystem::remove(file);
    RuntimeTest::TearDown();
  }
  // The stream is a temporary that closes at the end of its statement, so the text is completely
  // on disk before Reload can look for it.
  void UseFile(const std::string& text) {
    std::ofstream(file) << text;
    Options().sdkFile = file;
    SdkScript::Reload();
  }
};

TEST_F(SdkTest, ShippedScriptAndOverrideFile) {
  SdkScript::Reload();
  EXPECT_EQ(SdkScript::Service("consent").value("status", ""), "Required");
  EXPECT_FALSE(SdkScript::Service("social").value("initialized", true));

  UseFile(R"({"social":{"initialized":true},"ads":{"fill":0.5}})");
  EXPECT_TRUE(SocialSdk::IsInitialized());
  EXPECT_EQ(SdkScript::Service("ads").value("fill", 0.0), 0.5) << "services the stand-ins do not know are kept";
  EXPECT_TRUE(SdkScript::Service("absent").empty());

  // One text is a syntax error, the other nests arrays inside a service. Both must give an empty
  // service and a warning, not an exception.
  for (const std::string& text : {std::string("{ not json"), R"({"social":)" + testsupport::NestedArrays() + "}"}) {
    LogCapture log;
    UseFile(text);
    EXPECT_TRUE(SdkScript::Service("social").empty());
    EXPECT_TRUE(log.Contains("is not a JSON object"));
  }
}

TEST_F(SdkTest, AnswersArriveNextFrameOrWhenReleased) {
  SdkScript::Set(Json::parse(R"({"social":{"initSucceeds":false}})"));
  int inits = 0;
  std::vector<bool> shown;
  // With initSucceeds false the init callback still arrives; failure shows only in IsInitialized
  // staying false.
  SocialSdk::Init([&] { ++inits; }, [&](bool s) { shown.push_back(s); });
  EXPECT_EQ(inits, 0);
  Frames(1);
  EXPECT_EQ(inits, 1);
  EXPECT_FALSE(SocialSdk::IsInitialized());
  // No frame passes between these calls and the check, so the visibility callback must run inside
  // HideGame itself.
  SocialSdk::HideGame(false);
  SocialSdk::HideGame(true);
  EXPECT_EQ(shown, (std::vector<bool>{false, true}));

  SdkScript::Set(Json::parse(R"({"callbacks":"manual","consent":{"status":"Required"}})"));
  // Success is reported as an empty error, so the start value must be something else to tell "not
  // answered yet" from "answered without error".
  std::string error = "unset";
  ConsentPlatform::RequestConsentInfoUpdate(false, [&](std::string e) { error = e; });
  Frames(5);
  EXPECT_EQ(error, "unset");
  EXPECT_EQ(SdkCallbacks::ReleaseManual(), 1);
  EXPECT_EQ(error, "");
  EXPECT_EQ(ConsentPlatform::Status(), ConsentStatus::Required);
}

// A script value of another type than the stand-in reads (a hand-edited script) is its default, with
// one warning; it never throws out of the call.
TEST_F(SdkTest, ScriptValuesOfAnotherTypeAreTheirDefaults) {
  // The same value goes into flag and text fields alike: true fits only the flags, "yes" only the
  // texts, and the other four fit neither.
  for (const char* value : {"5", "null", "[1]", "{}", "\"yes\"", "true"}) {
    SCOPED_TRACE(value);
    const std::string v = value;
    const std::string text = R"({"social":{"initialized":)" + v + R"(,"initSucceeds":)" + v +
                             R"(},"analytics":{"dependencyStatus":)" + v + R"(,"installationsToken":)" + v +
                             R"(,"fetch":)" + v + R"(,"remote":{"k":"fetched"}}})";
    Runtime::Get().Reset();
    LogCapture log;
    SdkScript::Set(Json::parse(text));
    const bool isFlag = v == "true", isText = v == "\"yes\"";
    EXPECT_EQ(SocialSdk::IsInitialized(), isFlag);
    bool inited = false;
    SocialSdk::Init([&] { inited = true; }, nullptr);
    // An optional keeps "no callback came" apart from every real status.
    std::optional<DependencyStatus> status;
    AnalyticsSdk::CheckAndFixDependenciesAsync([&](DependencyStatus s) { status = s; });
    std::string token;
    AnalyticsSdk::GetInstallationsTokenAsync(false, [&](std::string t) { token = t; });
    std::optional<FetchTaskState> fetched;
    RemoteConfig::FetchAsync(0, [&](FetchTaskState t) { fetched = t; });
    Frames(2);
    EXPECT_TRUE(inited);
    EXPECT_TRUE(SocialSdk::IsInitialized()) << "initSucceeds is true by default and as a flag";
    if (isText) {
      EXPECT_EQ(status, DependencyStatus::UnavailableOther) << "an unknown status name";
      EXPECT_EQ(token, "yes");
      EXPECT_EQ(fetched, FetchTaskState::Faulted) << "an unknown outcome is a failure";
    } else {
      EXPECT_EQ(status, DependencyStatus::Available);
      EXPECT_EQ(token, "local-installation-token");
      EXPECT_EQ(fetched, FetchTaskState::Completed);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // For true and "yes" one of the two fields named here holds a fitting value, so both warnings
    // are expected only for the other values.
    if (!isFlag && !isText) {
      EXPECT_TRUE(log.Contains(R"("fetch" of "analytics" should be a text)"));
      EXPECT_TRUE(log.Contains(R"("initialized" of "social" should be true or false)"));
    }
  }
}

// The consent platform answers under its own service name: its "callbacks" mode holds for every one
// of its answers while the other services keep the script's mode, and the request's tag is kept.
TEST_F(SdkTest, ConsentAnswersFollowTheConsentServicesOwnModeAndKeepTheTag) {
  SdkScript::Set(Json::parse(R"({"callbacks":"main","consent":{"callbacks":"manual","status":"Required"},)"
                             R"("social":{"initSucceeds":true}})"));
  // The tag has three states: not given, true and false. It reads as not given until a request
  // passes one.
  EXPECT_EQ(ConsentPlatform::UnderAgeOfConsentTag(), std::nullopt);
  std::vector<std::string> answers;
  ConsentPlatform::RequestConsentInfoUpdate(true, [&](std::string e) { answers.push_back("update" + e); });
  ConsentPlatform::LoadAndShowForm([&](std::string e, bool) { answers.push_back("form" + e); });
  ConsentPlatform::ShowPrivacyOptionsForm([&](std::string e) { answers.push_back("privacy" + e); });
  int inits = 0;
  SocialSdk::Init([&] { ++inits; }, nullptr);
  Frames(3);
  EXPECT_EQ(inits, 1) << "the social answer came on the main thread";
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(ConsentPlatform::UnderAgeOfConsentTag(), true);
  // One release hands out the three waiting consent answers, in the order they were requested.
  EXPECT_EQ(SdkCallbacks::ReleaseManual(), 3);
  EXPECT_EQ(answers, (std::vector<std::string>{"update", "form", "privacy"}));
  // A null callback is accepted, and the tag changes during the call, without waiting for a frame
  // or a release.
  ConsentPlatform::RequestConsentInfoUpdate(false, nullptr);
  EXPECT_EQ(ConsentPlatform::UnderAgeOfConsentTag(), false);
  Runtime::Get().Reset();
  EXPECT_EQ(ConsentPlatform::UnderAgeOfConsentTag(), std::nullopt);
}

TEST_F(SdkTest, ConsentFormAndMediationSetting) {
  SdkScript::Set(Json::parse(R"({"consent":{"status":"Required","dismissError":"closed badly"}})"));
  std::string error;
  // Starts as the opposite of the expected value, so the check fails if the callback never writes
  // it.
  bool loadError = true;
  ConsentPlatform::LoadAndShowForm([&](std::string e, bool fromLoad) {
    error = e;
    loadError = fromLoad;
  });
  Frames(1);
  EXPECT_EQ(error, "closed badly");
  EXPECT_FALSE(loadError);
  EXPECT_EQ(ConsentPlatform::FormsShown(), 1);

  // -1 means no choice was made yet; consent given reads as 1.
  EXPECT_EQ(MediationConsent::Value(), -1);
  MediationConsent::SetHasUserConsent(true);
  EXPECT_EQ(MediationConsent::Value(), 1);
  Runtime::Get().Reset();
  EXPECT_EQ(MediationConsent::Value(), -1) << "a runtime reset starts the stand-ins afresh";
}

}  // namespace
