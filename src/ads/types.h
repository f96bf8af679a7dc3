#pragma once
// Registers the types of the advertising and consent library. Idempotent.
void RegisterAdsTypes();
