/*
 * Keeps one process-wide state for the scripted social SDK. Init counts the call and stores the
 * hide callback at once, while the outcome reaches the state only when the posted answer runs.
 */
#include "platform/sdk/social_sdk.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"
#include "platform/sdk/sdk_script.h"

namespace engine::sdk {
namespace {

struct SocialState {
  std::optional<bool> initialized;  // unset: as the script says at start
  std::function<void(bool)> onHide;
  int activations = 0;
  int inits = 0;
};

class SocialReset : public Module {
 public:
  SocialState state;
  void OnReset() override { state = SocialState(); }
};

SocialState& S() {
  static SocialReset* m = [] {
    auto* r = new SocialReset();
    Runtime::Get().AddModule(r);
    return r;
  }();
  return m->state;
}

// Registers the module during static initialisation, since adding one mid-frame is not safe.
const bool kRegistered = (S(), true);

}  // namespace

bool SocialSdk::IsInitialized() {
  SocialState& s = S();
  // The script is asked once; the result then stands until Init's answer or a reset.
  if (!s.initialized) s.initialized = SdkScript::Flag("social", "initialized", false);
  return *s.initialized;
}

void SocialSdk::Init(std::function<void()> initCallback, std::function<void(bool)> onHideUnity) {
  SocialState& s = S();
  ++s.inits;
  s.onHide = std::move(onHideUnity);
  // Read now because Flag is main-thread only and the answer may run on the worker.
  bool succeeds = SdkScript::Flag("social", "initSucceeds", true);
  SdkCallbacks::Post([succeeds, cb = std::move(initCallback)] {
    // Set first, so the callback already sees the outcome.
    S().initialized = succeeds;
    if (cb) cb();
  }, "social");
}

void SocialSdk::ActivateApp() {
  ++S().activations;
  LogInfo("[Social] app activated");
}

void SocialSdk::HideGame(bool isGameShown) {
  if (auto& cb = S().onHide) cb(isGameShown);
}

int SocialSdk::ActivateAppCount() { return S().activations; }
int SocialSdk::InitCount() { return S().inits; }
void SocialSdk::Reset() { S() = SocialState(); }

}  // namespace engine::sdk
