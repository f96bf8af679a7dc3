#pragma once
// Registers every component and record type of the drawing library and of the libraries it uses
// (idempotent).
void RegisterDrawingTypes();
