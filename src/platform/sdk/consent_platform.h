#pragma once
// Stand-in of the consent-management platform, scripted by the "consent" service:
//   "status" ("Obtained"): the consent status after the update: "Required", "NotRequired",
//                          "Obtained" or "Unknown";
//   "updateError" (""): when set, the consent-information update fails with this message;
//   "formError" (""): when set, loading the form fails with this message (only when required);
//   "dismissError" (""): when set, the shown form is dismissed with this error;
//   "answer" ("accept"): what the player answers in the form, "accept", "decline" or "error" (the
//              form is dismissed with an error); with status "Obtained" it is the answer the
//              platform remembers from an earlier run;
//   "privacyOptions" ("NotRequired"): "Required" when the player must be offered a way to change
//              the choice; "privacyError" (""): the privacy-options form is dismissed with this error.
// In an interactive run (see Interactive in stand_in.h) the form is the dialog of AdOverlay and the
// player's press decides; otherwise the script does. Answers arrive as SdkCallbacks says.
#include <functional>
#include <optional>
#include <string>

namespace engine::sdk {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
const char* ConsentStatusName(ConsentStatus s);
// The player's choice as the platform keeps it: none until a form was answered or an earlier answer
// was found by the update.
enum class ConsentChoice { None, Accepted, Declined };

class ConsentPlatform {
 public:
  // `tagUnderAgeOfConsent` is recorded; `done` gets "" on success or the error message.
  static void RequestConsentInfoUpdate(bool tagUnderAgeOfConsent, std::function<void(std::string error)> done);
  static ConsentStatus Status();
  // Loads and shows the form; `dismissed` gets "" or the load or dismiss error, and whether the
  // error came from loading.
  static void LoadAndShowForm(std::function<void(std::string error, bool loadError)> dismissed);
  static ConsentChoice Choice();
  static bool PrivacyOptionsRequired();
  // The same form, to change the choice; `dismissed` gets "" or the error.
  static void ShowPrivacyOptionsForm(std::function<void(std::string error)> dismissed);

  // For tests.
  static int UpdateCount();
  static int FormsShown();
  // The `tagUnderAgeOfConsent` of the last update request; none before the first.
  static std::optional<bool> UnderAgeOfConsentTag();
};

// Stand-in of the ad mediation network's consent setting.
class MediationConsent {
 public:
  static void SetHasUserConsent(bool consent);
  // -1 never set, else 0 or 1.
  static int Value();
  static int SetCount();
};

}  // namespace engine::sdk
