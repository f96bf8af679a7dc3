#pragma once
// The level flow's one call into the drawing: drop the finished stroke and any stroke in progress.
namespace level {
void ResetDrawing();
}
