#pragma once
// The tuning record of the drawing mechanic: how a stroke is sampled, how wide and deep it is, how it
// is textured, which body it becomes and whether ink, freezing and timed removal apply. The stroke
// controller owns it; the pen body and every stroke read it through a DrawSettingsRef.
#include <cstdint>
#include <memory>

#include "platform/physics/physics_material2d.h"
#include "platform/render/material.h"
#include "platform/runtime/content.h"

namespace DrawMesh {

enum class DrawMeshMode : int32_t {
  Mode2D = 0,  // flat two-row strip in the plane z = 0
  Mode3D = 1,  // closed prism of depth meshDepth with two end caps
};

enum class OverlapType : int32_t {
  None = 0,        // the pen stays a trigger; the stroke passes through everything
  FollowEdge = 1,  // the pen is solid while drawing and slides along what it meets
  CutOff = 2,      // the stroke stops growing at the first sample over a no-draw collider
};

struct DrawSettings {
  DrawMeshMode drawMeshMode = DrawMeshMode::Mode2D;
  OverlapType overlapType = OverlapType::None;
  int32_t cantDrawLayers = 0;     // layer mask: no stroke starts here, CutOff stops here
  int32_t drawingMeshLayer = 8;   // the pen, and a stroke while it is drawn
  int32_t drawedMeshLayer = 0;    // a finished stroke
  // Data assets; an empty reference draws with the renderer's default material.
  engine::Asset<engine::Material> drawingMeshMaterial;
  engine::Asset<engine::Material> drawedMeshMaterial;
  engine::Asset<engine::PhysicsMaterial2D> drawedMeshPhysicsMaterial;
  float stepLength = 0;           // least pen travel before a new centre point
  float startWidth = 0;
  float endWidth = 0;             // also the pen's size
  float meshDepth = 0;
  bool textureScrolling = false;  // texture measured from the pen tip, so it slides while drawing
  bool textureAllowScale = false; // texture stretched across the full width
  float textureNormalizedWidth = 0;  // world length of one texture repeat
  bool staticBody = false;
  bool useDynamicMass = false;    // mass = area at density 1
  float gravityScale = 0;
  bool lengthLimit = false;
  float maxLength = 0;            // ink budget over every stroke of the scene
  bool autoDisappear = false;
  float survivalTime = 0;         // scaled seconds
  bool freezeObjects = false;
  bool createColliderWhenDrawing = false;
  ENGINE_REFLECT(DrawSettings)
};

// A non-owning handle on a controller's settings: reads as absent once that controller is gone.
using DrawSettingsRef = std::weak_ptr<const DrawSettings>;

}  // namespace DrawMesh

ENGINE_ENUM(DrawMesh::DrawMeshMode, Mode2D, Mode3D)
ENGINE_ENUM(DrawMesh::OverlapType, None, FollowEdge, CutOff)
