#pragma once
// Keys and ad unit ids that the ad service and the banner manager carry, read from the settings file
// "Configuration/AdKeys" rather than built into the code. Secrets of the build: nothing logs them as
// they are.
#include <string>

#include "platform/runtime/reflection.h"

struct AdKeys {
  std::string iosIronSourceAppKey;
  std::string androidIronSourceAppKey;  // 8 hexadecimal digits
  std::string MREC_ID;                  // medium-rectangle ad unit of the mobile ads network
  std::string COLLAPSIBLE_ID;           // collapsible-banner ad unit of the mobile ads network

  // Read once per run; every field empty (and one error logged) when the file is missing.
  static const AdKeys& Get();

  ENGINE_REFLECT(AdKeys)
};
