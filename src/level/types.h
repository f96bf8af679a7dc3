#pragma once
// Registers every component and record type of the level library (and of the libraries it builds
// on), so that content naming them can be read. Idempotent.
void RegisterLevelTypes();
