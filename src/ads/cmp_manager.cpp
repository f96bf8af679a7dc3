#include "ads/cmp_manager.h"

#include "platform/runtime/log.h"
#include "platform/sdk/consent_platform.h"

namespace VantorCMP {

using engine::sdk::ConsentPlatform;
using engine::sdk::ConsentStatus;

std::function<void(bool)> CMPManager::_onConsentValidated;

void CMPManager::ShowConsentForm(std::function<void(bool)> onConsentValidated) {
  _onConsentValidated = std::move(onConsentValidated);
  ConsentPlatform::RequestConsentInfoUpdate(false, [](std::string error) { OnConsentInfoUpdated(error); });
}

void CMPManager::Answer(bool ok) {
  if (_onConsentValidated) _onConsentValidated(ok);
}

void CMPManager::OnConsentInfoUpdated(const std::string& consentError) {
  if (!consentError.empty()) {
    engine::LogError("OnConsentInfoUpdated === Error: " + consentError);
    Answer(false);
    return;
  }
  ConsentStatus status = ConsentPlatform::Status();
  if (status == ConsentStatus::Required) {
    ConsentPlatform::LoadAndShowForm([](std::string error, bool) {
      if (!error.empty()) {
        engine::LogError("OnConsentInfoUpdated === ConsentForm load error: " + error);
        Answer(false);
        return;
      }
      Answer(true);
    });
    return;
  }
  engine::LogInfo(std::string("OnConsentInfoUpdated === ConsentStatus: ") + engine::sdk::ConsentStatusName(status));
  Answer(true);
}

}  // namespace VantorCMP
