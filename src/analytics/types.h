#pragma once
// Registers the types of the analytics library and of the libraries it uses, and installs the
// core's user-property reporter (the tracking host's facade). Idempotent.
void RegisterAnalyticsTypes();
