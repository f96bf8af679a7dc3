#pragma once
// Registers the component and record types of the model library (idempotent).
void RegisterModelTypes();
