#pragma once
// Registers the types of the resource model and of the libraries it uses, and installs the game
// manager's resources binder (the resource registry binds the loaded record's inventory). Idempotent.
void RegisterModelTypes();
