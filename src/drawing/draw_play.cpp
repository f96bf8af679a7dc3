/*
 * Keeps one shared pointer that each Install overwrites, so the last one installed wins.
 */
#include "drawing/draw_play.h"

namespace DrawMesh {

namespace {
IDrawPlay* g_play = nullptr;
}

void IDrawPlay::Install(IDrawPlay* play) { g_play = play; }
IDrawPlay* IDrawPlay::Installed() { return g_play; }

}  // namespace DrawMesh
