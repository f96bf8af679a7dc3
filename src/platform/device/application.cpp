/*
 * Answers questions about the running program from the launch options, a build macro and two
 * process-wide atomics. The platform starts as Linux and changes only through the test setters.
 * The name and the mobile check both read it through platform(), so an override reaches them as
 * well. Reachability follows the offline option alone; no network is probed.
 */
#include "platform/device/application.h"

#include <atomic>

#include "platform/runtime/app_options.h"

#ifndef INKBIKE_VERSION
#error "INKBIKE_VERSION comes from the project version in CMake"
#endif

namespace engine {

namespace {
std::atomic<int> g_targetFrameRate{-1};
std::atomic<int> g_platform{static_cast<int>(RuntimePlatform::LinuxPlayer)};
}  // namespace

NetworkReachability Application::internetReachability() {
  return Options().offline ? NetworkReachability::NotReachable : NetworkReachability::ReachableViaLocalAreaNetwork;
}

RuntimePlatform Application::platform() { return static_cast<RuntimePlatform>(g_platform.load()); }

std::string Application::platformName() {
  switch (platform()) {
    case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
    case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
    case RuntimePlatform::OSXPlayer: return "OSXPlayer";
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
  }
  return "Unknown";
}

bool Application::isMobilePlatform() {
  RuntimePlatform p = platform();
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

std::string Application::version() { return INKBIKE_VERSION; }

int Application::targetFrameRate() { return g_targetFrameRate.load(); }
// Zero and negatives collapse to -1, so readers meet a single value for the default: -30 becomes
// -1, 60 stays 60.
void Application::SetTargetFrameRate(int fps) { g_targetFrameRate = fps <= 0 ? -1 : fps; }

void Application::SetPlatformForTests(RuntimePlatform p) { g_platform = static_cast<int>(p); }
void Application::ResetPlatformForTests() { g_platform = static_cast<int>(RuntimePlatform::LinuxPlayer); }

}  // namespace engine
