#pragma once
// The consent flow of the consent-management platform, run once at start-up when no answer is
// stored yet. The callback gets true when the flow ended without an error.
#include <functional>
#include <string>

namespace VantorCMP {

class CMPManager {
 public:
  static void ShowConsentForm(std::function<void(bool)> onConsentValidated);

 private:
  static void OnConsentInfoUpdated(const std::string& consentError);
  static void Answer(bool ok);
  static std::function<void(bool)> _onConsentValidated;
};

}  // namespace VantorCMP
