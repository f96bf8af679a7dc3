/*
 * Registers the types of the platform libraries and the sound library first, then those of drawing
 * itself, by calling StaticType on each.
 */
#include "drawing/types.h"

#include "drawing/delay_destroy.h"
#include "drawing/draw_controller.h"
#include "drawing/draw_line.h"
#include "drawing/draw_mesh.h"
#include "drawing/draw_settings.h"
#include "drawing/freeze_moving.h"
#include "drawing/mouse_target.h"
#include "platform/input/types.h"
#include "platform/physics/types.h"
#include "platform/render/types.h"
#include "platform/runtime/types.h"
#include "platform/ui/types.h"
#include "sound/types.h"

void RegisterDrawingTypes() {
  engine::RegisterRuntimeTypes();
  engine::RegisterPhysicsTypes();
  engine::RegisterRenderTypes();
  engine::RegisterInputTypes();
  engine::RegisterUiTypes();
  RegisterSoundTypes();
  // A component or record added to the drawing library needs its own line here, since the list is
  // written by hand. DrawSettings is a plain record rather than a component, but is listed the
  // same way.
  DrawMesh::DrawSettings::StaticType();
  DrawMesh::DrawController::StaticType();
  DrawMesh::DrawMesh::StaticType();
  DrawMesh::MouseTarget::StaticType();
  DrawMesh::FreezeMoving::StaticType();
  DrawMesh::DelayDestroy::StaticType();
  DrawMesh::DrawLine::StaticType();
  DrawMesh::DrawLineBase::StaticType();
}
