/*
 * Puts the ui components into the type registry, after the types of the runtime, tween, render and
 * input libraries.
 */
#include "platform/ui/types.h"

#include "platform/input/types.h"
#include "platform/render/types.h"
#include "platform/runtime/types.h"
#include "platform/tween/types.h"
#include "platform/ui/element.h"
#include "platform/ui/graphic.h"
#include "platform/ui/particles.h"
#include "platform/ui/screen_frame.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/tween_animation.h"
#include "platform/ui/widgets.h"

namespace engine {

void RegisterUiTypes() {
  RegisterRuntimeTypes();
  RegisterTweenTypes();
  RegisterRenderTypes();
  RegisterInputTypes();
  // A new ui component has to be added to this list to be registered here; including its header
  // above is not enough.
  RegisterTypes<RectTransform, Canvas, CanvasGroup, RectMask, Graphic, Image, Text, ParticleEmitter, UIScreen,
                UIPanel, UIWindow, UIFrame, ScrollCellView, ScrollList, TweenAnimation, Button, Slider,
                InputField>();
}

}  // namespace engine
