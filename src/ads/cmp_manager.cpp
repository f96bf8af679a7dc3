#include "ads/cmp_manager.h"

#include "ads/ads_mediation_controller.h"
#include "core/singleton.h"
#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"
#include "platform/sdk/consent_platform.h"

namespace VantorCMP {

using engine::sdk::ConsentChoice;
using engine::sdk::ConsentPlatform;
using engine::sdk::ConsentStatus;

std::function<void(std::optional<bool>)> CMPManager::_onConsentValidated;

namespace {
const bool kResetRegistered = (engine::Runtime::Get().AddResetHook([] { CMPManager::ShowConsentForm(nullptr); }), true);

// The platform may answer on its own thread; the flow and its caller go on on the main thread.
void OnMain(std::function<void()> f) {
  if (AdsMediationController* c = AdsMediationController::Instance()) c->RunOnMainThread(std::move(f));
  else f();
}
}  // namespace

void CMPManager::ShowConsentForm(std::function<void(std::optional<bool>)> onConsentValidated) {
  _onConsentValidated = std::move(onConsentValidated);
  if (!_onConsentValidated) return;
  ConsentPlatform::RequestConsentInfoUpdate(false, [](std::string error) {
    OnMain([error] { OnConsentInfoUpdated(error); });
  });
}

void CMPManager::Answer(std::optional<bool> consent) {
  // Taken out first: each flow answers once, and the callback may start another.
  auto callback = std::exchange(_onConsentValidated, nullptr);
  if (callback) callback(consent);
}

void CMPManager::OnConsentInfoUpdated(const std::string& consentError) {
  if (!consentError.empty()) {
    engine::LogError("OnConsentInfoUpdated === Error: " + consentError);
    Answer(std::nullopt);
    return;
  }
  ConsentStatus status = ConsentPlatform::Status();
  if (status == ConsentStatus::Required) {
    ConsentPlatform::LoadAndShowForm([](std::string error, bool) {
      OnMain([error] {
        if (!error.empty()) {
          engine::LogError("OnConsentInfoUpdated === ConsentForm load error: " + error);
          Answer(std::nullopt);
          return;
        }
        Answer(ConsentPlatform::Choice() == ConsentChoice::Accepted);
      });
    });
    return;
  }
  engine::LogInfo(std::string("OnConsentInfoUpdated === ConsentStatus: ") + engine::sdk::ConsentStatusName(status));
  // An earlier answer the platform kept counts; where no form is required, nothing holds ads back.
  Answer(ConsentPlatform::Choice() != ConsentChoice::Declined);
}

bool CMPManager::RequirePrivacyOptionsForm() { return ConsentPlatform::PrivacyOptionsRequired(); }

void CMPManager::ShowPrivacyOptionsForm() {
  ConsentPlatform::ShowPrivacyOptionsForm([](std::string error) {
    if (!error.empty()) engine::LogError("ShowPrivacyOptionsForm === Error: " + error);
  });
}

}  // namespace VantorCMP
