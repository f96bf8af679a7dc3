#pragma once
// Registers the types of the sound library and of the libraries it uses. Idempotent.
void RegisterSoundTypes();
