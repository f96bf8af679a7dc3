// The consent flow reports the player's choice, or nothing when it ended in an error.
#include <optional>

#include "ads/cmp_manager.h"
#include "ads_fixture.h"
#include "platform/sdk/consent_platform.h"

using namespace engine;
using VantorCMP::CMPManager;

namespace {

// Plays scripted consent answers through CMPManager and compares the callback, the number of forms
// shown and the log. The callback gets true or false for a known choice and an empty optional
// after an error. An answer takes frames to arrive, so the tests step them before they check
// anything.
class ConsentTest : public adstest::AdsTest {};

TEST_F(ConsentTest, EachPathAnswersOnceWithTheChoiceOrNothing) {
  // A form that fails to load counts as 0 forms, while one that fails on dismissal was on screen
  // and counts as 1. An "Obtained" status answers with the earlier choice and shows no form.
  struct Case {
    const char* consent;
    std::optional<bool> answer;
    int forms;
    const char* logged;
  } cases[] = {
      {R"({"updateError":"offline"})", std::nullopt, 0, "OnConsentInfoUpdated === Error: offline"},
      {R"({"status":"NotRequired"})", true, 0, "OnConsentInfoUpdated === ConsentStatus: NotRequired"},
      {R"({"status":"Obtained","answer":"decline"})", false, 0, "OnConsentInfoUpdated === ConsentStatus: Obtained"},
      {R"({"status":"Required","formError":"no form"})", std::nullopt, 0,
       "OnConsentInfoUpdated === ConsentForm load error: no form"},
      {R"({"status":"Required","dismissError":"crashed"})", std::nullopt, 1,
       "OnConsentInfoUpdated === ConsentForm load error: crashed"},
      {R"({"status":"Required","answer":"accept"})", true, 1, ""},
      {R"({"status":"Required","answer":"decline"})", false, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.consent);
    // Reset comes before the script, so neither the choice nor the form count of the previous row
    // carries over.
    Runtime::Get().Reset();
    Script((std::string(R"({"consent":)") + c.consent + "}").c_str());
    LogCapture log;
    // An error answers with an empty optional, which is also what `got` starts as. Only the call
    // count tells that answer from silence.
    int calls = 0;
    std::optional<bool> got;
    CMPManager::ShowConsentForm([&](std::optional<bool> consent) {
      ++calls;
      got = consent;
    });
    Frames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, c.answer);
    EXPECT_EQ(sdk::ConsentPlatform::FormsShown(), c.forms);
    EXPECT_EQ(sdk::ConsentPlatform::UnderAgeOfConsentTag(), false) << "the player is not marked under age";
    if (*c.logged) {
      EXPECT_TRUE(log.Contains(c.logged));
    }
  }
}

TEST_F(ConsentTest, PrivacyOptionsForm) {
  // Requiring the form and failing to show it are scripted together, so one run covers both calls.
  Script(R"({"consent":{"privacyOptions":"Required","privacyError":"nope"}})");
  EXPECT_TRUE(CMPManager::RequirePrivacyOptionsForm());
  LogCapture log;
  CMPManager::ShowPrivacyOptionsForm();
  Frames(2);
  EXPECT_TRUE(log.Contains("ShowPrivacyOptionsForm === Error: nope"));
}

}  // namespace
