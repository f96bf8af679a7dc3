#pragma once
// Registers the types of the application core and of the engine libraries it uses. Idempotent.
void RegisterCoreTypes();
