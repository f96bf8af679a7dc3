#pragma once
// Registers every component and record type of the screens library, and of those below it (idempotent).
void RegisterScreensTypes();
