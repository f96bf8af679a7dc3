/*
 * Loads the ad settings on first use and shares them until the runtime is reset, with an empty
 * record standing in for a missing file.
 */
#include "ads/ad_keys.h"

#include <memory>

#include "core/singleton.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/content.h"
#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"

ENGINE_DEFINE_RECORD(AdKeys, iosIronSourceAppKey, androidIronSourceAppKey, MREC_ID, COLLAPSIBLE_ID)

const AdKeys& AdKeys::Get() {
  // The holder is on the heap and is not freed, so the hook can still use it late. A reset empties
  // it: do not keep a reference from Get() across one.
  static auto* cache = [] {
    auto* c = new std::shared_ptr<AdKeys>();
    engine::Runtime::Get().AddResetHook([c] { c->reset(); });
    return c;
  }();
  if (!*cache) {
    *cache = engine::Resources::Load<AdKeys>("Configuration/AdKeys");
    if (!*cache) {
      engine::LogError("[Ads] the settings file Configuration/AdKeys is missing: no ad unit ids");
      *cache = std::make_shared<AdKeys>();
    }
  }
  return **cache;
}
