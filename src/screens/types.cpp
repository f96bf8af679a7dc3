#include "screens/types.h"

#include "level/types.h"
#include "screens/effect_btn.h"
#include "screens/effect_tween.h"
#include "screens/slider_component.h"
#include "screens/time_valid.h"

void RegisterScreensTypes() {
  RegisterLevelTypes();
  EffectTween::StaticType();
  SliderComponent::StaticType();
  TimeValid::StaticType();
  effectBtn::StaticType();
}
