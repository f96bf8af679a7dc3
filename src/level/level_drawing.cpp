#include "level/level_drawing.h"

namespace level {
// ADAPTER until the stroke controller is merged: then DrawMesh::DrawController::Instance->InitThis().
void ResetDrawing() {}
}  // namespace level
