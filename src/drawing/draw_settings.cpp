/*
 * Defines the reflected record of DrawSettings. The macro names every field the struct declares,
 * in the same order, so a field added to the struct needs adding here as well.
 */
#include "drawing/draw_settings.h"

#include "platform/runtime/codecs.h"

namespace DrawMesh {

ENGINE_DEFINE_RECORD(DrawSettings, drawMeshMode, overlapType, cantDrawLayers, drawingMeshLayer, drawedMeshLayer,
                     drawingMeshMaterial, drawedMeshMaterial, drawedMeshPhysicsMaterial, stepLength, startWidth,
                     endWidth, meshDepth, textureScrolling, textureAllowScale, textureNormalizedWidth, staticBody,
                     useDynamicMass, gravityScale, lengthLimit, maxLength, autoDisappear, survivalTime,
                     freezeObjects, createColliderWhenDrawing)

}  // namespace DrawMesh
