#pragma once
// The script that drives the local stand-ins of the outside services: one JSON object per service
// in content/Configuration/sdk.json (override: Options().sdkFile), e.g.
//   { "social": { "initialized": false, "initSucceeds": true },
//     "consent": { "status": "Obtained", "updateError": "", "formError": "" },
//     "callbacks": "main" }
// "callbacks" says where answers arrive: "main" (the main thread, in the next frame) or "manual"
// (held until a test releases them with SdkCallbacks::ReleaseManual).
#include <functional>
#include <string>

#include "platform/runtime/reflection.h"

namespace engine::sdk {

class SdkScript {
 public:
  // The object of one service; an empty object when the script or the service is absent.
  static const Json& Service(const std::string& name);
  // Replaces the script (tests); Reload() goes back to the file.
  static void Set(const Json& script);
  static void Reload();
};

// Answers of the stand-ins, delivered on the main thread as the script says.
class SdkCallbacks {
 public:
  static void Post(std::function<void()> callback);
  // Runs every held answer (mode "manual"); returns how many ran.
  static int ReleaseManual();
  static int Pending();
};

}  // namespace engine::sdk
