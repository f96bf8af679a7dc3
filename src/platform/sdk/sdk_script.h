#pragma once
// The script that drives the local stand-ins of the outside services: one JSON object per service
// in content/Configuration/sdk.json (override: Options().sdkFile), e.g.
//   { "social": { "initialized": false, "initSucceeds": true },
//     "consent": { "status": "Obtained", "updateError": "", "formError": "" },
//     "analytics": { "callbacks": "worker" },
//     "callbacks": "main" }
// "callbacks" says where answers arrive, for every service or (inside a service's object) for that
// service alone:
//   "main"   on the main thread, from the frame's module step, in the first frame after the post
//            whose start is at or past the answer's latency;
//   "worker" on the SDK worker thread, as the real SDKs deliver: game code must hand the answer to
//            the main thread itself. Answers that are due are handed to the worker at the start of a
//            frame (before any Update); headless runs then wait until the worker has run them, so a
//            run stays repeatable, while the desktop goes on at once;
//   "manual" held until a test releases them with SdkCallbacks::ReleaseManual, on the releasing
//            thread.
// A runtime reset drops every answer not yet delivered and waits for the one the worker is running;
// the worker is joined when the process exits.
#include <functional>
#include <string>
#include <string_view>

#include "platform/runtime/reflection.h"

namespace engine::sdk {

class SdkScript {
 public:
  // The object of one service; an empty object when the script or the service is absent. The
  // reference stays valid until the next Set or Reload (main thread only).
  static const Json& Service(const std::string& name);
  // A text or a flag of one service's object: `fallback` when the key is absent, and also when it
  // holds a value of another type (logged once per script and key). Main thread.
  static std::string Text(const std::string& service, const std::string& key, const std::string& fallback);
  static bool Flag(const std::string& service, const std::string& key, bool fallback);
  // Replaces the script (tests); Reload() goes back to the file.
  static void Set(const Json& script);
  static void Reload();
};

enum class CallbackMode { Main, Worker, Manual };
const char* CallbackModeName(CallbackMode mode);

// Answers of the stand-ins, delivered as the script says. Every member may be called from any
// thread.
class SdkCallbacks {
 public:
  // Delivers `callback` as the mode of `service` says (empty: the script's top-level mode), no
  // earlier than `latencySeconds` of real time (the virtual clock when headless) after the call.
  static void Post(std::function<void()> callback, std::string_view service = {}, double latencySeconds = 0);
  // The mode answers of `service` arrive in: the service's own "callbacks", else the top-level one,
  // else main. An unknown name counts as main and is logged once per script.
  static CallbackMode Mode(std::string_view service = {});
  // Runs every held answer (mode "manual") on the calling thread; returns how many ran.
  static int ReleaseManual();
  // Answers posted and not yet run, in every mode.
  static int Pending();
  // True on the SDK worker thread.
  static bool OnWorkerThread();
  // Whether a frame waits for the worker to run the answers handed to it. Unset: while headless.
  static void SetDeterministic(bool on);
  static void ClearDeterministic();
};

}  // namespace engine::sdk
