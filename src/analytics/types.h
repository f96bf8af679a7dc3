#pragma once
// Registers every component type of the analytics library (idempotent).
void RegisterAnalyticsTypes();
