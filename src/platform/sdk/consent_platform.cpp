/*
 * Plays the consent service from a script: requests and forms work out their outcome from it, or
 * from a dialog in interactive runs, and deliver it through PostAnswer. Status and choice change
 * inside the posted answer, just before the caller's callback, so that callback already sees the
 * new values. Both kinds of form share PresentForm, which writes the choice only when there is no
 * error. The mediation flag is kept beside this state but is set separately.
 */
#include "platform/sdk/consent_platform.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"
#include "platform/sdk/ad_overlay.h"
#include "platform/sdk/sdk_script.h"
#include "platform/sdk/stand_in.h"

namespace engine::sdk {
namespace {

constexpr const char* kService = "consent";

struct ConsentState {
  ConsentStatus status = ConsentStatus::Unknown;
  ConsentChoice choice = ConsentChoice::None;
  int updates = 0;
  // Stays empty until the first update request, so "never asked" can be told from a tag of false.
  std::optional<bool> underAgeTag;
  int forms = 0;
  // -1 until SetHasUserConsent is called, then 0 or 1.
  int mediationValue = -1;
  int mediationSets = 0;
};

using ConsentModule = StandInState<ConsentState>;
ConsentModule& M() { return ConsentModule::Get(); }
const bool kRegistered = (M(), true);

ConsentStatus Parse(const std::string& s) {
  if (s == "Required") return ConsentStatus::Required;
  if (s == "NotRequired") return ConsentStatus::NotRequired;
  if (s == "Obtained") return ConsentStatus::Obtained;
  return ConsentStatus::Unknown;
}

// The scripted answer: "accept", "decline" or "error"; anything else counts as accept (logged).
std::string Answer(const Json& script) {
  // Read as Json rather than as a string, so that a value of the wrong type, such as 5, fails the
  // comparisons and gets the warning instead of throwing.
  Json a = script.value("answer", Json("accept"));
  if (a != "accept" && a != "decline" && a != "error") {
    LogWarning("[Consent stand-in] script: \"answer\" should be \"accept\", \"decline\" or \"error\"");
    return "accept";
  }
  return a.get<std::string>();
}

std::string Text(const Json& script, const char* key) {
  auto it = script.find(key);
  return it != script.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

const char* ConsentStatusName(ConsentStatus s) {
  switch (s) {
    case ConsentStatus::Required: return "Required";
    case ConsentStatus::NotRequired: return "NotRequired";
    case ConsentStatus::Obtained: return "Obtained";
    default: return "Unknown";
  }
}

// The count and the tag change at once, but status and choice wait for the answer. The script is
// read here and its values are captured by copy, so the posted answer doesn't depend on the
// script's later contents. An update error leaves status and choice as they were.
void ConsentPlatform::RequestConsentInfoUpdate(bool tagUnderAgeOfConsent, std::function<void(std::string)> done) {
  M().With([&](ConsentState& s) {
    s.underAgeTag = tagUnderAgeOfConsent;
    return ++s.updates;
  });
  const Json& script = SdkScript::Service(kService);
  std::string error = Text(script, "updateError");
  // A script without "status" means Obtained, whereas a status that is present but unrecognised or
  // not a string means Unknown.
  ConsentStatus status = script.contains("status") ? Parse(Text(script, "status")) : ConsentStatus::Obtained;
  ConsentChoice remembered = Answer(script) == "decline" ? ConsentChoice::Declined : ConsentChoice::Accepted;
  PostAnswer(kService, [error, status, remembered, done = std::move(done)] {
    if (error.empty())
      M().With([&](ConsentState& s) {
        s.status = status;
        // The remembered choice counts only with Obtained; a status of Required leaves the choice
        // unchanged.
        if (status == ConsentStatus::Obtained) s.choice = remembered;
        return 0;
      });
    if (done) done(error);
  });
}

ConsentStatus ConsentPlatform::Status() {
  return M().With([](ConsentState& s) { return s.status; });
}

namespace {

// Shows a form that is loaded: the dialog when the run is interactive, else the script answers.
// `done(error)` runs once after the platform kept the choice (when there was no error).
void PresentForm(std::string dismissError, const std::string& answer, std::function<void(std::string)> done) {
  // Common ending of every path. With an error the choice argument is ignored and the stored
  // consent stays, but `done` still runs.
  auto finish = [done](std::string error, ConsentChoice choice) {
    if (error.empty())
      M().With([&](ConsentState& s) {
        s.status = ConsentStatus::Obtained;
        s.choice = choice;
        return 0;
      });
    if (done) done(error);
  };
  // Counted before the split, so scripted and dialog forms both count; a form with a load error
  // never gets here.
  M().With([](ConsentState& s) { return ++s.forms; });
  if (!Interactive()) {
    ConsentChoice choice = answer == "decline" ? ConsentChoice::Declined : ConsentChoice::Accepted;
    PostAnswer(kService, [finish, dismissError, choice] { finish(dismissError, choice); });
    return;
  }
  // From here the button pressed decides, and `answer` and `dismissError` are not used. The result
  // goes back through PostAnswer, so it reaches the caller by the same route as a scripted one.
  RunOnMain([finish] {
    bool shown = AdOverlay::ShowDialog(
        "Your privacy",
        "This game is paid for by ads.\nMay our ad partners use data from\nthis device to choose the ads you see?",
        [finish](bool accepted) {
          PostAnswer(kService, [finish, accepted] {
            finish("", accepted ? ConsentChoice::Accepted : ConsentChoice::Declined);
          });
        });
    // When the dialog is refused, this error answer still completes the request; None is never
    // stored, because the error is not empty.
    if (!shown) PostAnswer(kService, [finish] { finish("The consent form is already on screen", ConsentChoice::None); });
  });
}

}  // namespace

// The callback's flag tells the two failures apart: true when the form failed to load, false once
// it was presented, whether or not it ended with an error.
void ConsentPlatform::LoadAndShowForm(std::function<void(std::string, bool)> dismissed) {
  const Json& script = SdkScript::Service(kService);
  std::string loadError = Text(script, "formError");
  std::string dismissError = Text(script, "dismissError");
  std::string answer = Answer(script);
  // Turns the "error" answer into a dismiss error, so the scripted path stores no choice; a text
  // given in the script takes precedence.
  if (answer == "error" && dismissError.empty()) dismissError = "The consent form was closed with an error";
  if (!loadError.empty()) {
    PostAnswer(kService, [dismissed, loadError] {
      if (dismissed) dismissed(loadError, true);
    });
    return;
  }
  PresentForm(dismissError, answer, [dismissed](std::string error) {
    if (dismissed) dismissed(error, false);
  });
}

bool ConsentPlatform::PrivacyOptionsRequired() {
  return Text(SdkScript::Service(kService), "privacyOptions") == "Required";
}

// Has no load step and takes its error from "privacyError". Without an error it replaces the
// earlier choice and sets the status to Obtained.
void ConsentPlatform::ShowPrivacyOptionsForm(std::function<void(std::string error)> dismissed) {
  const Json& script = SdkScript::Service(kService);
  PresentForm(Text(script, "privacyError"), Answer(script), std::move(dismissed));
}

ConsentChoice ConsentPlatform::Choice() {
  return M().With([](ConsentState& s) { return s.choice; });
}

int ConsentPlatform::UpdateCount() {
  return M().With([](ConsentState& s) { return s.updates; });
}
int ConsentPlatform::FormsShown() {
  return M().With([](ConsentState& s) { return s.forms; });
}
std::optional<bool> ConsentPlatform::UnderAgeOfConsentTag() {
  return M().With([](ConsentState& s) { return s.underAgeTag; });
}

// Leaves the platform's own choice untouched. Each call counts, even one that repeats the same
// value.
void MediationConsent::SetHasUserConsent(bool consent) {
  M().With([&](ConsentState& s) {
    s.mediationValue = consent ? 1 : 0;
    return ++s.mediationSets;
  });
}
int MediationConsent::Value() {
  return M().With([](ConsentState& s) { return s.mediationValue; });
}
int MediationConsent::SetCount() {
  return M().With([](ConsentState& s) { return s.mediationSets; });
}

}  // namespace engine::sdk
