#pragma once
// The level flow's links with the drawing: its one call into the stroke controller, and what the
// stroke controller asks of level play when a stroke starts and ends.
namespace level {
// Drops the finished stroke and any stroke in progress.
void ResetDrawing();
// Installs level play's answers to the stroke controller (the bike's release, the level's no-draw
// boxes and tutorial, the drawing vibration).
void InstallDrawPlay();
}  // namespace level
