#pragma once
// Registers every type of the game: the start-up's own and those of each library whose content the
// scenes it loads name, with the engine's below them. Programs that run the game call this one.
// Idempotent.
void RegisterStartupTypes();
