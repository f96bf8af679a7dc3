#pragma once
// The consent flow of the consent-management platform, run once at start-up when no answer is
// stored yet: it updates the consent information and shows the form when the platform says one is
// required. The callback gets the player's choice (true: accepted), or nothing when the flow ended
// in an error, so that the start-up stores nothing and asks again at the next start.
#include <functional>
#include <optional>
#include <string>

namespace VantorCMP {

class CMPManager {
 public:
  // Runs once on every path.
  static void ShowConsentForm(std::function<void(std::optional<bool> consent)> onConsentValidated);
  // The continuation of the consent-information update ("" when it succeeded).
  static void OnConsentInfoUpdated(const std::string& consentError);
  // The platform asks for a way to change the choice later.
  static bool RequirePrivacyOptionsForm();
  static void ShowPrivacyOptionsForm();

 private:
  static void Answer(std::optional<bool> consent);
  static std::function<void(std::optional<bool>)> _onConsentValidated;
};

}  // namespace VantorCMP
