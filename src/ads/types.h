#pragma once
// Registers the types of the advertising and consent library and of the libraries it uses. Idempotent.
void RegisterAdsTypes();
