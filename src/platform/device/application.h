#pragma once
// Facts about the running program: network reachability, platform, version, frame-rate target.
#include <string>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };

class Application {
 public:
  // Reachable over the local network unless the run was started with --offline.
  static NetworkReachability internetReachability();
  static RuntimePlatform platform();
  static std::string platformName();  // "LinuxPlayer", "Android", ...
  // Phones and tablets; false on the desktop.
  static bool isMobilePlatform();
  // The project's version from the build ("0.1.0").
  static std::string version();
  // Frames per second the desktop loop aims at; -1 means the platform default.
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);

  // Tests: pretend to run on another platform (to reach phone-only paths headless).
  static void SetPlatformForTests(RuntimePlatform p);
  static void ResetPlatformForTests();
};

}  // namespace engine
