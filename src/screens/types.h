#pragma once
// Registers every component type of the screens library (and of the libraries it builds on), so
// that content naming them can be read. Idempotent.
void RegisterScreensTypes();
