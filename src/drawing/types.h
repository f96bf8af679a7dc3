#pragma once
// Registers every component and record type of the drawing library (idempotent).
void RegisterDrawingTypes();
