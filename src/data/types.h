#pragma once
// Registers the types of the game data library and of the libraries it uses. Idempotent.
void RegisterDataTypes();
