#include "platform/sdk/consent_platform.h"

#include "platform/runtime/runtime.h"
#include "platform/sdk/sdk_script.h"

namespace engine::sdk {
namespace {

struct ConsentState {
  ConsentStatus status = ConsentStatus::Unknown;
  int updates = 0;
  int forms = 0;
  int mediationValue = -1;
  int mediationSets = 0;
};

class ConsentReset : public Module {
 public:
  ConsentState state;
  void OnReset() override { state = ConsentState(); }
};

ConsentState& S() {
  static ConsentReset* m = [] {
    auto* r = new ConsentReset();
    Runtime::Get().AddModule(r);
    return r;
  }();
  return m->state;
}

const bool kRegistered = (S(), true);

ConsentStatus Parse(const std::string& s) {
  if (s == "Required") return ConsentStatus::Required;
  if (s == "NotRequired") return ConsentStatus::NotRequired;
  if (s == "Obtained") return ConsentStatus::Obtained;
  return ConsentStatus::Unknown;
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

void ConsentPlatform::RequestConsentInfoUpdate(bool, std::function<void(std::string)> done) {
  ++S().updates;
  const Json& script = SdkScript::Service("consent");
  std::string error = script.value("updateError", std::string());
  ConsentStatus status = Parse(script.value("status", std::string("Obtained")));
  SdkCallbacks::Post([error, status, done = std::move(done)] {
    if (error.empty()) S().status = status;
    if (done) done(error);
  });
}

ConsentStatus ConsentPlatform::Status() { return S().status; }

void ConsentPlatform::LoadAndShowForm(std::function<void(std::string, bool)> dismissed) {
  const Json& script = SdkScript::Service("consent");
  std::string loadError = script.value("formError", std::string());
  std::string dismissError = script.value("dismissError", std::string());
  SdkCallbacks::Post([loadError, dismissError, dismissed = std::move(dismissed)] {
    if (loadError.empty()) {
      ++S().forms;
      S().status = ConsentStatus::Obtained;
    }
    if (!dismissed) return;
    if (!loadError.empty()) dismissed(loadError, true);
    else dismissed(dismissError, false);
  });
}

int ConsentPlatform::UpdateCount() { return S().updates; }
int ConsentPlatform::FormsShown() { return S().forms; }

void MediationConsent::SetHasUserConsent(bool consent) {
  S().mediationValue = consent ? 1 : 0;
  ++S().mediationSets;
}
int MediationConsent::Value() { return S().mediationValue; }
int MediationConsent::SetCount() { return S().mediationSets; }

}  // namespace engine::sdk
