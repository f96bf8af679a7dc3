#include "drawing/types.h"

#include "drawing/delay_destroy.h"
#include "drawing/draw_controller.h"
#include "drawing/draw_line.h"
#include "drawing/draw_mesh.h"
#include "drawing/draw_settings.h"
#include "drawing/freeze_moving.h"
#include "drawing/mouse_target.h"

void RegisterDrawingTypes() {
  DrawMesh::DrawSettings::StaticType();
  DrawMesh::DrawController::StaticType();
  DrawMesh::DrawMesh::StaticType();
  DrawMesh::MouseTarget::StaticType();
  DrawMesh::FreezeMoving::StaticType();
  DrawMesh::DelayDestroy::StaticType();
  DrawMesh::DrawLine::StaticType();
  DrawMesh::DrawLineBase::StaticType();
}
